/*
 * Schedules Com for 10 seconds after start; Com then deactivates the object in Boxx, or logs that
 * there is none.
 */
#include "level/drophealth.h"

#include "level/prop_diagnostics.h"
#include "platform/core/codecs.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"

namespace garrison {

void drophealth::start() {
    // The string is the name under which describe registers Com, so rename both together.
    invoke("Com", 10.0);
}

void drophealth::Com() {
    if (Object* box = Boxx.get())
        box->setActive(false);
    else
        logProblem(*this, "Boxx is empty; nothing to hide");
}

void drophealth::describe(Describer<drophealth>& d) {
    d.field("Boxx", &drophealth::Boxx).op("Com", &drophealth::Com);
}

} // namespace garrison
