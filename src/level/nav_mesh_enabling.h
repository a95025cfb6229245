#pragma once
// Shows `ZombieIdle` for the first 30 seconds after its first activation, then `ZombieNFCP`
// for good.
#include "platform/core/component.h"

namespace garrison {

class NavMeshEnabling : public Component {
public:
    ObjectRef ZombieIdle;
    ObjectRef ZombieNFCP;

    void start() override;
    static void describe(Describer<NavMeshEnabling>& d);

private:
    void Com();
    void show(ObjectRef& ref, bool on, const char* name);
};

} // namespace garrison
