#include "platform/audio/audio.h"
#include "platform/core/codecs.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace garrison {

void AudioClip::describe(Describer<AudioClip>& d) { d.field("name", &AudioClip::name).field("length", &AudioClip::length); }

void AudioSource::play() {
    playing_ = true;
    time_ = 0;
}

void AudioSource::stop() {
    playing_ = false;
    time_ = 0;
}

void AudioSource::onEnable() {
    if (playOnStart) play();
}

void AudioSource::onDisable() { playing_ = false; }

void AudioSource::update() {
    if (!playing_) return;
    time_ += world().time().unscaledDelta;
    if (time_ >= clip.length) {
        if (loop && clip.length > 0) {
            time_ = std::fmod(time_, static_cast<double>(clip.length)); // any length, no loop
        } else {
            playing_ = false;
            time_ = 0;
        }
    }
}

void AudioSource::describe(Describer<AudioSource>& d) {
    d.field("volume", &AudioSource::volume)
        .field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("playOnStart", &AudioSource::playOnStart)
        .hidden("playing", &AudioSource::playing_)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}

} // namespace garrison
