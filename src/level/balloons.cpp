/*
 * On contact with "Terrain" the whole object is destroyed, not just this component.
 */
#include "level/balloons.h"

#include "platform/core/object.h"
#include "platform/engine/engine.h"

namespace garrison {

void Balloons::onTriggerEnter(Object& other) {
    if (other.tag() == "Terrain")
        engine().destroy(object());
}

} // namespace garrison
