/*
 * Turns SDL events into walking, looking, firing and weapon changes for the kit's player. `handle`
 * runs once per event and only records: held inputs as flags and positions, momentary presses as
 * latches, motion as sums. The game loop then drains that state in two places: `look` turns the
 * summed motion into one moving touch in the next input frame, and `act` runs inside the frame and
 * moves the player or works the weapon rack. `look` has to come after whatever else adds touches
 * to that frame, because it stands down when it finds one. While the mouse is not captured, the
 * left stick and A drive the window's cursor instead.
 */
#include "app/desktop/input/controls.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "profile/control_settings.h"
#include "platform/input/input.h"
#include "platform/kit/kit.h"

namespace garrison {

namespace {

// Rescales what lies beyond the dead zone, so movement starts from zero at its edge instead of
// jumping to 0.22. A stick at 0.61 gives (0.61 - 0.22) / 0.78 = 0.5; the sign is kept.
float stickAxis(Sint16 value) {
    float v = static_cast<float>(value) / 32767.0f;
    if (std::fabs(v) < kStickDeadZone)
        return 0.0f;
    // the travel past the dead zone, from 0 to 1
    return std::copysign((std::fabs(v) - kStickDeadZone) / (1.0f - kStickDeadZone), v);
}

} // namespace

bool Controls::handle(const SDL_Event& ev, bool captured, int width, int height) {
    // Kept for `steerPointer`, which gets no capture argument of its own.
    captured_ = captured;
    switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = ev.type == SDL_KEYDOWN;
        SDL_Keycode key = ev.key.keysym.sym;
        if (key == SDLK_w || key == SDLK_UP)
            forward_ = down;
        if (key == SDLK_s || key == SDLK_DOWN)
            back_ = down;
        if (key == SDLK_a || key == SDLK_LEFT)
            left_ = down;
        if (key == SDLK_d || key == SDLK_RIGHT)
            right_ = down;
        if (key == SDLK_SPACE) {
            // The latch outlives the key's release, so a tap that goes down and up between two
            // frames still fires once. Key repeats must not set it, or holding Space would fire a
            // weapon that is not automatic again and again.
            if (down && !ev.key.repeat)
                firePressed_ = true;
            fireKey_ = down;
        }
        if (down && !ev.key.repeat) {
            if (key == SDLK_r)
                reload_ = true;
            if (key >= SDLK_1 && key <= SDLK_9)
                takeOwned_ = static_cast<int>(key - SDLK_1) + 1;
        }
        return false;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // a finger's copy as a mouse press is the finger's (below), not a shot
        if (!captured || ev.button.which == SDL_TOUCH_MOUSEID)
            return false;
        if (ev.button.button == SDL_BUTTON_LEFT || ev.button.button == SDL_BUTTON_RIGHT) {
            bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            if (down)
                firePressed_ = true;
            fireButton_ = down;
        }
        return false;
    case SDL_MOUSEMOTION:
        // Several motion events can arrive in one frame; they add up until `look` takes the sum.
        if (captured && ev.motion.which != SDL_TOUCH_MOUSEID)
            mouseLook_ += glm::vec2(static_cast<float>(ev.motion.xrel), static_cast<float>(ev.motion.yrel));
        return false;
    case SDL_MOUSEWHEEL:
        if (captured && ev.wheel.y != 0) {
            // A flipped wheel reports the opposite sign, so it is turned back first. Each event
            // counts as one step whatever its size: y = -3 moves one weapon on, not three.
            int y = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
            weaponSteps_ += y < 0 ? 1 : -1; // towards the player: the next weapon
        }
        return false;
    case SDL_CONTROLLERAXISMOTION:
        switch (ev.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            leftStick_.x = stickAxis(ev.caxis.value);
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            leftStick_.y = stickAxis(ev.caxis.value);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            rightStick_.x = stickAxis(ev.caxis.value);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            rightStick_.y = stickAxis(ev.caxis.value);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
            // Axis events arrive for every small change, so only the crossing of about half travel
            // counts as a press: 12000 to 20000 latches a shot, 20000 to 25000 does not.
            bool down = ev.caxis.value > 16384;
            if (down && !fireTrigger_)
                firePressed_ = true;
            fireTrigger_ = down;
            break;
        }
        default:
            break;
        }
        return false;
    case SDL_CONTROLLERBUTTONDOWN:
        switch (ev.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_START:
            // Start is the one event that returns true; the window's loop deals with Escape in its
            // own key handling.
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            reload_ = true;
            break;
        case SDL_CONTROLLER_BUTTON_A:
            if (!captured) {
                // a click where the pointer is, as the mouse would make it
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                // The pair goes onto SDL's queue, so the window's event loop picks it up like any
                // mouse click.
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
            break;
        case SDL_CONTROLLER_BUTTON_Y:
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            ++weaponSteps_;
            break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            --weaponSteps_;
            break;
        default:
            break;
        }
        return false;
    case SDL_FINGERDOWN: {
        // SDL gives finger positions as fractions of the window; `under` and the virtual stick
        // work in points.
        glm::vec2 at(ev.tfinger.x * static_cast<float>(width), ev.tfinger.y * static_cast<float>(height));
        if (!captured)
            return false;
        Under on = under ? under(at) : Under::nothing;
        if (on == Under::fireControl && !fireFinger_) {
            // the control's own click fires the first round; holding keeps an automatic going
            fireFinger_ = true;
            fireFingerId_ = ev.tfinger.fingerId;
            // Holds back the first held round for 0.125 s, so it does not land together with the
            // click's own.
            cooldown_ = 1.0 / 8.0;
        } else if (on != Under::nothing) {
            // another control's: its click is the whole of it
        } else if (ev.tfinger.x < 0.4f && !stickDown_) {
            // The finger owns the stick by its id until it lifts, even if it slides past the 40%
            // line. Starting with both points equal means no walking until it moves.
            stickDown_ = true;
            stickFinger_ = ev.tfinger.fingerId;
            stickOrigin_ = stickAt_ = at;
        } else if (ev.tfinger.x >= 0.4f && !lookDown_) {
            lookDown_ = true;
            lookFinger_ = ev.tfinger.fingerId;
        }
        return false;
    }
    case SDL_FINGERMOTION:
        if (stickDown_ && ev.tfinger.fingerId == stickFinger_)
            stickAt_ = glm::vec2(ev.tfinger.x * static_cast<float>(width), ev.tfinger.y * static_cast<float>(height));
        else if (lookDown_ && ev.tfinger.fingerId == lookFinger_)
            fingerLook_ += glm::vec2(ev.tfinger.dx * static_cast<float>(width), ev.tfinger.dy * static_cast<float>(height));
        return false;
    case SDL_FINGERUP:
        if (fireFinger_ && ev.tfinger.fingerId == fireFingerId_)
            fireFinger_ = false;
        if (stickDown_ && ev.tfinger.fingerId == stickFinger_)
            stickDown_ = false;
        if (lookDown_ && ev.tfinger.fingerId == lookFinger_)
            lookDown_ = false;
        return false;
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
    // At 1280 points wide and 1/60 s, full tilt moves 21 points. The inner max keeps the clamp's
    // bounds in order for an empty window.
    int nx = std::clamp(x + static_cast<int>(std::lround(leftStick_.x * speed)), 0, std::max(0, w - 1));
    int ny = std::clamp(y + static_cast<int>(std::lround(leftStick_.y * speed)), 0, std::max(0, h - 1));
    if (nx != x || ny != y)
        SDL_WarpMouseInWindow(window, nx, ny);
}

// The finger ids can stay, since they count only while their flag is set: a finger still on the
// screen does nothing more until it goes down again.
void Controls::release() {
    firePressed_ = reload_ = false;
    takeOwned_ = weaponSteps_ = 0;
    forward_ = back_ = left_ = right_ = false;
    fireKey_ = fireButton_ = fireTrigger_ = fireFinger_ = false;
    leftStick_ = rightStick_ = glm::vec2(0.0f);
    stickDown_ = lookDown_ = false;
    mouseLook_ = fingerLook_ = glm::vec2(0.0f);
}

void Controls::look(InputFrame& next, const ProfileStore& profile, double seconds, int height) {
    float s = lookSensitivity(profile);
    // Mouse and finger motion are distances already, while the stick is a rate and needs the time.
    // At sensitivity 1, 10 mouse counts give 5 pixels and a full stick over 1/60 s gives 15.
    glm::vec2 turn = mouseLook_ * (kMouseLookScale * s) + fingerLook_ * s +
                     rightStick_ * (kStickLookRate * s * static_cast<float>(seconds));
    // Cleared before the early return, so motion from a frame with a real touch is dropped, not
    // added to a later one.
    mouseLook_ = fingerLook_ = glm::vec2(0.0f);
    if (turn == glm::vec2(0.0f) || !next.touches.empty())
        return; // a real finger on the screen already speaks for this frame
    Touch t;
    t.phase = Touch::Phase::Moved;
    t.position = {0.0f, static_cast<float>(height) * 0.5f};
    // the kit's finger has y up the screen: moving the mouse up looks up, unless inverted
    t.deltaPosition = {turn.x, invertedLook(profile) ? turn.y : -turn.y};
    next.touches.push_back(t);
}

// x is right and y is forward; SDL's sticks and the screen have y down, hence the minus signs.
// Opposite keys cancel, and W with D gives (1, 1), cut to about 0.71 each.
glm::vec2 Controls::walk_() const {
    glm::vec2 w(static_cast<float>((right_ ? 1 : 0) - (left_ ? 1 : 0)),
                static_cast<float>((forward_ ? 1 : 0) - (back_ ? 1 : 0)));
    w += glm::vec2(leftStick_.x, -leftStick_.y);
    if (stickDown_) {
        glm::vec2 d = (stickAt_ - stickOrigin_) / kTouchStickRadius;
        w += glm::vec2(d.x, -d.y);
    }
    float n = glm::length(w);
    return n > 1.0f ? w / n : w; // never faster than walking, however many inputs push
}

void Controls::act(Engine& engine, double delta) {
    bool pressed = firePressed_;
    bool reload = reload_;
    int take = takeOwned_, steps = weaponSteps_;
    // Cleared before any early return, so a press made while time stands still or the player is
    // dead does not go off later.
    firePressed_ = reload_ = false;
    takeOwned_ = weaponSteps_ = 0;
    const TypeInfo* playerType = typeInfoOf<PlayerVitals>();
    if (!playerType || engine.timeScale() <= 0)
        return;
    auto* player = static_cast<PlayerVitals*>(engine.findOne(*playerType, true));
    if (!player || player->dead())
        return;
    Object& body = player->object();
    glm::dvec3 forward = body.rotation() * glm::dvec3(0, 0, 1);
    forward.y = 0;
    glm::vec2 w = walk_();
    // Looking straight up or down leaves no level direction, and normalising a zero vector would
    // put NaN in the position.
    if (glm::length(forward) > 1e-6 && w != glm::vec2(0.0f)) {
        forward = glm::normalize(forward);
        glm::dvec3 right(forward.z, 0, -forward.x); // +Z turns towards +X: right of forward
        glm::dvec3 step = forward * static_cast<double>(w.y) + right * static_cast<double>(w.x);
        body.setPosition(body.position() + step * (kWalkSpeed * delta));
    }
    const TypeInfo* rackType = typeInfoOf<WeaponRack>();
    auto* rack = rackType ? static_cast<WeaponRack*>(engine.findOne(*rackType, true)) : nullptr;
    if (!rack)
        return;
    // The order matters: the numbered weapon is taken first, steps count from it, and reload and
    // fire then act on the weapon that ends up current.
    if (take > 0)
        rack->takeOwned(take);
    for (; steps > 0; --steps)
        rack->NextWeapon();
    for (; steps < 0; ++steps)
        rack->PreviousWeapon();
    RackWeapon* weapon = rack->current();
    if (!weapon)
        return;
    if (reload)
        weapon->reload();
    double interval = weapon->roundsPerSecond > 0 ? 1.0 / weapon->roundsPerSecond : 0.125;
    if (pressed) {
        weapon->fire();
        cooldown_ = interval;
    } else if (fireHeld() && weapon->automatic) {
        // With 20 rounds a second, 0.02 s left and a 0.1 s frame, the count falls to -0.08, two
        // rounds bring it to 0.02, and the rhythm carries over.
        cooldown_ -= delta;
        // a slow frame fires the rounds it held back, but never a burst from one stall
        for (int shots = 0; cooldown_ <= 0 && shots < 4; ++shots) {
            weapon->fire();
            cooldown_ += interval;
        }
        // Whatever is still owed after four rounds is forgotten.
        cooldown_ = std::max(cooldown_, 0.0);
    }
}

} // namespace garrison
