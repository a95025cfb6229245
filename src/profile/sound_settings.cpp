/*
 * Keeps three volumes in the profile as whole per cents and holds the sliders in step with them.
 * Volumes are read through volumePercent, so a missing or out-of-range entry counts as 100. The Up
 * and Down operations write only the profile; the next update() finds the slider differing from
 * the stored value and moves it. A dragged slider goes the other way, from slider to profile, and
 * shown_ tells the two cases apart.
 */
#include "profile/sound_settings.h"

#include "platform/core/codecs.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/profile/profile_store.h"
#include "platform/ui/ui.h"
#include "profile/saving.h"

namespace garrison {

int volumePercent(const ProfileStore& profile, const char* key) {
    if (!profile.has(key))
        return 100;
    const int p = profile.getInt(key);
    return p >= 0 && p <= 100 ? p : 100;
}

float mixVolume(const ProfileStore& profile, bool music) {
    const int part = volumePercent(profile, music ? kMusicVolumeKey : kEffectsVolumeKey);
    // The product of two per cents reaches 10000, hence the divisor: master 50 and music 80 give
    // 4000, so 0.4.
    return static_cast<float>(volumePercent(profile, kMasterVolumeKey) * part) / 10000.0f;
}

namespace {

// The slider's position as a whole per cent of its range.
int percentOf(const Slider& s) {
    const float range = s.maxValue - s.minValue;
    if (range == 0.0f)
        return 0;
    const float share = std::clamp((s.value - s.minValue) / range, 0.0f, 1.0f);
    // Rounding absorbs small float errors, so a per cent set by place() does not read back one
    // lower and pass for a drag.
    return static_cast<int>(std::lround(share * 100.0f));
}

void place(Slider& s, int percent) {
    s.setValue(s.minValue + (s.maxValue - s.minValue) * static_cast<float>(percent) / 100.0f);
}

const char* what(const char* key) {
    // Compares pointers, not text, so callers must pass the key constants themselves; any other
    // pointer is named as the effects volume.
    return key == kMasterVolumeKey  ? "the master volume"
           : key == kMusicVolumeKey ? "the music volume"
                                    : "the effects volume";
}

} // namespace

void SoundSettings::step_(const char* key, int by) {
    ProfileStore& profile = engine().profile();
    // Clamping makes 95 + 10 stop at 100.
    const int p = std::clamp(volumePercent(profile, key) + by, 0, 100);
    saveFor(what(key), SettingNotSaved, [&] { profile.setInt(key, p); });
}

void SoundSettings::MasterVolumeUp() {
    step_(kMasterVolumeKey, kVolumeStep);
}
void SoundSettings::MasterVolumeDown() {
    step_(kMasterVolumeKey, -kVolumeStep);
}
void SoundSettings::MusicVolumeUp() {
    step_(kMusicVolumeKey, kVolumeStep);
}
void SoundSettings::MusicVolumeDown() {
    step_(kMusicVolumeKey, -kVolumeStep);
}
void SoundSettings::EffectsVolumeUp() {
    step_(kEffectsVolumeKey, kVolumeStep);
}
void SoundSettings::EffectsVolumeDown() {
    step_(kEffectsVolumeKey, -kVolumeStep);
}

// A slider that moved since this component last set it was moved by the player (a drag, the
// console): its volume is stored, and a refused store puts the slider back. Otherwise the slider
// follows the stored volume (the - and + controls, another session's value at start).
void SoundSettings::follow_(const Ref<Slider>& ref, const char* key, int& shown) {
    Slider* s = ref.get();
    if (!s)
        return;
    ProfileStore& profile = engine().profile();
    const int stored = volumePercent(profile, key);
    const int now = percentOf(*s);
    // With shown 50, stored 50 and now 70, the player dragged, and 70 is stored. With shown 50,
    // stored 60 and now 50, only the profile changed, and the slider moves to 60.
    if (shown >= 0 && now != shown && now != stored) {
        if (saveFor(what(key), SettingNotSaved, [&] { profile.setInt(key, now); })) {
            shown = now;
            return;
        }
    }
    // A refused store also arrives here, which puts the slider back.
    if (now != stored || shown != stored)
        place(*s, stored);
    shown = stored;
}

void SoundSettings::update() {
    follow_(masterSlider, kMasterVolumeKey, shown_[0]);
    follow_(musicSlider, kMusicVolumeKey, shown_[1]);
    follow_(effectsSlider, kEffectsVolumeKey, shown_[2]);
}

void SoundSettings::describe(Describer<SoundSettings>& d) {
    d.field("masterSlider", &SoundSettings::masterSlider)
        .field("musicSlider", &SoundSettings::musicSlider)
        .field("effectsSlider", &SoundSettings::effectsSlider)
        .field("SettingNotSaved", &SoundSettings::SettingNotSaved)
        .op("MasterVolumeUp", &SoundSettings::MasterVolumeUp)
        .op("MasterVolumeDown", &SoundSettings::MasterVolumeDown)
        .op("MusicVolumeUp", &SoundSettings::MusicVolumeUp)
        .op("MusicVolumeDown", &SoundSettings::MusicVolumeDown)
        .op("EffectsVolumeUp", &SoundSettings::EffectsVolumeUp)
        .op("EffectsVolumeDown", &SoundSettings::EffectsVolumeDown);
}

} // namespace garrison
