#pragma once
// Audio sources play clips with a length; they advance in unscaled time, so music goes on while
// game time is frozen. The global listener volume is the engine's (the engine's listenerVolume).
#include <string>

#include "platform/core/component.h"

namespace garrison {

struct AudioClip {
    std::string name;
    float length = 1; // seconds
    static void describe(Describer<AudioClip>& d);
};

class AudioSource : public Component {
public:
    float volume = 1;
    AudioClip clip;
    bool loop = false;
    bool playOnStart = false;

    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    double playhead() const { return time_; } // seconds into the clip

    void onEnable() override;
    void onDisable() override;
    void update() override;
    static void describe(Describer<AudioSource>& d);

private:
    bool playing_ = false;
    double time_ = 0;
};

} // namespace garrison
