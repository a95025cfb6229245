/*
 * Keeps the playback state of audio sources and starts sounds when watched objects become visible.
 * A source holds only a playing flag, a playhead and a start count; update() moves the playhead by
 * unscaled frame time until the clip ends or wraps. ShowSounds compares each cue's object with the
 * state saved a frame earlier, which start() must first fill.
 */
#include "platform/audio/audio.h"

#include <cmath>

#include "platform/core/codecs.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace garrison {

void AudioClip::describe(Describer<AudioClip>& d) {
    d.field("name", &AudioClip::name).field("length", &AudioClip::length);
}

void AudioSource::play() {
    playing_ = true;
    time_ = 0;
    ++plays_;
}

void AudioSource::stop() {
    playing_ = false;
    time_ = 0;
}

void AudioSource::onEnable() {
    if (playOnStart)
        play();
}

// Unlike stop(), this keeps the playhead, but enabling again restarts from zero through
// playOnStart or stays silent.
void AudioSource::onDisable() {
    playing_ = false;
}

void AudioSource::update() {
    if (!playing_)
        return;
    time_ += world().time().unscaledDelta;
    if (time_ >= clip.length) {
        // A looping clip of zero length ends here, since fmod by zero would give NaN.
        if (loop && clip.length > 0) {
            // With a 3-second clip, 7.5 becomes 1.5; wrapping does not raise the play count.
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
        .field("spatial", &AudioSource::spatial)
        .field("music", &AudioSource::music)
        .hidden("playing", &AudioSource::playing_)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}

void playSoundAt(const Ref<AudioSource>& source, const glm::dvec3& where) {
    if (AudioSource* s = source.get()) {
        s->object().setPosition(where);
        s->play();
    }
}

void ShowCue::describe(Describer<ShowCue>& d) {
    d.field("object", &ShowCue::object).field("sound", &ShowCue::sound);
}

void ShowSounds::start() {
    // what is already shown when the scene starts is no moment to mark
    shown_.assign(cues.size(), 0);
    for (size_t i = 0; i < cues.size(); ++i)
        if (Object* o = cues[i].object.get())
            shown_[i] = o->shown() ? 1 : 0;
}

void ShowSounds::update() {
    for (size_t i = 0; i < cues.size() && i < shown_.size(); ++i) {
        Object* o = cues[i].object.get();
        bool now = o && o->shown();
        if (now && !shown_[i])
            playSound(cues[i].sound);
        // Saved when hidden too, so that the next showing sounds again.
        shown_[i] = now ? 1 : 0;
    }
}

void ShowSounds::describe(Describer<ShowSounds>& d) {
    d.field("cues", &ShowSounds::cues);
}

} // namespace garrison
