#pragma once
// A dropped health box: hidden 10 seconds of game time after its first activation.
#include "platform/core/component.h"

namespace garrison {

class drophealth : public Component {
public:
    ObjectRef Boxx;

    void start() override;
    static void describe(Describer<drophealth>& d);

private:
    void Com();
};

} // namespace garrison
