/*
 * Swaps two objects once: start() sets the first state and schedules Com(), which reverses it.
 */
#include "level/nav_mesh_enabling.h"

#include <string>

#include "level/prop_diagnostics.h"
#include "platform/core/codecs.h"
#include "platform/core/object.h"
#include "platform/engine/engine.h"

namespace garrison {

// An empty reference skips its own half only; the other object still switches.
void NavMeshEnabling::show(ObjectRef& ref, bool on, const char* name) {
    if (Object* o = ref.get())
        o->setActive(on);
    else
        logProblem(*this, std::string(name) + " is empty; skipped");
}

void NavMeshEnabling::start() {
    // Both states are set outright, so how the scene left the objects does not matter.
    show(zombieIdle, true, "ZombieIdle");
    show(zombieAfterIdle, false, "ZombieNFCP");
    invoke("Com", 30.0);
}

void NavMeshEnabling::Com() {
    show(zombieIdle, false, "ZombieIdle");
    show(zombieAfterIdle, true, "ZombieNFCP");
}

void NavMeshEnabling::describe(Describer<NavMeshEnabling>& d) {
    d.field("ZombieIdle", &NavMeshEnabling::zombieIdle)
        .field("ZombieNFCP", &NavMeshEnabling::zombieAfterIdle)
        .op("Com", &NavMeshEnabling::Com);
}

} // namespace garrison
