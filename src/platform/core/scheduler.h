#pragma once
// Everything due at a game time: resumed routines, scheduled calls of operations by name, and
// scheduled destroys, run in (due time, order of scheduling) order. Entries made in a frame never
// run before the next frame, so a zero wait cannot spin.
//
// Where entries wait: a timing wheel of 1/256 s buckets covering the next 16 s, with anything
// further out in a far heap that feeds the wheel as it turns. As time reaches a bucket its entries
// move into a small near heap, which is what hands them out in order; so a pop costs a heap of one
// bucket's entries, not of everything waiting. Both heaps are 4-ary (half the depth of a binary
// one, and a node's children share cache lines) over 24-byte entries.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace garrison {

class Component;
class Object;
struct OpInfo;

class Scheduler {
public:
    using LogFn = std::function<void(std::string_view)>;
    explicit Scheduler(LogFn log) : log_(std::move(log)), wheel_(kBuckets) {}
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

    size_t pending() const { return near_.size() + wheelCount_ + far_.size() + polls_.size(); }

private:
    enum class Kind : uint8_t { Routine, Call, Destroy };
    struct Entry {
        double due;
        uint64_t key;     // order of scheduling << 2 | kind; unique, so it breaks ties in due
        uint32_t frame;   // the frame that scheduled it (low bits; compared modulo 2^32)
        uint32_t payload; // routine slot, call record or destroy record
        Kind kind() const { return static_cast<Kind>(key & 3); }
    };
    static_assert(sizeof(Entry) == 24);
    static bool earlier_(const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.key < b.key;
    }
    static void heapPush_(std::vector<Entry>& heap, const Entry& e);
    static Entry heapPop_(std::vector<Entry>& heap);
    struct Slot {
        Routine::Handle handle;
        Component* owner = nullptr;
        uint32_t ownerIndex = 0; // position in the owner's list of routines
        uint32_t generation = 1;
        bool used = false;
        uint64_t wakeKey = 0; // the key of its pending timed wake-up; 0 when none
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
    Entry make_(double due, Kind kind, uint64_t frame, uint32_t payload);
    void push_(Entry e);
    void turnTo_(double limit); // moves everything due by `limit` into the near heap
    void refill_();
    void toBucket_(int64_t bucket,
                   const Entry& e); // moves far entries that the wheel now covers into it

    static constexpr int kBucketsPerSecond = 256;
    static constexpr int64_t kBuckets = 4096; // 16 s

    LogFn log_;
    std::vector<Entry> near_; // due before the wheel's cursor
    std::vector<std::vector<Entry>>
        wheel_; // bucket i % kBuckets holds bucket i, for i in [cursor_, cursor_ + kBuckets)
    std::vector<std::vector<Entry>> spares_; // emptied buckets' storage, for reuse
    std::vector<Entry> far_;                 // beyond the wheel
    int64_t cursor_ = 0;                     // the first bucket not yet moved into the near heap
    size_t wheelCount_ = 0;
    std::vector<Entry> deferred_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<Call> calls_;
    std::vector<uint32_t> freeCalls_;
    std::vector<ObjectRef> destroys_;
    std::vector<uint32_t> freeDestroys_;
    std::vector<Poll> polls_;
    std::vector<Poll> pollsRunning_;
    uint64_t order_ = 1;
    size_t liveRoutines_ = 0;
};

} // namespace garrison
