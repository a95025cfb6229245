/*
 * Hands out numbered slots, each with a generation counter, from two tables shared by the whole
 * program. Freed slots are reused, last freed first.
 */
#include "platform/core/ref.h"

namespace garrison {

std::vector<uint32_t>& LifeTable::generations() {
    static std::vector<uint32_t> table;
    return table;
}

std::vector<uint32_t>& LifeTable::freeSlots() {
    static std::vector<uint32_t> slots;
    return slots;
}

uint32_t LifeTable::acquire(uint32_t& generation) {
    auto& gens = generations();
    auto& free = freeSlots();
    uint32_t slot;
    if (!free.empty()) {
        slot = free.back();
        free.pop_back();
    } else {
        slot = static_cast<uint32_t>(gens.size());
        gens.push_back(1);
    }
    generation = gens[slot];
    return slot;
}

void LifeTable::release(uint32_t slot) {
    auto& gens = generations();
    if (slot >= gens.size())
        return;
    // A slot released at generation 1 returns as 2, so the old pair stops matching. Release once
    // per acquire, or the slot is listed twice.
    ++gens[slot];
    freeSlots().push_back(slot);
}

} // namespace garrison
