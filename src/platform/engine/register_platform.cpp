/*
 * Binds the type names to the platform's component classes in the registry it is given, then lets
 * the kit add its own and hooks up the settings section for the simulated services.
 */
#include "platform/engine/register_platform.h"

#include "platform/audio/audio.h"
#include "platform/clients/services.h"
#include "platform/core/codecs.h"
#include "platform/fx/fx.h"
#include "platform/fx/model.h"
#include "platform/kit/kit.h"
#include "platform/physics/collider.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui.h"

namespace garrison {

void registerPlatform(Registry& r) {
    r.add<Text>("Text");
    r.add<Slider>("Slider");
    r.add<Rect>("Rect");
    r.add<Button>("Button");
    r.add<ShowOnClick>("ShowOnClick");
    r.add<TouchControls>("TouchControls");
    r.add<Layout>("Layout");
    r.add<AudioSource>("AudioSource");
    r.add<ShowSounds>("ShowSounds");
    r.add<ClickSound>("ClickSound");
    r.add<RiseSound>("RiseSound");
    r.add<Light>("Light");
    r.add<ParticleSystem>("ParticleSystem");
    r.add<Model>("Model");
    r.add<Collider>("Collider");
    r.add<Rigidbody>("Rigidbody");
    registerKit(r);
    // The callback only passes the settings and their file name to ServiceSettings::from, whose
    // result is dropped here.
    r.settingsSection("simulatedServices", [](const Json& settings, const std::string& file) {
        ServiceSettings::from(settings, file);
    });
}

} // namespace garrison
