#include "level/lightning.h"

#include "level/prop_diagnostics.h"
#include "platform/core/codecs.h"
#include "platform/core/object.h"
#include "platform/engine/engine.h"
#include "platform/fx/fx.h"

namespace garrison {

void Lightning::onDisable() {
    // Hiding the object (a stage switch) drops a running cycle before it reopens the gate;
    // without this the lightning would never come back, and a flash cut short would leave the
    // light on. The dropped cycle ends here, as it is dropped, so a gate the scene or the console
    // closes afterwards stays closed when the object is shown again. Disabling only the
    // component keeps the cycle running, and it reopens the gate itself.
    if (inCycle_ && !object().shown()) {
        inCycle_ = false;
        canFlicker = true;
        if (auto* light = object().get<Light>())
            light->setEnabled(false);
    }
}

void Lightning::update() {
    startRoutine(Flicker());
}

Routine Lightning::Flicker() {
    if (!canFlicker)
        co_return;
    Light* light = object().get<Light>();
    if (!light) {
        if (!toldNoLight_) {
            toldNoLight_ = true;
            logProblem(*this, "no Light on its object; no lightning");
        }
        co_return;
    }
    canFlicker = false;
    inCycle_ = true;
    light->setEnabled(true);
    co_await wait(engine().random().range(0.1f, 0.4f));
    if (auto* l = object().get<Light>())
        l->setEnabled(false);
    co_await wait(engine().random().range(0.1f, 5.0f));
    canFlicker = true;
    inCycle_ = false;
}

void Lightning::describe(Describer<Lightning>& d) {
    d.hidden("canflicker", &Lightning::canFlicker);
}

} // namespace garrison
