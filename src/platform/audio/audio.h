#pragma once
// Audio sources play clips with a length; they advance in unscaled time, so music goes on while
// game time is frozen. The global listener volume is the engine's (the engine's listenerVolume).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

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
    // heard from its object's place, fading with distance (a shot, a footstep); otherwise heard
    // the same everywhere (music, the interface)
    bool spatial = false;
    // music (the player's music volume sets how loud it plays) rather than an effect (the
    // effects volume)
    bool music = false;

    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    double playhead() const { return time_; } // seconds into the clip
    // how many times play() started it: a player tells a restart from a clip still going
    uint64_t playCount() const { return plays_; }

    void onEnable() override;
    void onDisable() override;
    void update() override;
    static void describe(Describer<AudioSource>& d);

private:
    bool playing_ = false;
    double time_ = 0;
    uint64_t plays_ = 0;
};

// Plays the source a field names, when it names one: the call every sound cue makes.
inline void playSound(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get())
        s->play();
}

// Moves the source a field names to `where`, then plays it: one source shared by many objects
// (every enemy's cry) is heard from the one that made the sound.
void playSoundAt(const Ref<AudioSource>& source, const glm::dvec3& where);

// Plays a sound each time one of the watched objects shows (a buy result, the reward summary).
struct ShowCue {
    ObjectRef object;
    Ref<AudioSource> sound;
    static void describe(Describer<ShowCue>& d);
};

class ShowSounds : public Component {
public:
    std::vector<ShowCue> cues;

    void start() override;
    void update() override;
    static void describe(Describer<ShowSounds>& d);

private:
    std::vector<char> shown_; // last frame's state of each cue's object
};

} // namespace garrison
