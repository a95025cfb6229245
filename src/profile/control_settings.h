#pragma once
// The player's control settings, kept in the profile: how fast the mouse (or a stick, or a
// finger) turns the view, and whether moving it up looks down. The settings screen's controls
// call the operations below; the desktop window reads the same keys every frame (from memory).
//
// Profile keys: "MouseSensitivity" (integer, per cent of the normal speed, 25 to 400; absent or
// outside that range reads as 100) and "InvertLook" (integer, 1 inverts, anything else does not).
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace garrison {

class ProfileStore;
class Text;

inline constexpr const char* kSensitivityKey = "MouseSensitivity";
inline constexpr const char* kInvertLookKey = "InvertLook";
inline constexpr int kSensitivityMin = 25, kSensitivityMax = 400, kSensitivityStep = 25;

// The stored sensitivity as a factor (1 = normal) and the inverted-look flag.
float lookSensitivity(const ProfileStore& profile);
bool invertedLook(const ProfileStore& profile);

class ControlSettings : public Component {
public:
    Ref<Text> sensitivityText; // shows the sensitivity in per cent
    Ref<Text> invertText;      // shows "on" or "off"
    // Shown when the profile refused a setting (profile/saving.h); the main menu's settings
    // share it.
    ObjectRef SettingNotSaved;

    void SensitivityUp();
    void SensitivityDown();
    void InvertLook();

    void update() override; // the labels follow the profile
    static void describe(Describer<ControlSettings>& d);

private:
    void step_(int by);
};

} // namespace garrison
