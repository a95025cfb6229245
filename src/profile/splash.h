#pragma once
#include "platform/core/component.h"

namespace garrison {

// The launch screen: opens the main menu (build index 1) two seconds of game time after it
// first becomes active.
class Splash : public Component {
public:
    void start() override;
    static void describe(Describer<Splash>& d);

private:
    void PlayScene();
};

} // namespace garrison
