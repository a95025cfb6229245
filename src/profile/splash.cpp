/*
 * After two seconds loads scene 1; the name given to invoke matches the operation describe
 * registers.
 */
#include "profile/splash.h"

#include "platform/core/codecs.h"
#include "platform/engine/engine.h"

namespace garrison {

void Splash::start() {
    invoke("PlayScene", 2.0);
}

void Splash::PlayScene() {
    engine().loadScene(1);
}

void Splash::describe(Describer<Splash>& d) {
    d.op("PlayScene", &Splash::PlayScene);
}

} // namespace garrison
