/*
 * Swaps two objects once: start() shows one and hides the other, and a 30-second timer calls Com()
 * to reverse that.
 */
#include "level/nav_mesh_enabling.h"

#include <string>

#include "level/prop_diagnostics.h"
#include "platform/core/codecs.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"

namespace garrison {

// An empty reference is logged under the given name and skipped, so the other object of the pair
// still switches.
void NavMeshEnabling::show(ObjectRef& ref, bool on, const char* name) {
    if (Object* o = ref.get())
        o->setActive(on);
    else
        logProblem(*this, std::string(name) + " is empty; skipped");
}

void NavMeshEnabling::start() {
    show(ZombieIdle, true, "ZombieIdle");
    show(ZombieNFCP, false, "ZombieNFCP");
    invoke("Com", 30.0);
}

void NavMeshEnabling::Com() {
    show(ZombieIdle, false, "ZombieIdle");
    show(ZombieNFCP, true, "ZombieNFCP");
}

void NavMeshEnabling::describe(Describer<NavMeshEnabling>& d) {
    d.field("ZombieIdle", &NavMeshEnabling::ZombieIdle)
        .field("ZombieNFCP", &NavMeshEnabling::ZombieNFCP)
        .op("Com", &NavMeshEnabling::Com);
}

} // namespace garrison
