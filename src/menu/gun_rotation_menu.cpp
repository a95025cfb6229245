#include "menu/gun_rotation_menu.h"

#include "platform/core/codecs.h"
#include "platform/core/object.h"
#include "platform/engine/engine.h"

namespace garrison {

void GunRotationMenu::onPointerDrag() {
    const float h = engine().input().axis("Mouse X");
    // The product is taken as degrees: one unit of h at the default speed is 17.453292 degrees.
    object().rotateAround({0.0, 1.0, 0.0}, -(h * rotateSpeed * 0.017453292f));
}

void GunRotationMenu::describe(Describer<GunRotationMenu>& d) {
    d.hidden("rotatespeed", &GunRotationMenu::rotateSpeed);
}

} // namespace garrison
