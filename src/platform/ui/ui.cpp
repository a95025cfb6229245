#include "platform/ui/ui.h"

#include "platform/audio/audio.h"
#include "platform/core/codecs.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/echo.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace garrison {

void Text::describe(Describer<Text>& d) {
    d.field("text", &Text::text);
}

void Slider::setValue(float v) {
    // The two ends may come in either order, because std::clamp is undefined when its low bound is
    // above the high one: with minValue 10 and maxValue 0, setting 12 gives 10.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    value = std::clamp(v, lo, hi);
}

void Slider::describe(Describer<Slider>& d) {
    d.field("value", &Slider::value)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("interactable", &Slider::interactable);
}

void Rect::describe(Describer<Rect>& d) {
    d.field("width", &Rect::width).field("height", &Rect::height);
}

bool OpBinding::matches(std::string_view op) const {
    if (empty())
        return false;
    if (op == opName)
        return true;
    return op.size() == typeName.size() + 1 + opName.size() &&
           op.substr(0, typeName.size()) == typeName && op[typeName.size()] == '.' &&
           op.substr(typeName.size() + 1) == opName;
}

void Codec<OpBinding>::read(OpBinding& v, const Json& j, const Resolver&) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v = OpBinding{};
        return;
    }
    if (!j.is_string())
        throw ValueError("", "expected \"Type.Operation\", got " + describeJson(j));
    std::string s = j.get<std::string>();
    auto dot = s.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == s.size())
        throw ValueError("", "expected \"Type.Operation\", got \"" + echo(s) + "\"");
    std::string type = s.substr(0, dot), op = s.substr(dot + 1);
    const TypeInfo* t = Registry::global().find(type);
    if (!t)
        throw ValueError("", "unknown component type \"" + echo(type) + "\"");
    const OpInfo* o = t->op(op);
    if (!o)
        throw ValueError("", "unknown operation \"" + echo(op) + "\" of " + echo(type));
    if (o->arity != 0)
        throw ValueError("", "operation " + s + " takes arguments: a control cannot call it");
    v = OpBinding{type, op};
}

Json Codec<OpBinding>::json(const OpBinding& v) {
    return v.text();
}

void Button::onClicked() {
    if (!interactable)
        return;
    if (ClickSound* c = ClickSound::active())
        playSound(c->sound);
    if (onClick.empty())
        return;
    World& e = world();
    const TypeInfo* type = Registry::global().find(onClick.typeName);
    if (!type)
        return;
    // the component the control is wired to: one on a shown object first, else any
    Component* target = e.findOne(*type, true);
    if (!target)
        target = e.findOne(*type, false);
    if (!target) {
        e.log("click on " + object().name() + ": no " + onClick.typeName + " in the loaded scenes");
        return;
    }
    struct NoRefs : Resolver {
        Object* resolve(std::string_view) const override { return nullptr; }
    } none;
    type->op(onClick.opName)->call(target, {}, none);
}

void ShowOnClick::onClicked() {
    for (const ObjectRef& ref : show)
        if (Object* o = ref.get())
            o->setActive(true);
}

void ShowOnClick::describe(Describer<ShowOnClick>& d) {
    d.field("show", &ShowOnClick::show);
}

void TouchControls::onEnable() {
    follow(world().input().lastDevice());
}

void TouchControls::follow(InputDevice last) {
    bool touch = last == InputDevice::finger;
    // by index: showing a child runs its steps, which may change the tree
    for (size_t i = 0; i < object().children().size(); ++i) {
        Object* c = object().children()[i];
        if (c->activeSelf() != touch)
            c->setActive(touch);
    }
}

void followLastDevice(World& world, const InputFrame& in) {
    // by index: a child shown here may make components of any type
    const std::vector<Component*>& all = world.all(*typeInfoOf<TouchControls>());
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i]->isActiveAndEnabled())
            static_cast<TouchControls*>(all[i])->follow(in.lastDevice);
}

void TouchControls::describe(Describer<TouchControls>&) {}

namespace {
// A click reaches every component of the object, as a finger or the mouse would, as the control
// was when clicked: an operation that hides it (an OK closing its panel) does not take the click
// from its other parts.
void clickObject(Object& o) {
    uint64_t live = 0;
    const size_t count = std::min<size_t>(o.components().size(), 64);
    for (size_t i = 0; i < count; ++i)
        if (o.components()[i]->isActiveAndEnabled())
            live |= uint64_t{1} << i;
    for (size_t i = 0; i < count && i < o.components().size(); ++i)
        if (live >> i & 1)
            o.components()[i]->onClicked();
}
} // namespace

void dispatchClicks(World& world, const InputFrame& in) {
    for (auto& tap : in.taps) {
        Object* o = tap.get();
        if (!o || !o->shown())
            continue;
        clickObject(*o);
    }
    // "press OP": the first shown control bound to that operation is clicked, the whole control
    // as a tap clicks it, so a script sees what the window's click does
    if (!in.pressedOps.empty())
        if (const TypeInfo* buttonType = typeInfoOf<Button>())
            for (const std::string& op : in.pressedOps) {
                const auto& buttons = world.all(*buttonType);
                for (size_t i = 0; i < buttons.size(); ++i) {
                    auto* b = static_cast<Button*>(buttons[i]);
                    if (b->isActiveAndEnabled() && b->onClick.matches(op)) {
                        clickObject(b->object());
                        break;
                    }
                }
            }
    // a slider the player moved: its value at that share of its range
    for (const SliderMove& move : in.slides) {
        Object* o = move.slider.get();
        Slider* s = o && o->shown() ? o->get<Slider>() : nullptr;
        if (s && s->interactable && s->isActiveAndEnabled())
            s->setValue(s->minValue +
                        (s->maxValue - s->minValue) * std::clamp(move.share, 0.0f, 1.0f));
    }
    if (Object* o = in.dragged.get(); o && o->shown())
        for (size_t i = 0; i < o->components().size(); ++i) {
            Component& c = *o->components()[i];
            if (c.isActiveAndEnabled())
                c.onPointerDrag();
        }
}

void Button::describe(Describer<Button>& d) {
    d.field("onClick", &Button::onClick).field("interactable", &Button::interactable);
}

void ClickSound::onEnable() {
    active_ = this;
}

void ClickSound::onDisable() {
    if (active_ == this)
        active_ = nullptr;
}

void ClickSound::describe(Describer<ClickSound>& d) {
    d.field("sound", &ClickSound::sound);
}

namespace {
// The label's digits as one number, or -1 when it has none (or too many to be a count).
long long digitsOf(const Text* t) {
    if (!t)
        return -1;
    long long n = 0;
    int digits = 0;
    for (char c : t->text)
        if (c >= '0' && c <= '9') {
            if (++digits > 15)
                return -1;
            n = n * 10 + (c - '0');
        }
    return digits ? n : -1;
}
} // namespace

void RiseSound::start() {
    last_ = digitsOf(label.get());
}

void RiseSound::update() {
    long long now = digitsOf(label.get());
    if (now > last_ && last_ >= 0)
        playSound(sound);
    last_ = now;
}

void RiseSound::describe(Describer<RiseSound>& d) {
    d.field("label", &RiseSound::label).field("sound", &RiseSound::sound);
}

} // namespace garrison
