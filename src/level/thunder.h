#pragma once
// Thunder after the lightning: each time the Light on its own object switches on, `audioSource`
// plays once the sound has travelled from the flash to the player (distance / speedOfSound
// seconds of game time later), so a far strike rumbles late and a near one at once.
#include "platform/audio/audio.h"
#include "platform/core/component.h"

namespace garrison {

class Thunder : public Component {
public:
    Ref<AudioSource> audioSource;
    float speedOfSound = 343; // metres per second

    void update() override;
    static void describe(Describer<Thunder>& d);

private:
    bool wasOn_ = false;
    bool pending_ = false;
    double due_ = 0; // game time the rumble arrives
};

} // namespace garrison
