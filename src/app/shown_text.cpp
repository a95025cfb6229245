/*
 * Works out the words an element shows. The value comes from the weapon in hand when the layout
 * asks for it, else from the element's Text, else from its Slider; formatLabel then sets it into
 * the layout's format.
 */
#include "app/shown_text.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/kit/kit.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui.h"

namespace garrison {

namespace {

RackWeapon* weaponInHand(Engine& engine) {
    const TypeInfo* rackType = typeInfoOf<WeaponRack>();
    auto* rack = rackType ? static_cast<WeaponRack*>(engine.findOne(*rackType, false)) : nullptr;
    return rack ? rack->current() : nullptr;
}

} // namespace

bool shownText(Engine& engine, const Object& o, char* out, std::size_t size) {
    if (size == 0)
        return false;
    out[0] = '\0';
    const Layout* layout = o.get<Layout>();
    // Static, so the reference below has something lasting to bind to and no string is built per
    // call.
    static const std::string kNoFormat;
    const std::string& format = layout ? layout->format : kNoFormat;
    char value[160];
    const Layout::Shows shows = layout ? layout->shows : Layout::Shows::self;
    // A weapon fact comes before the element's own Text; with no weapon, `out` stays empty.
    if (shows == Layout::Shows::weaponName || shows == Layout::Shows::weaponAmmo) {
        RackWeapon* w = weaponInHand(engine);
        if (!w)
            return false;
        if (shows == Layout::Shows::weaponAmmo) {
            std::snprintf(value, sizeof value, "%d / %d", w->magazine, w->ammo);
        } else {
            const Text* name = w->object().get<Text>();
            std::snprintf(value, sizeof value, "%s",
                          name ? name->text.c_str() : w->object().name().c_str());
        }
    } else if (const Text* t = o.get<Text>()) {
        std::snprintf(value, sizeof value, "%s", t->text.c_str());
    } else if (const Slider* s = o.get<Slider>()) {
        float range = s->maxValue - s->minValue;
        // A value of 3 between 2 and 6 gives 25; an empty range gives 0 instead of a division by
        // zero.
        double percent = range != 0.0f ? 100.0 * (s->value - s->minValue) / range : 0.0;
        std::snprintf(value, sizeof value, "%d", static_cast<int>(std::lround(percent)));
    } else {
        return false;
    }
    formatLabel(format, value, out, size);
    return true;
}

std::string shownText(Engine& engine, const Object& o) {
    char out[512];
    // The result can be ignored: on false the buffer already holds an empty string.
    shownText(engine, o, out, sizeof out);
    return out;
}

} // namespace garrison
