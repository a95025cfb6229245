#pragma once
#include "platform/core/component.h"

namespace garrison {

// The advert sequencer: one per run, reachable through Instance().
class AdManager : public Component {
public:
    static AdManager* Instance();
    void ShowSequence(int sequenceId);
    static void describe(Describer<AdManager>& d);
};

} // namespace garrison
