#pragma once
// Shows `zombieIdle` for the first 30 seconds after its first activation, then `zombieAfterIdle`
// for good.
#include "platform/core/component.h"

namespace garrison {

class NavMeshEnabling : public Component {
public:
    ObjectRef zombieIdle;
    ObjectRef zombieAfterIdle;

    void start() override;
    static void describe(Describer<NavMeshEnabling>& d);

private:
    void Com();
    void show(ObjectRef& ref, bool on, const char* name);
};

} // namespace garrison
