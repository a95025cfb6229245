#pragma once
// Thunder after the lightning: one rumble per flash. A flash is the light on its own object
// switching on after it has been dark for at least `flashGap` seconds of game time; the quick
// flickers that follow within that gap belong to the same flash and start nothing, so a rumble is
// not cut off and restarted by every flicker. `audioSource` plays once the sound has travelled
// from the flash to the player (distance / speedOfSound seconds of game time later), so a far
// strike rumbles late and a near one at once.
#include "platform/audio/audio.h"
#include "platform/core/component.h"

namespace garrison {

class Thunder : public Component {
public:
    Ref<AudioSource> audioSource;
    float speedOfSound = 343; // metres per second
    float flashGap = 2;       // seconds of darkness that end a flash

    void update() override;
    static void describe(Describer<Thunder>& d);

private:
    bool wasOn_ = false;
    bool everOn_ = false;
    double darkSince_ = 0; // game time the light last went out
    bool pending_ = false;
    double due_ = 0; // game time the rumble arrives
};

} // namespace garrison
