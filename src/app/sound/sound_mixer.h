#pragma once
// The window's ears: OpenAL Soft voices that follow the runtime's AudioSource components. The
// mixer holds no sound rule of its own: a source that plays in the runtime is heard, from its
// object's place when it is spatial, at its volume times the engine's listener volume; one that
// stops or hides falls silent. A one-shot clip whose object is destroyed mid-clip (a blast that
// removes itself at half a second) plays out from where it was, at its last place and volume, as
// one-shot sounds do in any engine; a looping one stops with its object, and a scene switch
// silences everything of the scene it leaves. The player's master, music and effects volumes
// (profile/sound_settings.h) scale each voice on top of that. Clips are the OGG Vorbis files under
// content/sounds/ named after the clip record (`{"name": "shot-rifle"}` plays shot-rifle.ogg),
// all decoded by stb_vorbis when the mixer opens, so starting a sound in a frame reads no file.
//
// With `capture` set the mix goes to no sound card: a loopback device renders exactly one
// frame's worth of samples per frame, so a capture lines up with the game's frames whatever the
// speed it runs at; tests read the samples, `garrison play --capture-audio FILE` writes a WAV.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/ref.h"

namespace garrison {

class AudioSource;
class Engine;

// Where the player's ears are: the camera, in the engine's frame.
struct ListenerPose {
    glm::dvec3 position{0.0};
    glm::dquat rotation{1.0, 0.0, 0.0, 0.0};
};

// The kit's player's head when the player is shown (the level), else the origin facing +Z.
ListenerPose listenerPose(const Engine& engine);

struct MixerOptions {
    std::string soundsDir = "content/sounds";
    bool capture = false;    // mix into memory through a loopback device, not to a sound card
    std::string capturePath; // with capture: written there as a WAV by saveCapture, or on closing
    std::function<void(std::string_view)> log;
};

class SoundMixer {
public:
    static constexpr int kCaptureRate = 44100; // samples per second, stereo, 16 bit
    static constexpr int kVoices = 48;         // sounds heard at once; the oldest gives way

    // Null, after one log line saying why, when no device opens: the game then plays silent.
    static std::unique_ptr<SoundMixer> open(MixerOptions options);
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // After each engine frame: starts, stops, places and turns up or down every voice.
    // `seconds` is the frame's length, the capture's share of samples.
    void update(Engine& engine, const ListenerPose& listener, double seconds);
    // A suspended game (an advert on screen, the window minimised) holds its sound where it is.
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    size_t clipCount() const { return clips_.size(); }
    int voicesPlaying() const;
    // The captured mix so far, interleaved stereo at kCaptureRate; empty when not capturing.
    const std::vector<int16_t>& captured() const { return captured_; }
    // Writes the captured mix to capturePath as a WAV, once (closing the mixer then writes
    // nothing more). False, after a log line, when the file cannot be written; true when there is
    // nothing to write.
    bool saveCapture();

private:
    struct Clip {
        std::string name;
        unsigned buffer = 0;
        double seconds = 0;
    };
    struct Voice {
        unsigned source = 0;
        Ref<AudioSource>
            owner; // reads empty once the source is destroyed: `busy` remembers the voice
        bool busy = false;
        bool loop = false;
        int clip = -1;
        uint64_t plays = 0;   // the owner's play count when this voice started it
        uint64_t started = 0; // update count at its start, to find the oldest
        bool seen = false;
    };

    SoundMixer() = default;
    bool loadClips_(const std::string& dir);
    void start_(Voice& v, AudioSource& a, int clip);
    void place_(Voice& v, const AudioSource& a);
    void silence_(Voice& v);
    bool playsOut_(const Voice& v, bool sceneLeft) const;
    Voice* freeVoice_();
    void render_(double seconds);

    MixerOptions options_;
    void* device_ = nullptr; // ALCdevice, kept out of this header
    void* context_ = nullptr;
    std::vector<Clip> clips_;
    std::unordered_map<std::string, int> clipByName_;
    std::vector<Voice> voices_;
    std::vector<std::string> missing_; // clip names already reported missing
    uint64_t updates_ = 0;
    const void* scene_ = nullptr; // the current scene at the last update
    bool paused_ = false;
    float musicShare_ = 1.0f, effectsShare_ = 1.0f; // master × music, master × effects

    std::vector<int16_t> captured_;
    bool captureSaved_ = false;
    std::vector<int16_t> scratch_;
    double owedSamples_ = 0; // the fraction of a sample frame lengths leave over
};

} // namespace garrison
