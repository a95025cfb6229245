// The player's controls without a window: device events made by hand, the engine is the test
// world.
#include <utility>

#include <gtest/gtest.h>

#include "app/input/controls.h"
#include "platform/kit/kit.h"
#include "platform/profile/profile_store.h"
#include "profile/control_settings.h"
#include "tests/support/fixture.h"

namespace garrison {
namespace {

using testing::World;

// A player with a rack of five slots: 0 owned, 1 not, 2 owned and automatic, 3 not, 4 owned.
const char* kRange = R"({ "name": "Range", "objects": [
  { "name": "Player", "components": [ { "type": "PlayerVitals" } ], "children": [
    { "name": "Rack", "components": [ { "type": "WeaponRack", "weapons": ["w0", "w1", "w2", "w3", "w4"] } ],
      "children": [
        { "name": "w0", "components": [ { "type": "RackWeapon", "owned": true, "magazine": 30, "ammo": 0 } ] },
        { "name": "w1", "components": [ { "type": "RackWeapon" } ] },
        { "name": "w2", "components": [ { "type": "RackWeapon", "owned": true, "automatic": true, "roundsPerSecond": 10,
                                          "magazine": 100, "magazineSize": 100, "ammo": 0 } ] },
        { "name": "w3", "components": [ { "type": "RackWeapon" } ] },
        { "name": "w4", "components": [ { "type": "RackWeapon", "owned": true } ] } ] } ] } ] })";

using Type = DeviceEvent::Type;

DeviceEvent button(bool down) {
    DeviceEvent e;
    e.type = down ? Type::mouseDown : Type::mouseUp;
    e.button = MouseButton::left;
    return e;
}

DeviceEvent key(DeviceKey k, bool down = true) {
    DeviceEvent e;
    e.type = down ? Type::keyDown : Type::keyUp;
    e.key = k;
    return e;
}

DeviceEvent wheel(float notches) {
    DeviceEvent e;
    e.type = Type::wheel;
    e.wheel = notches;
    return e;
}

DeviceEvent motion(float dx, float dy) {
    DeviceEvent e;
    e.type = Type::mouseMotion;
    e.by = {dx, dy};
    return e;
}

class ControlsTest : public ::testing::Test {
protected:
    ControlsTest() {
        world.open(kRange);
        world.frames(1); // the rack takes its first weapon
        // the window's actions step: what the devices asked goes into the frame about to run
        world.engine->addFrameHook([this](const FrameTime& t) {
            controls.fill(world.engine->input().next(), world.engine->profile(), t.unscaledDelta,
                          720, true);
        });
    }
    void send(const DeviceEvent& e, bool captured = true) {
        controls.handle(e, captured, 1280, 720);
    }
    WeaponRack& rack() { return world.get<WeaponRack>("Rack"); }
    int loaded(const char* weapon) { return world.get<RackWeapon>(weapon).magazine; }
    World world;
    Controls controls;
};

TEST_F(ControlsTest, held_button_keeps_an_automatic_weapon_firing_and_a_single_shot_once) {
    ASSERT_EQ(rack().currentWeapon, 0);
    send(button(true));
    world.frames(60);
    send(button(false));
    world.frames(10);
    EXPECT_EQ(loaded("w0"), 29) << "a weapon that is not automatic fires once a press";

    send(key(DeviceKey::digit2)); // the second owned weapon: slot 2
    world.frames(1);
    ASSERT_EQ(rack().currentWeapon, 2);
    send(button(true));
    world.frames(60); // one second of game time at 10 rounds a second
    int fired = 100 - loaded("w2");
    EXPECT_GE(fired, 10);
    EXPECT_LE(fired, 11);
    send(button(false));
    world.frames(30);
    EXPECT_EQ(100 - loaded("w2"), fired) << "letting go stops it";

    // a frozen level does not fire, and a held button does not pile rounds up meanwhile
    send(button(true));
    world.engine->setTimeScale(0);
    world.frames(60);
    world.engine->setTimeScale(1);
    world.frames(1);
    EXPECT_LE(100 - loaded("w2"), fired + 2);
    send(button(false));
}

TEST_F(ControlsTest, uncaptured_mouse_is_the_interfaces_not_a_shot) {
    send(button(true), false);
    send(button(false), false);
    world.frames(5);
    EXPECT_EQ(loaded("w0"), 30);
    // the window losing the focus lets go of a held button
    send(key(DeviceKey::digit2));
    world.frames(1);
    send(button(true));
    world.frames(6);
    controls.release();
    int after = loaded("w2");
    world.frames(30);
    EXPECT_EQ(loaded("w2"), after);
}

TEST_F(ControlsTest, number_keys_and_the_wheel_reach_the_owned_weapons_in_order) {
    struct Case {
        DeviceEvent event;
        int slot; // in hand afterwards
    } cases[] = {
        {key(DeviceKey::digit3), 4}, // third owned: slot 4
        {key(DeviceKey::digit1), 0}, // first owned: slot 0
        {key(DeviceKey::digit4), 0}, // only three owned: nothing changes
        {wheel(-1), 2},              // towards the player: the next owned, skipping slot 1
        {wheel(-1), 4},
        {wheel(-1), 0}, // round the rack
        {wheel(1), 4},  // away: the previous
        {key(DeviceKey::digit9), 4},
    };
    for (auto& c : cases) {
        send(c.event);
        world.frames(1);
        EXPECT_EQ(rack().currentWeapon, c.slot);
    }
}

TEST_F(ControlsTest, mouse_looks_as_the_kits_finger_with_the_profiles_sensitivity) {
    struct Case {
        int sensitivity, invert;
        glm::vec2 delta; // the finger's, y up, for 10 counts right and 4 down
    } cases[] = {
        {0, 0, {10 * kMouseLookScale, -4 * kMouseLookScale}}, // absent: normal speed
        {200, 0, {20 * kMouseLookScale, -8 * kMouseLookScale}},
        {100, 1, {10 * kMouseLookScale, 4 * kMouseLookScale}}, // inverted: down looks up
        {9999,
         0,
         {10 * kMouseLookScale, -4 * kMouseLookScale}}, // a bad stored value reads as normal
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.sensitivity);
        world.engine->profile().setInt(kSensitivityKey, c.sensitivity);
        world.engine->profile().setInt(kInvertLookKey, c.invert);
        send(motion(10, 4));
        InputFrame next;
        controls.fill(next, world.engine->profile(), 1.0 / 60.0, 720, true);
        EXPECT_TRUE(next.touches.empty()) << "the look is the player's action, not a finger";
        EXPECT_FLOAT_EQ(next.actions.look.x, c.delta.x);
        EXPECT_FLOAT_EQ(next.actions.look.y, c.delta.y);
        InputFrame still;
        controls.fill(still, world.engine->profile(), 1.0 / 60.0, 720, true);
        EXPECT_EQ(still.actions.look, glm::vec2(0.0f)) << "no motion, no turn";
    }
    // uncaptured, the mouse is the pointer's: no look
    send(motion(10, 4), false);
    InputFrame next;
    controls.fill(next, world.engine->profile(), 1.0 / 60.0, 720, false);
    EXPECT_TRUE(next.touches.empty());
    EXPECT_EQ(next.actions.look, glm::vec2(0.0f));
}

// A finger at x, y of the 1280 x 720 window (0 to 1), moved by dx, dy of it.
DeviceEvent finger(Type type, int64_t id, float x, float y, float dx = 0, float dy = 0) {
    DeviceEvent e;
    e.type = type;
    e.finger = id;
    e.at = {x * 1280, y * 720};
    e.by = {dx * 1280, dy * 720};
    return e;
}

TEST_F(ControlsTest, fingers_walk_look_and_hold_the_fire_control) {
    // the fire control fills the bottom right corner, another control the top left
    controls.under = [](glm::vec2 at) {
        if (at.x > 1100 && at.y > 540)
            return FingerArea::fireControl;
        if (at.x < 200 && at.y < 100)
            return FingerArea::control;
        return FingerArea::nothing;
    };
    Object& player = world.obj("Player");
    glm::dvec3 start = player.position();
    // the virtual stick: a finger lands on the left and slides up a full radius
    send(finger(Type::fingerDown, 1, 0.2f, 0.7f));
    send(finger(Type::fingerMove, 1, 0.2f, 0.7f - kTouchStickRadius / 720.0f));
    // the interface draws the stick where the finger went down and where it is now
    EXPECT_TRUE(controls.touchStickHeld());
    EXPECT_NEAR(controls.touchStickOrigin().y - controls.touchStickAt().y, kTouchStickRadius, 0.5f);
    world.frames(60);
    EXPECT_NEAR(glm::length(player.position() - start), world.get<PlayerVitals>("Player").walkSpeed,
                0.1)
        << "a full stick walks at walking speed";
    send(finger(Type::fingerUp, 1, 0.2f, 0.5f));
    EXPECT_FALSE(controls.touchStickHeld()) << "lifted, the stick is no longer drawn";
    start = player.position();
    world.frames(10);
    EXPECT_EQ(player.position(), start) << "lifted, it stops";

    // a finger on another control is that control's: no walking, no looking
    send(finger(Type::fingerDown, 2, 0.05f, 0.05f));
    send(finger(Type::fingerMove, 2, 0.1f, 0.2f, 0.05f, 0.15f));
    InputFrame next;
    controls.fill(next, world.engine->profile(), 1.0 / 60.0, 720, true);
    EXPECT_EQ(next.actions.look, glm::vec2(0.0f));
    world.frames(10);
    EXPECT_EQ(player.position(), start);
    send(finger(Type::fingerUp, 2, 0.1f, 0.2f));

    // one on the right looks
    send(finger(Type::fingerDown, 3, 0.6f, 0.5f));
    send(finger(Type::fingerMove, 3, 0.61f, 0.5f, 0.01f, 0));
    controls.fill(next, world.engine->profile(), 1.0 / 60.0, 720, true);
    EXPECT_NEAR(next.actions.look.x, 12.8f, 1e-3);
    send(finger(Type::fingerUp, 3, 0.61f, 0.5f));

    // held on the fire control, an automatic weapon keeps firing until the finger lifts
    send(key(DeviceKey::digit2));
    world.frames(1);
    send(finger(Type::fingerDown, 4, 0.95f, 0.9f));
    world.frames(60);
    int fired = 100 - loaded("w2");
    EXPECT_GE(fired, 9);
    EXPECT_LE(fired, 11);
    send(finger(Type::fingerUp, 4, 0.95f, 0.9f));
    world.frames(30);
    EXPECT_EQ(100 - loaded("w2"), fired);

    // a single-shot weapon fires once for a finger on the fire control, a second finger while
    // the first holds the stick included (two thumbs: walking and shooting at once)
    send(key(DeviceKey::digit1));
    world.frames(1);
    ASSERT_EQ(rack().currentWeapon, 0);
    int before = loaded("w0");
    send(finger(Type::fingerDown, 5, 0.2f, 0.7f));
    send(finger(Type::fingerMove, 5, 0.2f, 0.6f, 0, -0.1f));
    send(finger(Type::fingerDown, 6, 0.95f, 0.9f));
    world.frames(30);
    EXPECT_EQ(before - loaded("w0"), 1) << "the second finger's trigger pull";
    send(finger(Type::fingerUp, 6, 0.95f, 0.9f));
    send(finger(Type::fingerUp, 5, 0.2f, 0.6f));
    world.frames(30);
    EXPECT_EQ(before - loaded("w0"), 1) << "lifting fires nothing more";
}

DeviceEvent trigger(float value) {
    DeviceEvent e;
    e.type = Type::padAxis;
    e.padAxis = PadAxis::rightTrigger;
    e.axisValue = value;
    return e;
}

TEST_F(ControlsTest, letting_go_of_any_fire_control_stops_an_automatic_weapon) {
    controls.under = [](glm::vec2 at) {
        return at.x > 1100 ? FingerArea::fireControl : FingerArea::nothing;
    };
    struct Case {
        const char* device;
        DeviceEvent down, up;
    } cases[] = {
        {"left button", button(true), button(false)},
        {"Space", key(DeviceKey::space), key(DeviceKey::space, false)},
        {"right trigger", trigger(1), trigger(0)},
        {"finger on the fire control", finger(Type::fingerDown, 7, 0.95f, 0.9f),
         finger(Type::fingerUp, 7, 0.95f, 0.9f)},
    };
    send(key(DeviceKey::digit2));
    world.frames(1);
    ASSERT_EQ(rack().currentWeapon, 2);
    for (auto& c : cases) {
        SCOPED_TRACE(c.device);
        int before = loaded("w2");
        send(c.down);
        world.frames(30);
        int fired = before - loaded("w2");
        EXPECT_GE(fired, 4) << "half a second held at 10 rounds a second";
        send(c.up);
        world.frames(30);
        EXPECT_EQ(before - loaded("w2"), fired) << "let go, it stops";
    }
    // two held at once: the one still down keeps firing, until it too comes up
    send(key(DeviceKey::space));
    send(button(true));
    world.frames(5);
    send(key(DeviceKey::space, false));
    int still = loaded("w2");
    world.frames(30);
    EXPECT_LT(loaded("w2"), still) << "the button still holds";
    send(button(false));
    still = loaded("w2");
    world.frames(30);
    EXPECT_EQ(loaded("w2"), still);
}

TEST_F(ControlsTest, H_asks_for_a_health_pack_and_escape_is_the_back_key) {
    int asked = 0;
    PlayerVitals::onUseHealthPack = [&](PlayerVitals&) { ++asked; };
    send(key(DeviceKey::h));
    world.frames(3);
    PlayerVitals::onUseHealthPack = nullptr;
    EXPECT_EQ(asked, 1) << "one press, one pack";
    EXPECT_TRUE(controls.handle(key(DeviceKey::escape), false, 1280, 720));
    DeviceEvent repeat = key(DeviceKey::escape);
    repeat.repeat = true;
    EXPECT_FALSE(controls.handle(repeat, false, 1280, 720))
        << "a held key's repeats are no new Back";
}

TEST_F(ControlsTest, the_last_device_is_reported_when_one_speaks) {
    DeviceEvent touchCopy = button(true);
    touchCopy.fromTouch = true;
    DeviceEvent restingStick;
    restingStick.type = Type::padAxis;
    restingStick.padAxis = PadAxis::leftX;
    restingStick.axisValue = kStickDeadZone / 2;
    DeviceEvent focus;
    focus.type = Type::focusLost;
    struct Case {
        const char* what;
        DeviceEvent event;
        InputDevice reported; // none: nothing reported, the frame keeps what it had
    } cases[] = {
        {"a finger", finger(Type::fingerDown, 1, 0.9f, 0.2f), InputDevice::finger},
        {"a key", key(DeviceKey::w), InputDevice::keyboard},
        {"the mouse's motion", motion(3, 0), InputDevice::mouse},
        {"a finger's copy as a mouse press", touchCopy, InputDevice::finger},
        {"the wheel", wheel(1), InputDevice::mouse},
        {"the trigger", trigger(0.8f), InputDevice::controller},
        {"a stick resting in its dead zone", restingStick, InputDevice::none},
        {"the pointer reported where it stood", motion(0, 0), InputDevice::none},
        {"the window losing the focus", focus, InputDevice::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        send(c.event, false);
        InputFrame next;
        next.lastDevice = InputDevice::none;
        controls.fill(next, world.engine->profile(), 1.0 / 60.0, 720, false);
        EXPECT_EQ(next.lastDevice, c.reported);
        controls.release();
    }
    EXPECT_EQ(controls.lastDevice(), InputDevice::controller) << "the last that counted";
    InputFrame quiet;
    quiet.lastDevice = InputDevice::finger; // the console's say
    controls.fill(quiet, world.engine->profile(), 1.0 / 60.0, 720, false);
    EXPECT_EQ(quiet.lastDevice, InputDevice::finger) << "a device nobody touched reports nothing";
}

TEST_F(ControlsTest, outside_the_level_the_left_stick_steers_the_pointer_within_the_window) {
    auto stick = [&](float x, float y) {
        for (auto [axis, v] : {std::pair{PadAxis::leftX, x}, std::pair{PadAxis::leftY, y}}) {
            DeviceEvent e;
            e.type = Type::padAxis;
            e.padAxis = axis;
            e.axisValue = v;
            send(e, false);
        }
    };
    const glm::ivec2 window(1280, 720);
    EXPECT_FALSE(controls.steerPointer({100, 100}, window, 0.1)) << "a stick at rest";
    stick(1, 0);
    // across the window's longer side in a second at full tilt
    EXPECT_EQ(controls.steerPointer({100, 100}, window, 0.1), glm::ivec2(228, 100));
    EXPECT_EQ(controls.steerPointer({1200, 100}, window, 0.1), glm::ivec2(1279, 100))
        << "never past the window's edge";
    EXPECT_FALSE(controls.steerPointer({1279, 100}, window, 0.1)) << "already at the edge";
    stick(0, -1);
    EXPECT_EQ(controls.steerPointer({100, 50}, window, 0.1), glm::ivec2(100, 0)) << "up";
    send(motion(1, 1), true); // the level took the mouse
    EXPECT_FALSE(controls.steerPointer({100, 100}, window, 0.1)) << "the stick walks there";

    // A clicks where the pointer is, outside the level only
    int clicks = 0;
    controls.click = [&] { ++clicks; };
    DeviceEvent a;
    a.type = Type::padButtonDown;
    a.padButton = PadButton::a;
    send(a, false);
    send(a, true);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, settings_step_and_stay_within_their_range) {
    world.open(
        R"({ "name": "S", "objects": [ { "name": "Settings", "components": [ { "type": "ControlSettings" } ] } ] })");
    auto& settings = world.get<ControlSettings>("Settings");
    ProfileStore& profile = world.engine->profile();
    settings.SensitivityUp();
    EXPECT_EQ(profile.getInt(kSensitivityKey), 125) << "from the normal 100";
    for (int i = 0; i < 30; ++i)
        settings.SensitivityUp();
    EXPECT_EQ(profile.getInt(kSensitivityKey), kSensitivityMax);
    for (int i = 0; i < 30; ++i)
        settings.SensitivityDown();
    EXPECT_EQ(profile.getInt(kSensitivityKey), kSensitivityMin);
    EXPECT_FLOAT_EQ(lookSensitivity(profile), 0.25f);
    settings.InvertLook();
    EXPECT_TRUE(invertedLook(profile));
    settings.InvertLook();
    EXPECT_FALSE(invertedLook(profile));
    EXPECT_EQ(profile.getInt(kInvertLookKey), 0);
}

} // namespace
} // namespace garrison
