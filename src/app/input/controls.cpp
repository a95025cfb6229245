#include "app/input/controls.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "profile/control_settings.h"

namespace garrison {

namespace {

using enum Device;
using enum Control;

// Every device event the window reads, and what it asks for. docs/desktop.md shows this table.
constexpr int k(DeviceKey key) {
    return static_cast<int>(key);
}
constexpr int k(MouseButton b) {
    return static_cast<int>(b);
}
constexpr int k(PadButton b) {
    return static_cast<int>(b);
}
constexpr int k(PadAxis a) {
    return static_cast<int>(a);
}
constexpr int k(FingerArea a) {
    return static_cast<int>(a);
}

constexpr Binding kBindings[] = {
    {key, k(DeviceKey::w), walkForward},
    {key, k(DeviceKey::up), walkForward},
    {key, k(DeviceKey::s), walkBack},
    {key, k(DeviceKey::down), walkBack},
    {key, k(DeviceKey::a), walkLeft},
    {key, k(DeviceKey::left), walkLeft},
    {key, k(DeviceKey::d), walkRight},
    {key, k(DeviceKey::right), walkRight},
    {key, k(DeviceKey::space), fire},
    {key, k(DeviceKey::r), reload},
    {key, k(DeviceKey::digit1), takeOwned, 1},
    {key, k(DeviceKey::digit2), takeOwned, 2},
    {key, k(DeviceKey::digit3), takeOwned, 3},
    {key, k(DeviceKey::digit4), takeOwned, 4},
    {key, k(DeviceKey::digit5), takeOwned, 5},
    {key, k(DeviceKey::digit6), takeOwned, 6},
    {key, k(DeviceKey::digit7), takeOwned, 7},
    {key, k(DeviceKey::digit8), takeOwned, 8},
    {key, k(DeviceKey::digit9), takeOwned, 9},
    {key, k(DeviceKey::h), useHealthPack},
    {key, k(DeviceKey::escape), back},
    {mouseButton, k(MouseButton::left), fire},
    {mouseButton, k(MouseButton::right), fire},
    {wheel, -1, nextWeapon}, // towards the player
    {wheel, +1, previousWeapon},
    {controllerButton, k(PadButton::x), reload},
    {controllerButton, k(PadButton::y), nextWeapon},
    {controllerButton, k(PadButton::rightShoulder), nextWeapon},
    {controllerButton, k(PadButton::leftShoulder), previousWeapon},
    {controllerButton, k(PadButton::start), back},
    {controllerButton, k(PadButton::a), pointerClick},
    {controllerAxis, k(PadAxis::leftX), walkX},
    {controllerAxis, k(PadAxis::leftY), walkY},
    {controllerAxis, k(PadAxis::rightX), lookX},
    {controllerAxis, k(PadAxis::rightY), lookY},
    {controllerAxis, k(PadAxis::rightTrigger), fire},
    {finger, k(FingerArea::fireControl), fire},
    {finger, k(FingerArea::leftPart), walkStick},
    {finger, k(FingerArea::rightPart), lookFinger},
};
constexpr size_t kBindingCount = sizeof(kBindings) / sizeof(kBindings[0]);

// The binding of a device event, or kBindingCount when the table has none.
size_t bindingOf(Device device, int code) {
    for (size_t i = 0; i < kBindingCount; ++i)
        if (kBindings[i].device == device && kBindings[i].code == code)
            return i;
    return kBindingCount;
}

float stickAxis(float value) {
    float v = std::clamp(value, -1.0f, 1.0f);
    if (std::fabs(v) < kStickDeadZone)
        return 0.0f;
    // the travel past the dead zone, from 0 to 1
    return std::copysign((std::fabs(v) - kStickDeadZone) / (1.0f - kStickDeadZone), v);
}

} // namespace

static_assert(kBindingCount <= 64, "Controls keeps one held flag per binding");

void Controls::press_(const Binding& b) {
    switch (b.control) {
    case fire:
        firePressed_ = true;
        break;
    case reload:
        reload_ = true;
        break;
    case takeOwned:
        takeOwned_ = b.value;
        break;
    case nextWeapon:
        ++weaponSteps_;
        break;
    case previousWeapon:
        --weaponSteps_;
        break;
    case useHealthPack:
        heal_ = true;
        break;
    default:
        break;
    }
}

void Controls::hold_(size_t binding, bool down) {
    if (binding < kBindingCount)
        down_[binding] = down;
}

bool Controls::held_(Control c) const {
    for (size_t i = 0; i < kBindingCount; ++i)
        if (down_[i] && kBindings[i].control == c)
            return true;
    return false;
}

bool Controls::fireHeld() const {
    return held_(fire);
}

bool Controls::handle(const DeviceEvent& ev, bool captured, int width, int /*height*/) {
    using Type = DeviceEvent::Type;
    captured_ = captured;
    // a stick at rest still reports its noise, and a window reports a pointer that did not move
    // (it appeared under the pointer, the capture began): only a push past the dead zone and a
    // motion that moved are the player's
    InputDevice kind = kindOf(ev);
    bool moved = ev.type != Type::mouseMotion || ev.by != glm::vec2(0.0f);
    if (kind != InputDevice::none && moved &&
        (ev.type != Type::padAxis || std::fabs(ev.axisValue) > kStickDeadZone)) {
        lastDevice_ = kind;
        deviceSpoke_ = true;
    }
    switch (ev.type) {
    case Type::keyDown:
    case Type::keyUp: {
        size_t i = bindingOf(key, k(ev.key));
        if (i == kBindingCount)
            return false;
        bool down = ev.type == Type::keyDown;
        bool pressed = down && !ev.repeat;
        if (kBindings[i].control == back)
            return pressed;
        hold_(i, down);
        if (pressed)
            press_(kBindings[i]);
        return false;
    }
    case Type::mouseDown:
    case Type::mouseUp: {
        // uncaptured, the mouse is the interface's; a finger's copy as a mouse press is the
        // finger's (below), not a shot
        if (!captured || ev.fromTouch)
            return false;
        size_t i = bindingOf(mouseButton, k(ev.button));
        if (i == kBindingCount)
            return false;
        bool down = ev.type == Type::mouseDown;
        hold_(i, down);
        if (down)
            press_(kBindings[i]);
        return false;
    }
    case Type::mouseMotion:
        if (captured && !ev.fromTouch)
            mouseLook_ += ev.by;
        return false;
    case Type::wheel: {
        if (!captured || ev.wheel == 0)
            return false;
        if (size_t i = bindingOf(wheel, ev.wheel < 0 ? -1 : 1); i < kBindingCount)
            press_(kBindings[i]);
        return false;
    }
    case Type::padAxis: {
        size_t i = bindingOf(controllerAxis, k(ev.padAxis));
        if (i == kBindingCount)
            return false;
        switch (kBindings[i].control) {
        case walkX:
            leftStick_.x = stickAxis(ev.axisValue);
            break;
        case walkY:
            leftStick_.y = stickAxis(ev.axisValue);
            break;
        case lookX:
            rightStick_.x = stickAxis(ev.axisValue);
            break;
        case lookY:
            rightStick_.y = stickAxis(ev.axisValue);
            break;
        default: {
            // a trigger: a button once past half its travel
            bool down = ev.axisValue > kTriggerDown;
            if (down && !down_[i])
                press_(kBindings[i]);
            hold_(i, down);
            break;
        }
        }
        return false;
    }
    case Type::padButtonDown:
    case Type::padButtonUp: {
        size_t i = bindingOf(controllerButton, k(ev.padButton));
        if (i == kBindingCount)
            return false;
        bool down = ev.type == Type::padButtonDown;
        if (kBindings[i].control == back)
            return down;
        if (kBindings[i].control == pointerClick) {
            if (down && !captured && click)
                click();
            return false;
        }
        if (down && !down_[i])
            press_(kBindings[i]);
        hold_(i, down);
        return false;
    }
    case Type::fingerDown: {
        if (!captured)
            return false;
        glm::vec2 at = ev.at;
        FingerArea area = under ? under(at) : FingerArea::nothing;
        if (area == FingerArea::nothing)
            area = at.x < kTouchStickPart * static_cast<float>(width) ? FingerArea::leftPart
                                                                      : FingerArea::rightPart;
        size_t i = bindingOf(finger, k(area));
        if (i == kBindingCount)
            return false; // another control's: its click is the whole of it
        switch (kBindings[i].control) {
        case fire:
            // a trigger pulled, by whichever finger: the first round now, held while it stays
            // (the front ends keep the first finger's mouse copy from clicking it as well, and
            // a second finger makes no mouse copy at all)
            if (!down_[i]) {
                hold_(i, true);
                press_(kBindings[i]);
                fireFingerId_ = ev.finger;
            }
            break;
        case walkStick:
            if (!stickDown_) {
                stickDown_ = true;
                stickFinger_ = ev.finger;
                stickOrigin_ = stickAt_ = at;
            }
            break;
        case lookFinger:
            if (!lookDown_) {
                lookDown_ = true;
                lookFinger_ = ev.finger;
            }
            break;
        default:
            break;
        }
        return false;
    }
    case Type::fingerMove:
        if (stickDown_ && ev.finger == stickFinger_)
            stickAt_ = ev.at;
        else if (lookDown_ && ev.finger == lookFinger_)
            fingerLook_ += ev.by;
        return false;
    case Type::fingerUp: {
        size_t fireFinger = bindingOf(finger, k(FingerArea::fireControl));
        if (down_[fireFinger] && ev.finger == fireFingerId_)
            hold_(fireFinger, false);
        if (stickDown_ && ev.finger == stickFinger_)
            stickDown_ = false;
        if (lookDown_ && ev.finger == lookFinger_)
            lookDown_ = false;
        return false;
    }
    default:
        return false;
    }
}

std::optional<glm::ivec2> Controls::steerPointer(glm::ivec2 pointer, glm::ivec2 window,
                                                 double seconds) const {
    if (captured_ || leftStick_ == glm::vec2(0.0f))
        return std::nullopt;
    int w = window.x, h = window.y;
    // across the window's width in about a second at full tilt
    float speed = static_cast<float>(std::max(w, h)) * static_cast<float>(seconds);
    int nx = std::clamp(pointer.x + static_cast<int>(std::lround(leftStick_.x * speed)), 0,
                        std::max(0, w - 1));
    int ny = std::clamp(pointer.y + static_cast<int>(std::lround(leftStick_.y * speed)), 0,
                        std::max(0, h - 1));
    if (nx == pointer.x && ny == pointer.y)
        return std::nullopt;
    return glm::ivec2(nx, ny);
}

void Controls::release() {
    firePressed_ = reload_ = heal_ = false;
    takeOwned_ = weaponSteps_ = 0;
    down_ = {};
    leftStick_ = rightStick_ = glm::vec2(0.0f);
    stickDown_ = lookDown_ = false;
    mouseLook_ = fingerLook_ = glm::vec2(0.0f);
}

void Controls::fill(InputFrame& next, const ProfileStore& profile, double seconds, int height,
                    bool captured) {
    float s = lookSensitivity(profile);
    glm::vec2 turn = mouseLook_ * (kMouseLookScale * s) + fingerLook_ * s +
                     rightStick_ * (kStickLookRate * s * static_cast<float>(seconds));
    mouseLook_ = fingerLook_ = glm::vec2(0.0f);
    // the kit's finger has y up the screen: moving the mouse up looks up, unless inverted
    turn.y = invertedLook(profile) ? turn.y : -turn.y;
    PlayerActions& asked = next.actions;
    if (captured) {
        asked.look += turn;
    } else if (turn != glm::vec2(0.0f) && next.touches.empty()) {
        // outside the level the right stick drags the view as a finger would, unless a real
        // finger on the screen already speaks for this frame
        Touch t;
        t.phase = Touch::Phase::Moved;
        t.position = {0.0f, static_cast<float>(height) * 0.5f};
        t.deltaPosition = turn;
        next.touches.push_back(t);
    }

    if (deviceSpoke_)
        next.lastDevice = lastDevice_;
    deviceSpoke_ = false;

    asked.firePressed = asked.firePressed || firePressed_;
    asked.reload = asked.reload || reload_;
    asked.useHealthPack = asked.useHealthPack || heal_;
    if (takeOwned_ > 0)
        asked.takeOwned = takeOwned_;
    asked.weaponSteps += weaponSteps_;
    firePressed_ = reload_ = heal_ = false;
    takeOwned_ = weaponSteps_ = 0;

    // held state only when it changes, so whatever else holds an action keeps holding it
    glm::vec2 walk = walk_();
    if (walk != sentWalk_)
        asked.move = sentWalk_ = walk;
    bool firing = fireHeld();
    if (firing != sentFire_)
        asked.fireHeld = sentFire_ = firing;
}

glm::vec2 Controls::walk_() const {
    glm::vec2 w(static_cast<float>((held_(walkRight) ? 1 : 0) - (held_(walkLeft) ? 1 : 0)),
                static_cast<float>((held_(walkForward) ? 1 : 0) - (held_(walkBack) ? 1 : 0)));
    w += glm::vec2(leftStick_.x, -leftStick_.y);
    if (stickDown_) {
        glm::vec2 d = (stickAt_ - stickOrigin_) / kTouchStickRadius;
        w += glm::vec2(d.x, -d.y);
    }
    float n = glm::length(w);
    return n > 1.0f ? w / n : w; // the kit never walks faster, however many inputs push
}

} // namespace garrison
