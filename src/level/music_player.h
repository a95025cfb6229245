#pragma once
// Background music: keeps one audio source playing clips drawn at random from `clips`; a clip
// that ends is followed by a new draw on the next check, also while game time is frozen.
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/component.h"

namespace garrison {

class MusicPlayer : public Component {
public:
    std::vector<AudioClip> clips;

    void start() override;
    void update() override;
    static void describe(Describer<MusicPlayer>& d);

private:
    Ref<AudioSource> audioSource; // the scene names it
    bool toldNoSource_ = false;
    bool toldNoClips_ = false;
    AudioClip GetRandomClip();
};

} // namespace garrison
