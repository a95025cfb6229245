/*
 * Lets a spawned effect remove itself, timed from awake().
 */
#include "level/explosion_effect.h"

#include "platform/core/object.h"
#include "platform/engine/engine.h"

namespace garrison {

void ExplosionEffect::awake() {
    engine().destroy(object(), 0.7);
}

} // namespace garrison
