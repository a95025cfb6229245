#pragma once
// Scene-file type "drophealth".
// A dropped health box: hidden 10 seconds of game time after its first activation.
#include "platform/core/component.h"

namespace garrison {

class HealthDrop : public Component {
public:
    ObjectRef healthBox;

    void start() override;
    static void describe(Describer<HealthDrop>& d);

private:
    void hideBox();
};

} // namespace garrison
