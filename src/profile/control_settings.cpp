/*
 * Reads and changes the look settings directly in the profile, keeping no copy in the component.
 * The operations only store a new value; update() then brings the labels into line with whatever
 * the profile holds, so a label also follows a change made elsewhere. Readers and operations share
 * the same fallback for values out of range.
 */
#include "profile/control_settings.h"

#include "platform/core/codecs.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/engine/engine.h"
#include "platform/profile/profile_store.h"
#include "platform/ui/ui.h"
#include "profile/saving.h"

namespace garrison {

namespace {

int storedPercent(const ProfileStore& profile) {
    int p = profile.getInt(kSensitivityKey);
    // An absent key reads as 0, which is below the minimum and so gives 100 too.
    return p >= kSensitivityMin && p <= kSensitivityMax ? p : 100;
}

} // namespace

float lookSensitivity(const ProfileStore& profile) {
    return static_cast<float>(storedPercent(profile)) / 100.0f;
}

bool invertedLook(const ProfileStore& profile) {
    return profile.getInt(kInvertLookKey) == 1;
}

void ControlSettings::step_(int by) {
    ProfileStore& profile = engine().profile();
    // Steps from the percentage in effect, not the raw stored number: with no key stored, one step
    // up gives 125. At 400 a step up stays at 400.
    int p = std::clamp(storedPercent(profile) + by, kSensitivityMin, kSensitivityMax);
    saveFor("the mouse sensitivity", SettingNotSaved, [&] { profile.setInt(kSensitivityKey, p); });
}

void ControlSettings::SensitivityUp() {
    step_(kSensitivityStep);
}
void ControlSettings::SensitivityDown() {
    step_(-kSensitivityStep);
}

void ControlSettings::InvertLook() {
    ProfileStore& profile = engine().profile();
    // A stored value other than 1 counts as not inverted, so the first toggle from it writes 1.
    const int inverted = invertedLook(profile) ? 0 : 1;
    saveFor("the inverted look", SettingNotSaved,
            [&] { profile.setInt(kInvertLookKey, inverted); });
}

void ControlSettings::update() {
    const ProfileStore& profile = engine().profile();
    if (Text* t = sensitivityText.get()) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", storedPercent(profile));
        // The label is assigned only when its text differs, as this runs on every update.
        if (t->text != digits)
            t->text = digits;
    }
    if (Text* t = invertText.get()) {
        const char* word = invertedLook(profile) ? "on" : "off";
        if (t->text != word)
            t->text = word;
    }
}

void ControlSettings::describe(Describer<ControlSettings>& d) {
    d.field("sensitivityText", &ControlSettings::sensitivityText)
        .field("invertText", &ControlSettings::invertText)
        .field("SettingNotSaved", &ControlSettings::SettingNotSaved)
        .op("SensitivityUp", &ControlSettings::SensitivityUp)
        .op("SensitivityDown", &ControlSettings::SensitivityDown)
        .op("InvertLook", &ControlSettings::InvertLook);
}

} // namespace garrison
