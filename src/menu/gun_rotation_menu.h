#pragma once
// Turns a garage gun model about the world's vertical axis while the pointer drags it.
#include "platform/core/component.h"

namespace garrison {

class GunRotationMenu : public Component {
public:
    void onPointerDrag() override;
    static void describe(Describer<GunRotationMenu>& d);

private:
    float rotateSpeed = 1000;
};

} // namespace garrison
