#include "platform/core/scheduler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "platform/core/codecs.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace garrison {

// --- coroutine frames from a pool -----------------------------------------------------------
// Frames are rounded up to 64-byte classes; freed frames go on a list per class and are reused.
namespace {
constexpr size_t kGrain = 64;
constexpr size_t kClasses = 32; // pooled up to 2 KiB
struct FreeFrame {
    FreeFrame* next;
};
std::array<FreeFrame*, kClasses>& freeLists() {
    static std::array<FreeFrame*, kClasses> lists{};
    return lists;
}
} // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    size_t cls = (size + kGrain - 1) / kGrain;
    if (cls < kClasses) {
        auto& head = freeLists()[cls];
        if (head) {
            FreeFrame* f = head;
            head = f->next;
            return f;
        }
        return ::operator new(cls* kGrain);
    }
    return ::operator new(size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) {
    size_t cls = (size + kGrain - 1) / kGrain;
    if (cls < kClasses) {
        auto* f = static_cast<FreeFrame*>(p);
        f->next = freeLists()[cls];
        freeLists()[cls] = f;
        return;
    }
    ::operator delete(p);
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    World& e = World::current();
    e.scheduler().wakeAt(h.promise().id, e.time().time + seconds, e.time().frame);
}

void WaitUntil::await_suspend(Routine::Handle h) {
    World& e = World::current();
    e.scheduler().pollEach(h.promise().id, std::move(ready), e.time().frame);
}

// --- the scheduler ----------------------------------------------------------------------------

Scheduler::~Scheduler() {
    for (auto& s : slots_)
        if (s.used && s.handle)
            s.handle.destroy();
}

static uint64_t makeId(uint32_t index, uint32_t generation) {
    return (static_cast<uint64_t>(generation) << 32) | index;
}

Scheduler::Slot* Scheduler::slot_(uint64_t id) {
    uint32_t index = static_cast<uint32_t>(id);
    uint32_t generation = static_cast<uint32_t>(id >> 32);
    if (index >= slots_.size())
        return nullptr;
    Slot& s = slots_[index];
    return s.used && s.generation == generation ? &s : nullptr;
}

bool Scheduler::alive(uint64_t id) const {
    return const_cast<Scheduler*>(this)->slot_(id) != nullptr;
}

uint64_t Scheduler::adopt(Routine::Handle h, Component& owner) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.handle = h;
    s.owner = &owner;
    s.used = true;
    uint64_t id = makeId(index, s.generation);
    h.promise().id = id;
    s.ownerIndex = static_cast<uint32_t>(owner.routines_.size());
    owner.routines_.push_back(id);
    ++liveRoutines_;
    return id;
}

void Scheduler::release_(uint64_t id) {
    Slot* s = slot_(id);
    if (!s)
        return;
    if (s->handle)
        s->handle.destroy();
    s->handle = {};
    if (s->owner) {
        // O(1): the owner's last routine takes this one's place
        auto& list = s->owner->routines_;
        size_t i = s->ownerIndex;
        if (i < list.size() && list[i] == id) {
            uint64_t moved = list.back();
            list[i] = moved;
            list.pop_back();
            if (moved != id)
                if (Slot* m = slot_(moved))
                    m->ownerIndex = static_cast<uint32_t>(i);
        }
    }
    s->owner = nullptr;
    s->used = false;
    s->wakeKey = 0;
    ++s->generation;
    freeSlots_.push_back(static_cast<uint32_t>(id));
    --liveRoutines_;
}

void Scheduler::drop(uint64_t id) {
    // the owner is clearing its own list when it drops everything; release_ copes either way
    release_(id);
}

void Scheduler::resume(uint64_t id) {
    Slot* s = slot_(id);
    if (!s)
        return;
    Routine::Handle h = s->handle;
    h.resume();
    // the routine may have dropped itself (deactivating its own object): look the slot up again
    s = slot_(id);
    if (!s)
        return;
    if (h.done()) {
        if (auto err = h.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& ex) {
                if (log_)
                    log_(std::string("a routine of ") + (s->owner ? s->owner->type().name : "?") +
                         " failed: " + ex.what());
            } catch (...) {
                if (log_)
                    log_("a routine failed");
            }
        }
        release_(id);
    }
}

void Scheduler::heapPush_(std::vector<Entry>& heap, const Entry& e) {
    size_t i = heap.size();
    heap.push_back(e);
    while (i > 0) {
        size_t parent = (i - 1) / 4;
        if (!earlier_(e, heap[parent]))
            break;
        heap[i] = heap[parent];
        i = parent;
    }
    heap[i] = e;
}

Scheduler::Entry Scheduler::heapPop_(std::vector<Entry>& heap) {
    Entry top = heap.front();
    Entry last = heap.back();
    heap.pop_back();
    size_t n = heap.size();
    if (n == 0)
        return top;
    size_t i = 0;
    for (;;) {
        size_t first = 4 * i + 1;
        if (first >= n)
            break;
        size_t best = first;
        size_t end = std::min(first + 4, n);
        for (size_t k = first + 1; k < end; ++k)
            if (earlier_(heap[k], heap[best]))
                best = k;
        if (!earlier_(heap[best], last))
            break;
        heap[i] = heap[best];
        i = best;
    }
    heap[i] = last;
    return top;
}

// The bucket a due time falls in; times too far out for the wheel's count say "beyond any
// horizon" (including infinity).
static int64_t bucketOf(double due, int perSecond) {
    constexpr double kFar = 1e15;
    if (!(due < kFar))
        return std::numeric_limits<int64_t>::max();
    if (due <= -kFar)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(std::floor(due * perSecond));
}

Scheduler::Entry Scheduler::make_(double due, Kind kind, uint64_t frame, uint32_t payload) {
    return Entry{due, (order_++ << 2) | static_cast<uint64_t>(kind), static_cast<uint32_t>(frame),
                 payload};
}

void Scheduler::push_(Entry e) {
    // a due time that is not a number would break the heap's order and hold up everything behind
    // it; it means "never"
    if (std::isnan(e.due))
        e.due = std::numeric_limits<double>::infinity();
    int64_t b = bucketOf(e.due, kBucketsPerSecond);
    if (b < cursor_) {
        heapPush_(near_, e);
    } else if (b - cursor_ < kBuckets) {
        toBucket_(b, e);
    } else {
        heapPush_(far_, e);
    }
}

void Scheduler::toBucket_(int64_t b, const Entry& e) {
    auto& bucket = wheel_[static_cast<size_t>(b % kBuckets)];
    if (bucket.capacity() == 0 && !spares_.empty()) {
        bucket.swap(spares_.back());
        spares_.pop_back();
    }
    bucket.push_back(e);
    ++wheelCount_;
}

void Scheduler::refill_() {
    while (!far_.empty()) {
        int64_t b = bucketOf(far_.front().due, kBucketsPerSecond);
        if (b - cursor_ >= kBuckets)
            break;
        Entry e = heapPop_(far_);
        if (b < cursor_) {
            heapPush_(near_, e);
        } else {
            toBucket_(b, e);
        }
    }
}

void Scheduler::turnTo_(double limit) {
    int64_t target = bucketOf(limit, kBucketsPerSecond); // every bucket up to this one is due
    if (target == std::numeric_limits<int64_t>::max())
        target = std::numeric_limits<int64_t>::max() - 1;
    while (cursor_ <= target) {
        if (wheelCount_ == 0) {
            // nothing on the wheel: jump straight to the far heap's first entry, or past the limit
            int64_t next = target + 1;
            if (!far_.empty())
                next = std::min(next, bucketOf(far_.front().due, kBucketsPerSecond));
            cursor_ = std::max(cursor_, next);
            refill_();
            // past the limit the jump's entry waits on the wheel: a bucket beyond `target` is
            // never turned (at the far end of time there is no bucket after it to turn to)
            if (cursor_ > target)
                break;
            if (wheelCount_ == 0)
                continue; // the far entry went to the near heap
        }
        auto& bucket = wheel_[static_cast<size_t>(cursor_ % kBuckets)];
        for (const Entry& e : bucket)
            heapPush_(near_, e);
        wheelCount_ -= bucket.size();
        if (bucket.capacity() != 0) {
            // its storage goes to whichever bucket fills next, so only as many buckets as hold
            // entries at once own any
            bucket.clear();
            spares_.emplace_back().swap(bucket);
        }
        ++cursor_;
        refill_();
    }
}

void Scheduler::wakeAt(uint64_t id, double due, uint64_t frame) {
    // the slot remembers which wake-up is its own, so one left behind by a dropped routine cannot
    // resume whatever takes the slot next
    Entry e = make_(due, Kind::Routine, frame, static_cast<uint32_t>(id));
    if (Slot* s = slot_(id))
        s->wakeKey = e.key;
    push_(e);
}

void Scheduler::pollEach(uint64_t id, std::function<bool()> ready, uint64_t frame) {
    polls_.push_back(Poll{id, frame, std::move(ready)});
}

uint32_t Scheduler::storeCall_(Call c) {
    if (!freeCalls_.empty()) {
        uint32_t i = freeCalls_.back();
        freeCalls_.pop_back();
        calls_[i] = std::move(c);
        return i;
    }
    calls_.push_back(std::move(c));
    return static_cast<uint32_t>(calls_.size() - 1);
}

void Scheduler::callAt(Component& c, const OpInfo& op, double due, double period, uint64_t frame) {
    uint32_t i = storeCall_(Call{Ref<Component>(&c), &op, period, c.invokeEpoch_});
    push_(make_(due, Kind::Call, frame, i));
}

void Scheduler::destroyAt(Object& o, double due, uint64_t frame) {
    uint32_t i;
    if (!freeDestroys_.empty()) {
        i = freeDestroys_.back();
        freeDestroys_.pop_back();
        destroys_[i] = ObjectRef(&o);
    } else {
        destroys_.push_back(ObjectRef(&o));
        i = static_cast<uint32_t>(destroys_.size() - 1);
    }
    push_(make_(due, Kind::Destroy, frame, i));
}

// Due times are compared with a little slack, so that 120 frames of 1/60 s reach a time of 2 s
// although their sum in floating point falls a hair short.
static constexpr double kSlack = 1e-9;
// The smallest period a repeating call catches up with inside one frame (a million calls a
// second); shorter periods fire once a frame.
static constexpr double kMinCatchUp = 1e-6;

namespace {
// scheduled calls take no arguments, so they name no objects
struct NoRefs final : Resolver {
    Object* resolve(std::string_view) const override { return nullptr; }
};
const NoRefs kNoRefs{};
} // namespace

void Scheduler::runDue(double now, uint64_t frame) {
    const double limit = now + kSlack;
    const uint32_t thisFrame = static_cast<uint32_t>(frame);
    turnTo_(limit);
    while (!near_.empty() && near_.front().due <= limit) {
        Entry e = heapPop_(near_);
        if (static_cast<int32_t>(e.frame - thisFrame) >=
            0) { // made during this frame: not before the next one
            deferred_.push_back(e);
            continue;
        }
        switch (e.kind()) {
        case Kind::Routine: {
            Slot& s = slots_[e.payload];
            if (s.used && s.wakeKey == e.key) {
                s.wakeKey = 0;
                resume(makeId(e.payload, s.generation));
            }
            break;
        }
        case Kind::Call: {
            Call& c = calls_[e.payload];
            Component* target = c.target.get();
            bool keep = target && target->invokeEpoch_ == c.epoch && c.period > 0;
            if (target && target->invokeEpoch_ == c.epoch) {
                try {
                    c.op->call(target, {}, kNoRefs);
                } catch (const std::exception& ex) {
                    if (log_)
                        log_(std::string("scheduled ") + c.op->name + " failed: " + ex.what());
                }
            }
            // the call may have scheduled or cancelled others; look the record up again
            Call& again = calls_[e.payload];
            target = again.target.get();
            if (keep && target && target->invokeEpoch_ == again.epoch) {
                // repeats catch up within the frame: a period shorter than the frame fires again;
                // a period too small to move the due time on waits for the next frame instead
                double next = e.due + again.period;
                bool moves = next > e.due && next - e.due >= kMinCatchUp;
                push_(make_(next, Kind::Call, moves ? frame - 1 : frame, e.payload));
            } else {
                again = Call{};
                freeCalls_.push_back(e.payload);
            }
            break;
        }
        case Kind::Destroy: {
            if (Object* o = destroys_[e.payload].get())
                World::current().destroy(*o);
            destroys_[e.payload].reset();
            freeDestroys_.push_back(e.payload);
            break;
        }
        }
    }
    for (auto& d : deferred_)
        push_(d);
    deferred_.clear();

    if (!polls_.empty()) {
        pollsRunning_.swap(polls_);
        for (auto& p : pollsRunning_) {
            if (!alive(p.id))
                continue;
            if (p.frame >= frame || !p.ready()) {
                polls_.push_back(std::move(p));
                continue;
            }
            resume(p.id);
        }
        pollsRunning_.clear();
    }
}

} // namespace garrison
