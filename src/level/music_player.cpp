/*
 * Polls one audio source on each update and, whenever it is silent, gives it a randomly drawn clip
 * and starts it. start() turns looping off, because a looping source would not fall silent and no
 * second clip would be drawn.
 */
#include "level/music_player.h"

#include "level/prop_diagnostics.h"
#include "platform/core/codecs.h"
#include "platform/engine/engine.h"

namespace garrison {

void MusicPlayer::start() {
    if (AudioSource* source = audioSource.get())
        source->loop = false;
}

void MusicPlayer::update() {
    AudioSource* source = audioSource.get();
    if (!source) {
        if (!toldNoSource_) {
            // update() comes back here while the reference stays empty; the flag keeps the log to
            // one line.
            toldNoSource_ = true;
            logProblem(*this, "audioSource is empty; no music");
        }
        return;
    }
    if (source->isPlaying())
        return;
    if (clips.empty()) {
        if (!toldNoClips_) {
            toldNoClips_ = true;
            logProblem(*this, "clips is empty; no music");
        }
        return;
    }
    source->clip = GetRandomClip();
    source->play();
}

AudioClip MusicPlayer::GetRandomClip() {
    if (clips.empty()) {
        logProblem(*this, "clips is empty; no clip to pick");
        return AudioClip{};
    }
    // The upper bound is exclusive, so the index fits the list. Draws are independent: the same
    // clip can follow itself.
    return clips[static_cast<size_t>(engine().random().range(0, static_cast<int>(clips.size())))];
}

void MusicPlayer::describe(Describer<MusicPlayer>& d) {
    // audioSource is the player's own, but the scene wires it, so the scene may set it
    d.field("clips", &MusicPlayer::clips)
        .field("audioSource", &MusicPlayer::audioSource)
        .op("GetRandomClip", &MusicPlayer::GetRandomClip);
}

} // namespace garrison
