#include "level/thunder.h"

#include <glm/glm.hpp>

#include "platform/core/codecs.h"
#include "platform/core/object.h"
#include "platform/engine/engine.h"
#include "platform/fx/fx.h"
#include "platform/kit/kit.h"

namespace garrison {

void Thunder::update() {
    Engine& e = engine();
    const Light* light = object().get<Light>();
    bool on = light && light->on();
    const double now = e.time().time;
    if (!on && wasOn_)
        darkSince_ = now;
    // a flicker of the flash still going starts no rumble of its own
    if (on && !wasOn_ && (!everOn_ || now - darkSince_ >= flashGap)) {
        // heard where the player stands; with no player, at the flash itself
        double distance = 0;
        if (auto* player = e.findOne<PlayerVitals>())
            distance = glm::length(player->object().position() - object().position());
        pending_ = true;
        due_ = now + (speedOfSound > 0 ? distance / speedOfSound : 0.0);
    }
    everOn_ = everOn_ || on;
    wasOn_ = on;
    if (pending_ && now >= due_) {
        pending_ = false;
        playSound(audioSource);
    }
}

void Thunder::describe(Describer<Thunder>& d) {
    d.field("audioSource", &Thunder::audioSource)
        .field("speedOfSound", &Thunder::speedOfSound)
        .field("flashGap", &Thunder::flashGap);
}

} // namespace garrison
