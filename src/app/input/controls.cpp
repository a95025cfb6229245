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
constexpr Binding kBindings[] = {
    {key, SDLK_w, walkForward},
    {key, SDLK_UP, walkForward},
    {key, SDLK_s, walkBack},
    {key, SDLK_DOWN, walkBack},
    {key, SDLK_a, walkLeft},
    {key, SDLK_LEFT, walkLeft},
    {key, SDLK_d, walkRight},
    {key, SDLK_RIGHT, walkRight},
    {key, SDLK_SPACE, fire},
    {key, SDLK_r, reload},
    {key, SDLK_1, takeOwned, 1},
    {key, SDLK_2, takeOwned, 2},
    {key, SDLK_3, takeOwned, 3},
    {key, SDLK_4, takeOwned, 4},
    {key, SDLK_5, takeOwned, 5},
    {key, SDLK_6, takeOwned, 6},
    {key, SDLK_7, takeOwned, 7},
    {key, SDLK_8, takeOwned, 8},
    {key, SDLK_9, takeOwned, 9},
    {key, SDLK_h, useHealthPack},
    {key, SDLK_ESCAPE, back},
    {mouseButton, SDL_BUTTON_LEFT, fire},
    {mouseButton, SDL_BUTTON_RIGHT, fire},
    {wheel, -1, nextWeapon}, // towards the player
    {wheel, +1, previousWeapon},
    {controllerButton, SDL_CONTROLLER_BUTTON_X, reload},
    {controllerButton, SDL_CONTROLLER_BUTTON_Y, nextWeapon},
    {controllerButton, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, nextWeapon},
    {controllerButton, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, previousWeapon},
    {controllerButton, SDL_CONTROLLER_BUTTON_START, back},
    {controllerButton, SDL_CONTROLLER_BUTTON_A, pointerClick},
    {controllerAxis, SDL_CONTROLLER_AXIS_LEFTX, walkX},
    {controllerAxis, SDL_CONTROLLER_AXIS_LEFTY, walkY},
    {controllerAxis, SDL_CONTROLLER_AXIS_RIGHTX, lookX},
    {controllerAxis, SDL_CONTROLLER_AXIS_RIGHTY, lookY},
    {controllerAxis, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, fire},
    {finger, static_cast<int>(FingerArea::fireControl), fire},
    {finger, static_cast<int>(FingerArea::leftPart), walkStick},
    {finger, static_cast<int>(FingerArea::rightPart), lookFinger},
};
constexpr size_t kBindingCount = sizeof(kBindings) / sizeof(kBindings[0]);

// The binding of a device event, or kBindingCount when the table has none.
size_t bindingOf(Device device, int code) {
    for (size_t i = 0; i < kBindingCount; ++i)
        if (kBindings[i].device == device && kBindings[i].code == code)
            return i;
    return kBindingCount;
}

float stickAxis(Sint16 value) {
    float v = static_cast<float>(value) / 32767.0f;
    if (std::fabs(v) < kStickDeadZone)
        return 0.0f;
    // the travel past the dead zone, from 0 to 1
    return std::copysign((std::fabs(v) - kStickDeadZone) / (1.0f - kStickDeadZone), v);
}

// A click where the pointer is, as the mouse would make it.
void clickAtPointer() {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event click{};
        click.type = type;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        click.button.clicks = 1;
        click.button.x = x;
        click.button.y = y;
        SDL_PushEvent(&click);
    }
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

bool Controls::handle(const SDL_Event& ev, bool captured, int width, int height) {
    captured_ = captured;
    switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        size_t i = bindingOf(key, ev.key.keysym.sym);
        if (i == kBindingCount)
            return false;
        bool down = ev.type == SDL_KEYDOWN;
        bool pressed = down && !ev.key.repeat;
        if (kBindings[i].control == back)
            return pressed;
        hold_(i, down);
        if (pressed)
            press_(kBindings[i]);
        return false;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // uncaptured, the mouse is the interface's; a finger's copy as a mouse press is the
        // finger's (below), not a shot
        if (!captured || ev.button.which == SDL_TOUCH_MOUSEID)
            return false;
        size_t i = bindingOf(mouseButton, ev.button.button);
        if (i == kBindingCount)
            return false;
        bool down = ev.type == SDL_MOUSEBUTTONDOWN;
        hold_(i, down);
        if (down)
            press_(kBindings[i]);
        return false;
    }
    case SDL_MOUSEMOTION:
        if (captured && ev.motion.which != SDL_TOUCH_MOUSEID)
            mouseLook_ +=
                glm::vec2(static_cast<float>(ev.motion.xrel), static_cast<float>(ev.motion.yrel));
        return false;
    case SDL_MOUSEWHEEL: {
        if (!captured || ev.wheel.y == 0)
            return false;
        int y = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
        if (size_t i = bindingOf(wheel, y < 0 ? -1 : 1); i < kBindingCount)
            press_(kBindings[i]);
        return false;
    }
    case SDL_CONTROLLERAXISMOTION: {
        size_t i = bindingOf(controllerAxis, ev.caxis.axis);
        if (i == kBindingCount)
            return false;
        switch (kBindings[i].control) {
        case walkX:
            leftStick_.x = stickAxis(ev.caxis.value);
            break;
        case walkY:
            leftStick_.y = stickAxis(ev.caxis.value);
            break;
        case lookX:
            rightStick_.x = stickAxis(ev.caxis.value);
            break;
        case lookY:
            rightStick_.y = stickAxis(ev.caxis.value);
            break;
        default: {
            // a trigger: a button once past half its travel
            bool down = ev.caxis.value > kTriggerDown;
            if (down && !down_[i])
                press_(kBindings[i]);
            hold_(i, down);
            break;
        }
        }
        return false;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        size_t i = bindingOf(controllerButton, ev.cbutton.button);
        if (i == kBindingCount)
            return false;
        bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
        if (kBindings[i].control == back)
            return down;
        if (kBindings[i].control == pointerClick) {
            if (down && !captured)
                clickAtPointer();
            return false;
        }
        if (down && !down_[i])
            press_(kBindings[i]);
        hold_(i, down);
        return false;
    }
    case SDL_FINGERDOWN: {
        if (!captured)
            return false;
        glm::vec2 at(ev.tfinger.x * static_cast<float>(width),
                     ev.tfinger.y * static_cast<float>(height));
        FingerArea area = under ? under(at) : FingerArea::nothing;
        if (area == FingerArea::nothing)
            area = ev.tfinger.x < kTouchStickPart ? FingerArea::leftPart : FingerArea::rightPart;
        size_t i = bindingOf(finger, static_cast<int>(area));
        if (i == kBindingCount)
            return false; // another control's: its click is the whole of it
        switch (kBindings[i].control) {
        case fire:
            // held, not pressed: the control's own click fires its round when the finger lifts
            if (!down_[i]) {
                hold_(i, true);
                fireFingerId_ = ev.tfinger.fingerId;
            }
            break;
        case walkStick:
            if (!stickDown_) {
                stickDown_ = true;
                stickFinger_ = ev.tfinger.fingerId;
                stickOrigin_ = stickAt_ = at;
            }
            break;
        case lookFinger:
            if (!lookDown_) {
                lookDown_ = true;
                lookFinger_ = ev.tfinger.fingerId;
            }
            break;
        default:
            break;
        }
        return false;
    }
    case SDL_FINGERMOTION:
        if (stickDown_ && ev.tfinger.fingerId == stickFinger_)
            stickAt_ = glm::vec2(ev.tfinger.x * static_cast<float>(width),
                                 ev.tfinger.y * static_cast<float>(height));
        else if (lookDown_ && ev.tfinger.fingerId == lookFinger_)
            fingerLook_ += glm::vec2(ev.tfinger.dx * static_cast<float>(width),
                                     ev.tfinger.dy * static_cast<float>(height));
        return false;
    case SDL_FINGERUP: {
        size_t fireFinger = bindingOf(finger, static_cast<int>(FingerArea::fireControl));
        if (down_[fireFinger] && ev.tfinger.fingerId == fireFingerId_)
            hold_(fireFinger, false);
        if (stickDown_ && ev.tfinger.fingerId == stickFinger_)
            stickDown_ = false;
        if (lookDown_ && ev.tfinger.fingerId == lookFinger_)
            lookDown_ = false;
        return false;
    }
    default:
        return false;
    }
}

void Controls::steerPointer(SDL_Window* window, double seconds) {
    if (captured_ || leftStick_ == glm::vec2(0.0f) || !window)
        return;
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetMouseState(&x, &y);
    // across the window's width in about a second at full tilt
    float speed = static_cast<float>(std::max(w, h)) * static_cast<float>(seconds);
    int nx =
        std::clamp(x + static_cast<int>(std::lround(leftStick_.x * speed)), 0, std::max(0, w - 1));
    int ny =
        std::clamp(y + static_cast<int>(std::lround(leftStick_.y * speed)), 0, std::max(0, h - 1));
    if (nx != x || ny != y)
        SDL_WarpMouseInWindow(window, nx, ny);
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
