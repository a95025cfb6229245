/*
 * Pushes once on creation. The delayed removal stands outside the branch, so an object without a
 * Rigidbody is removed too.
 */
#include "level/explosion.h"

#include "level/prop_diagnostics.h"
#include "platform/core/object.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"

namespace garrison {

void Explosion::awake() {
    if (auto* body = object().get<Rigidbody>())
        body->addExplosionForce(5000.0f, object().position(), 5.0f);
    else
        logProblem(*this, "no Rigidbody on its object; nothing pushed");
    engine().destroy(object(), 0.5);
}

} // namespace garrison
