/*
 * Holds one process-wide pointer to the newest world; current() may be called only while exists()
 * is true.
 */
#include "platform/core/world.h"

namespace garrison {

namespace {
World* gCurrent = nullptr;
} // namespace

World::World() {
    gCurrent = this;
}

World::~World() {
    stepDown_();
}

void World::stepDown_() {
    // A world already replaced by a newer one must leave the newer one's pointer alone.
    if (gCurrent == this)
        gCurrent = nullptr;
}

World& World::current() {
    return *gCurrent;
}
bool World::exists() {
    return gCurrent != nullptr;
}

} // namespace garrison
