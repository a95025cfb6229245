// SDL's events as the game's device events: the one mapping the window feeds everything with.
#ifdef GARRISON_DESKTOP

#include <gtest/gtest.h>

#include <SDL.h>

#include "app/desktop/input/sdl_events.h"

namespace garrison {
namespace {

using Type = DeviceEvent::Type;

SDL_Event sdlEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

TEST(SdlEvents, keys_buttons_sticks_and_fingers_become_our_events) {
    SDL_Event altEnter = sdlEvent(SDL_KEYDOWN);
    altEnter.key.keysym.sym = SDLK_RETURN;
    altEnter.key.keysym.mod = KMOD_LALT;
    altEnter.key.repeat = 1;
    std::optional<DeviceEvent> k = deviceEventOf(altEnter, 1280, 720);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->type, Type::keyDown);
    EXPECT_EQ(k->key, DeviceKey::enter);
    EXPECT_TRUE(k->repeat);
    EXPECT_EQ(k->modifiers, kModAlt);

    struct KeyCase {
        SDL_Keycode sdl;
        DeviceKey ours;
    } keys[] = {
        {SDLK_a, DeviceKey::a},         {SDLK_z, DeviceKey::z},
        {SDLK_0, DeviceKey::digit0},    {SDLK_9, DeviceKey::digit9},
        {SDLK_F1, DeviceKey::f1},       {SDLK_F11, DeviceKey::f11},
        {SDLK_UP, DeviceKey::up},       {SDLK_ESCAPE, DeviceKey::escape},
        {SDLK_SPACE, DeviceKey::space}, {SDLK_KP_ENTER, DeviceKey::enter},
        {SDLK_F13, DeviceKey::unknown}, {SDLK_LSHIFT, DeviceKey::unknown},
    };
    for (const KeyCase& c : keys) {
        SCOPED_TRACE(SDL_GetKeyName(c.sdl));
        EXPECT_EQ(keyOf(c.sdl), c.ours);
    }

    // a finger's place and motion, 0 to 1 of the window in SDL, in points for us
    SDL_Event touch = sdlEvent(SDL_FINGERMOTION);
    touch.tfinger.fingerId = 7;
    touch.tfinger.x = 0.25f, touch.tfinger.y = 0.5f;
    touch.tfinger.dx = 0.1f, touch.tfinger.dy = -0.2f;
    std::optional<DeviceEvent> f = deviceEventOf(touch, 1280, 720);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->type, Type::fingerMove);
    EXPECT_EQ(f->finger, 7);
    EXPECT_FLOAT_EQ(f->at.x, 320);
    EXPECT_FLOAT_EQ(f->at.y, 360);
    EXPECT_FLOAT_EQ(f->by.x, 128);
    EXPECT_FLOAT_EQ(f->by.y, -144);
    EXPECT_EQ(kindOf(*f), InputDevice::finger);

    // the mouse SDL makes from a touch is the finger's
    SDL_Event copy = sdlEvent(SDL_MOUSEBUTTONDOWN);
    copy.button.button = SDL_BUTTON_RIGHT;
    copy.button.which = SDL_TOUCH_MOUSEID;
    copy.button.x = 10, copy.button.y = 20;
    std::optional<DeviceEvent> m = deviceEventOf(copy, 1280, 720);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->button, MouseButton::right);
    EXPECT_TRUE(m->fromTouch);
    EXPECT_EQ(m->at, glm::vec2(10, 20));
    EXPECT_EQ(kindOf(*m), InputDevice::finger);

    // a flipped wheel is undone: positive is always away from the player
    SDL_Event flipped = sdlEvent(SDL_MOUSEWHEEL);
    flipped.wheel.y = 2;
    flipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    EXPECT_FLOAT_EQ(deviceEventOf(flipped, 1280, 720)->wheel, -2);

    // the sticks' full travel both ways, a trigger's from 0 to 1
    struct AxisCase {
        Uint8 axis;
        Sint16 value;
        PadAxis ours;
        float read;
    } axes[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, PadAxis::leftX, -1},
        {SDL_CONTROLLER_AXIS_RIGHTY, 32767, PadAxis::rightY, 1},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16384, PadAxis::rightTrigger, 16384 / 32767.0f},
    };
    for (const AxisCase& c : axes) {
        SDL_Event a = sdlEvent(SDL_CONTROLLERAXISMOTION);
        a.caxis.axis = c.axis;
        a.caxis.value = c.value;
        std::optional<DeviceEvent> d = deviceEventOf(a, 1280, 720);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->padAxis, c.ours);
        EXPECT_FLOAT_EQ(d->axisValue, c.read);
    }

    // the controller's buttons in the standard gamepad's numbering
    SDL_Event start = sdlEvent(SDL_CONTROLLERBUTTONDOWN);
    start.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    EXPECT_EQ(deviceEventOf(start, 1280, 720)->padButton, PadButton::start);
    EXPECT_EQ(static_cast<int>(PadButton::start), 9);

    // what no device makes is no device event
    EXPECT_FALSE(deviceEventOf(sdlEvent(SDL_QUIT), 1280, 720));
    SDL_Event left = sdlEvent(SDL_WINDOWEVENT);
    left.window.event = SDL_WINDOWEVENT_LEAVE;
    EXPECT_EQ(deviceEventOf(left, 1280, 720)->type, Type::pointerLeft);
}

} // namespace
} // namespace garrison

#endif // GARRISON_DESKTOP
