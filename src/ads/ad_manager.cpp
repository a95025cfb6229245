#include "ads/ad_manager.h"

#include <string>

#include "platform/core/engine.h"

namespace garrison {

AdManager* AdManager::Instance() { return garrison::engine().findOne<AdManager>(); }

void AdManager::ShowSequence(int sequenceId) {
    engine().log("ShowSequence " + std::to_string(sequenceId));
}

void AdManager::describe(Describer<AdManager>& d) { d.op("ShowSequence", &AdManager::ShowSequence); }

} // namespace garrison
