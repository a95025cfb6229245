/*
 * Deactivates the referenced box once after a delay; the box is not destroyed.
 */
#include "level/health_drop.h"

#include "level/prop_diagnostics.h"
#include "platform/core/codecs.h"
#include "platform/core/object.h"
#include "platform/engine/engine.h"

namespace garrison {

void HealthDrop::start() {
    // "Com" is the name describe() gives hideBox(); the two must stay equal.
    invoke("Com", 10.0);
}

void HealthDrop::hideBox() {
    if (Object* box = healthBox.get())
        box->setActive(false);
    else
        logProblem(*this, "Boxx is empty; nothing to hide");
}

void HealthDrop::describe(Describer<HealthDrop>& d) {
    d.field("Boxx", &HealthDrop::healthBox).op("Com", &HealthDrop::hideBox);
}

} // namespace garrison
