#pragma once
// Everything due at a game time: resumed routines, scheduled calls of operations by name, and
// scheduled destroys. One 4-ary heap ordered by (due time, order of scheduling): half the depth
// of a binary one, and a node's children share cache lines, which is what a pop costs; entries made
// in a frame never run before the next frame, so a zero wait cannot spin.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"
#include "platform/routine/routine.h"

namespace garrison {

class Component;
class Object;
struct OpInfo;

class Scheduler {
public:
    using LogFn = std::function<void(std::string_view)>;
    explicit Scheduler(LogFn log) : log_(std::move(log)) {}
    ~Scheduler();

    // Routines
    uint64_t adopt(Routine::Handle h, Component& owner);
    void resume(uint64_t id); // runs it now; releases it when it finishes
    void wakeAt(uint64_t id, double due, uint64_t frame);
    void pollEach(uint64_t id, std::function<bool()> ready, uint64_t frame);
    void drop(uint64_t id); // destroys the coroutine frame; later wake-ups are ignored
    bool alive(uint64_t id) const;
    size_t liveRoutines() const { return liveRoutines_; }

    // Scheduled calls and destroys
    void callAt(Component& c, const OpInfo& op, double due, double period, uint64_t frame);
    void destroyAt(Object& o, double due, uint64_t frame);

    // Runs everything due at `now` that was scheduled before `frame`.
    void runDue(double now, uint64_t frame);

    size_t pending() const { return heap_.size() + polls_.size(); }

private:
    enum class Kind : uint8_t { Routine, Call, Destroy };
    struct Entry {
        double due;
        uint64_t order;
        uint64_t frame; // the frame that scheduled it
        uint32_t payload;
        uint32_t generation; // of the routine slot, for routine entries
        Kind kind;
    };
    static bool earlier_(const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    }
    struct Slot {
        Routine::Handle handle;
        Component* owner = nullptr;
        uint32_t ownerIndex = 0; // position in the owner's list of routines
        uint32_t generation = 1;
        bool used = false;
    };
    struct Call {
        Ref<Component> target;
        const OpInfo* op = nullptr;
        double period = 0;
        uint32_t epoch = 0;
    };
    struct Poll {
        uint64_t id;
        uint64_t frame;
        std::function<bool()> ready;
    };

    Slot* slot_(uint64_t id);
    void release_(uint64_t id);
    uint32_t storeCall_(Call c);
    void push_(Entry e);
    Entry pop_();

    LogFn log_;
    std::vector<Entry> heap_;
    std::vector<Entry> deferred_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<Call> calls_;
    std::vector<uint32_t> freeCalls_;
    std::vector<ObjectRef> destroys_;
    std::vector<uint32_t> freeDestroys_;
    std::vector<Poll> polls_;
    std::vector<Poll> pollsRunning_;
    uint64_t order_ = 0;
    size_t liveRoutines_ = 0;
};

} // namespace garrison
