#pragma once
// The player's volumes, kept in the profile: a master volume and, under it, one for the music
// and one for every other sound (effects, the interface). They sit on top of the Sound and
// Music toggles, which keep their own meaning: what a source plays at is its own volume × the
// listener volume the toggles set × master × (music or effects). The settings screen's sliders
// and their - and + controls change them; the window's mixer reads the same keys every frame
// (from memory).
//
// Profile keys: "MasterVolume", "MusicVolume", "EffectsVolume" (integers, per cent, 0 to 100;
// absent or outside that range reads as 100, so a profile from before the sliders plays as loud
// as it did).
#include <array>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace garrison {

class ProfileStore;
class Slider;

inline constexpr const char* kMasterVolumeKey = "MasterVolume";
inline constexpr const char* kMusicVolumeKey = "MusicVolume";
inline constexpr const char* kEffectsVolumeKey = "EffectsVolume";
inline constexpr int kVolumeStep = 10; // per cent, the - and + controls' step

// The stored volume under `key` in per cent (100 when absent or out of range).
int volumePercent(const ProfileStore& profile, const char* key);
// The share of its volume a source plays at: master × music, or master × effects (0 to 1).
float mixVolume(const ProfileStore& profile, bool music);

class SoundSettings : public Component {
public:
    // Each slider shows its volume as a share of its range and, when the player moves it,
    // stores the new volume.
    Ref<Slider> masterSlider;
    Ref<Slider> musicSlider;
    Ref<Slider> effectsSlider;
    // Shown when the profile refused a volume (profile/saving.h); the menu's settings share it.
    ObjectRef SettingNotSaved;

    void MasterVolumeUp();
    void MasterVolumeDown();
    void MusicVolumeUp();
    void MusicVolumeDown();
    void EffectsVolumeUp();
    void EffectsVolumeDown();

    void update() override; // sliders moved by the player are stored; the others follow the profile
    static void describe(Describer<SoundSettings>& d);

private:
    void step_(const char* key, int by);
    void follow_(const Ref<Slider>& slider, const char* key, int& shown);

    // the per cent each slider was last set to by this component (-1: not yet)
    std::array<int, 3> shown_{-1, -1, -1};
};

} // namespace garrison
