/*
 * Watches the Light on its own object for the moment it turns on, works out when the sound reaches
 * the player, and plays it in the first update at or after that time.
 */
#include "level/thunder.h"

#include <glm/glm.hpp>

#include "platform/core/codecs.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/fx/fx.h"
#include "platform/kit/kit.h"

namespace garrison {

void Thunder::update() {
    Engine& e = engine();
    const Light* light = object().get<Light>();
    bool on = light && light->on();
    // Only the change from off to on counts; a light that stays on starts nothing new.
    if (on && !wasOn_) {
        // heard where the player stands; with no player, at the flash itself
        double distance = 0;
        if (auto* player = e.findOne<PlayerVitals>())
            distance = glm::length(player->object().position() - object().position());
        pending_ = true;
        // At 343 a player 686 away hears it 2 seconds later. A speed of 0 or less means no delay
        // and avoids dividing by zero.
        due_ = e.time().time + (speedOfSound > 0 ? distance / speedOfSound : 0.0);
    }
    wasOn_ = on;
    if (pending_ && e.time().time >= due_) {
        pending_ = false;
        playSound(audioSource);
    }
}

void Thunder::describe(Describer<Thunder>& d) {
    d.field("audioSource", &Thunder::audioSource).field("speedOfSound", &Thunder::speedOfSound);
}

} // namespace garrison
