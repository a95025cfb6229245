/*
 * Has its own object destroyed 0.7 seconds after it awakes.
 */
#include "level/exp.h"

#include "platform/engine/engine.h"
#include "platform/core/object.h"

namespace garrison {

void EXp::awake() {
    engine().destroy(object(), 0.7);
}

} // namespace garrison
