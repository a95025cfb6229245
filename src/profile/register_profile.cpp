/*
 * Hands the registry the profile area's three component types under the names "Splash",
 * "ControlSettings" and "SoundSettings".
 */
#include "profile/register_profile.h"

#include "platform/core/codecs.h"
#include "profile/control_settings.h"
#include "profile/sound_settings.h"
#include "profile/splash.h"

namespace garrison {

void registerProfileArea(Registry& r) {
    r.add<Splash>("Splash");
    r.add<ControlSettings>("ControlSettings");
    r.add<SoundSettings>("SoundSettings");
}

} // namespace garrison
