#include "profile/register_profile.h"

#include "profile/splash.h"

namespace garrison {

void registerProfileArea(Registry& r) { r.add<Splash>("Splash"); }

} // namespace garrison
