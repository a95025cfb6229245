#pragma once
// Non-owning references that read as empty once their target is destroyed.
//
// Every object and component takes a slot in one process-wide life table when it is made and
// gives it back when it is destroyed; giving it back bumps the slot's generation, so a Ref that
// remembers (slot, generation) can tell in one load whether its target still exists. The table
// is touched only from the main thread.
#include <cstdint>
#include <vector>

namespace garrison {

class LifeTable {
public:
    static uint32_t acquire(uint32_t& generation);
    static void release(uint32_t slot);
    static bool alive(uint32_t slot, uint32_t generation) {
        return slot < generations().size() && generations()[slot] == generation;
    }

private:
    static std::vector<uint32_t>& generations();
    static std::vector<uint32_t>& freeSlots();
};

// Base of everything a Ref can point at.
class Tracked {
public:
    Tracked() { slot_ = LifeTable::acquire(generation_); }
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { LifeTable::release(slot_); }
    uint32_t lifeSlot() const { return slot_; }
    uint32_t lifeGeneration() const { return generation_; }

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { *this = target; }
    Ref& operator=(T* target) {
        ptr_ = target;
        if (target) {
            slot_ = target->lifeSlot();
            generation_ = target->lifeGeneration();
        }
        return *this;
    }
    T* get() const { return ptr_ && LifeTable::alive(slot_, generation_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    void reset() { ptr_ = nullptr; }

private:
    T* ptr_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

class Object;
using ObjectRef = Ref<Object>;

} // namespace garrison
