/*
 * Carries out a component's enabling, routines and timed calls. The component itself keeps flags,
 * routine ids and an epoch counter, while the World is told when it becomes or stops being live
 * and the Scheduler holds the routines and calls. Both are reached through World::current().
 */
#include "platform/core/component.h"

#include "platform/core/codecs.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/scheduler.h"
#include "platform/core/world.h"

namespace garrison {

Component::~Component() = default;

World& Component::world() const {
    return World::current();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on)
        return;
    enabled_ = on;
    // Without an attached object only the flag changes.
    if (!object_ || !object_->attached_ || destroyed_)
        return;
    if (on && object_->shown() && !object_->destroying() && !live_)
        world().componentBecameLive_(*this);
    else if (!on && live_)
        world().componentLeftLive_(*this);
}

bool Component::startRoutine(Routine routine) {
    auto h = routine.release();
    if (!h)
        return false;
    if (!object_ || !object_->shown() || destroyed_) {
        world().log("cannot start a routine on " + (object_ ? object_->name() : std::string("?")) +
                    ": the object is not shown");
        // release() gave up ownership, so the coroutine frame must be destroyed here or it would
        // leak.
        h.destroy();
        return false;
    }
    Scheduler& s = world().scheduler();
    uint64_t id = s.adopt(h, *this);
    s.resume(id);
    return true;
}

void Component::stopRoutines() {
    if (routines_.empty())
        return;
    // The ids are moved out first, so changes to `routines_` while dropping cannot upset the loop.
    auto ids = std::move(routines_);
    routines_.clear();
    Scheduler& s = world().scheduler();
    for (uint64_t id : ids)
        s.drop(id);
}

static bool schedule(Component& c, std::string_view opName, double firstDelay, double period) {
    const OpInfo* op = c.type().op(opName);
    if (!op || op->arity != 0) {
        c.world().log("cannot schedule " + c.type().name + "." + std::string(opName) +
                      ": no such operation without arguments");
        return false;
    }
    World& e = c.world();
    // Converts the delay to game time: at 10 s, a delay of 2 is due at 12. invoke() passes period
    // 0 for a single call.
    e.scheduler().callAt(c, *op, e.time().time + firstDelay, period, e.time().frame);
    return true;
}

bool Component::invoke(std::string_view op, double delay) {
    return schedule(*this, op, delay, 0);
}

bool Component::invokeRepeating(std::string_view op, double firstDelay, double period) {
    // The negated test refuses NaN as well as zero and negative periods.
    if (!(period > 0)) {
        world().log("cannot repeat " + type_->name + "." + std::string(op) + " every " +
                    formatNumber(period) + " seconds: the period must be above 0");
        return false;
    }
    return schedule(*this, op, firstDelay, period);
}

void Component::cancelInvoke() {
    ++invokeEpoch_;
}

} // namespace garrison
