// The runtime's own components: trigger contacts, explosion force, audio, sliders, buttons,
// touch controls, particles, and the seeded random generator.
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "tests/runtime/probe.h"

namespace garrison::testing {
namespace {

const char* kContactScene = R"({"name":"T","objects":[
    {"name":"Balloon","position":[0,10,0],"components":[
        {"type":"Collider","shape":"sphere","size":[1,1,1],"isTrigger":true},
        {"type":"TestProbe","label":"Balloon","logUpdates":false}]},
    {"name":"Ground","tag":"Terrain","components":[
        {"type":"Collider","size":[20,1,20]},
        {"type":"TestProbe","label":"Ground","logUpdates":false}]},
    {"name":"Roof","tag":"Untagged","position":[0,30,0],"components":[{"type":"Collider","size":[20,1,20]}]}]})";

TEST(Physics, trigger_contacts_start_once_per_touch_and_name_the_other_tag) {
    ProbeWorld w;
    w.open(kContactScene);
    w.frames(2);
    Probe& balloon = w.probe("Balloon");
    EXPECT_EQ(balloon.contacts, 0);

    w.obj("Balloon").setPosition({0, 1.2, 0}); // sphere of radius 1 reaches the box's top at 0.5
    w.frames(1);
    EXPECT_EQ(balloon.contacts, 1);
    EXPECT_EQ(balloon.lastContactTag, "Terrain");
    EXPECT_TRUE(journalHas("contact Balloon  Ground")); // the other side hears of it too
    w.frames(10);
    EXPECT_EQ(balloon.contacts, 1); // staying in touch is not a new contact

    w.obj("Balloon").setPosition({0, 29, 0});
    w.frames(1);
    EXPECT_EQ(balloon.contacts, 2);
    EXPECT_EQ(balloon.lastContactTag, "Untagged");

    w.obj("Balloon").setPosition({0, 1.2, 0});
    w.frames(1);
    EXPECT_EQ(balloon.contacts, 3);
    EXPECT_EQ(balloon.lastContactTag, "Terrain");

    // a hidden collider takes no part
    w.obj("Balloon").setPosition({0, 10, 0});
    w.frames(1);
    w.obj("Ground").setActive(false);
    w.obj("Balloon").setPosition({0, 1.2, 0});
    w.frames(1);
    EXPECT_EQ(balloon.contacts, 3);
}

// Destroys its own object on the first contact, as a balloon touching the ground does.
class PopOnContact : public Component {
public:
    void onTriggerEnter(Object& other) override {
        if (other.tag() == "Terrain")
            engine().destroy(object());
    }
    static void describe(Describer<PopOnContact>&) {}
};

TEST(Physics, an_object_destroyed_by_its_contact_leaves_no_stale_pair) {
    ProbeWorld w;
    Registry::global().add<PopOnContact>("TestPopOnContact");
    w.open(R"({"name":"T","objects":[
        {"name":"Balloon","position":[0,1,0],"components":[
            {"type":"Collider","shape":"sphere","isTrigger":true},{"type":"TestPopOnContact"}]},
        {"name":"Ground","tag":"Terrain","components":[{"type":"Collider","size":[20,1,20]}]}]})");
    w.frames(1);
    EXPECT_EQ(w.engine->find("Balloon"), nullptr);
    // new objects may reuse the freed memory: they must still get their own first contact
    for (int i = 0; i < 3; ++i) {
        Object& b = w.engine->currentScene()->create("Balloon");
        b.setPosition({0, 1, 0});
        auto& c = b.add<Collider>();
        c.shape = Collider::Shape::sphere;
        c.isTrigger = true;
        b.add<PopOnContact>();
        w.frames(1);
        EXPECT_EQ(w.engine->find("Balloon"), nullptr) << "round " << i;
    }
}

TEST(Physics, explosion_force_falls_off_with_distance_and_stops_at_the_radius) {
    ProbeWorld w;
    w.open(R"({"name":"T","objects":[
        {"name":"Near","position":[2,0,0],"components":[{"type":"Rigidbody","mass":2}]},
        {"name":"Far","position":[0,0,6],"components":[{"type":"Rigidbody"}]},
        {"name":"Centre","components":[{"type":"Rigidbody"}]}]})");
    auto& nearBody = w.get<Rigidbody>("Near");
    auto& farBody = w.get<Rigidbody>("Far");
    auto& centre = w.get<Rigidbody>("Centre");
    for (Rigidbody* b : {&nearBody, &farBody, &centre})
        b->addExplosionForce(5000, {0, 0, 0}, 5);
    // 5000 * (1 - 2/5) over one 0.02 s step, on 2 kg: 30 m/s away from the centre
    EXPECT_NEAR(nearBody.velocity.x, 30.0, 1e-9);
    EXPECT_NEAR(nearBody.velocity.y, 0.0, 1e-12);
    EXPECT_EQ(farBody.velocity, glm::dvec3(0.0));
    EXPECT_NEAR(centre.velocity.y, 100.0, 1e-9); // at the centre itself: straight up, full force
    w.frames(30);                                // moves in game time
    EXPECT_NEAR(w.obj("Near").position().x, 2 + 30 * 0.5, 1e-6);
    w.engine->setTimeScale(0);
    w.frames(30);
    EXPECT_NEAR(w.obj("Near").position().x, 2 + 30 * 0.5, 1e-6);
}

TEST(Audio, a_clip_ends_after_its_length_in_unscaled_time) {
    ProbeWorld w;
    w.open(R"({"name":"T","objects":[
        {"name":"Music","components":[{"type":"AudioSource","playOnStart":true,"clip":{"name":"theme","length":1}}]},
        {"name":"Loop","components":[{"type":"AudioSource","playOnStart":true,"loop":true,"clip":{"name":"rain","length":0.5}}]},
        {"name":"Quiet","components":[{"type":"AudioSource","clip":{"name":"shot","length":0.2}}]}]})");
    auto& music = w.get<AudioSource>("Music");
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(w.get<AudioSource>("Quiet").isPlaying());
    w.engine->setTimeScale(0); // a frozen game still plays its music
    w.frames(59);
    EXPECT_TRUE(music.isPlaying());
    w.frames(1);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_TRUE(w.get<AudioSource>("Loop").isPlaying());

    auto& shot = w.get<AudioSource>("Quiet");
    shot.play();
    w.frames(11);
    EXPECT_TRUE(shot.isPlaying());
    w.frames(2); // twelve frames of 1/60 s sum to a hair under the clip's 0.2 s
    EXPECT_FALSE(shot.isPlaying());

    // hiding the source stops it
    music.play();
    w.obj("Music").setActive(false);
    EXPECT_FALSE(music.isPlaying());
}

TEST(Audio, a_bad_clip_record_is_a_scene_error) {
    ProbeWorld w;
    EXPECT_THROW(w.open(R"({"name":"T","objects":[{"name":"M","components":[
        {"type":"AudioSource","clip":{"name":"a","length":"long"}}]}]})"),
                 SceneError);
}

TEST(Ui, slider_values_stay_within_the_range) {
    ProbeWorld w;
    w.open(R"({"name":"T","objects":[
        {"name":"Bar","components":[{"type":"Slider","value":1.7}]},
        {"name":"Backwards","components":[{"type":"Slider","minValue":10,"maxValue":2,"value":5}]}]})");
    auto& bar = w.get<Slider>("Bar");
    EXPECT_EQ(bar.value, 1.0f); // a scene's value outside the range is limited at creation
    struct Case {
        float in, out;
    } cases[] = {{0.5f, 0.5f}, {1.1f, 1.0f}, {-3.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    for (auto c : cases) {
        bar.setValue(c.in);
        EXPECT_EQ(bar.value, c.out) << c.in;
    }
    auto& back = w.get<Slider>("Backwards");
    back.setValue(20);
    EXPECT_EQ(back.value, 10.0f);
    back.setValue(0);
    EXPECT_EQ(back.value, 2.0f);
}

TEST(Ui, a_button_calls_its_bound_operation_when_clicked_and_pressed) {
    ProbeWorld w;
    w.open(R"({"name":"T","objects":[
        {"name":"Hub","components":[{"type":"TestProbe","label":"Hub","logUpdates":false}]},
        {"name":"Panel","active":false,"children":[
            {"name":"HiddenButton","components":[{"type":"Button","onClick":"TestProbe.Tick"}]}]},
        {"name":"TickButton","components":[{"type":"Button","onClick":"TestProbe.Tick"}]},
        {"name":"Dead","components":[{"type":"Button","onClick":"TestProbe.Tick","interactable":false}]}]})");
    Probe& hub = w.probe("Hub");
    w.engine->input().next().taps.emplace_back(&w.obj("TickButton"));
    w.frames(1);
    EXPECT_EQ(hub.calls, 1);
    w.engine->input().next().taps.emplace_back(&w.obj("Dead"));
    w.engine->input().next().taps.emplace_back(&w.obj("HiddenButton")); // not shown
    w.frames(1);
    EXPECT_EQ(hub.calls, 1);
    // by operation: the first shown control bound to it, once
    w.engine->input().next().pressedOps.push_back("Tick");
    w.frames(1);
    EXPECT_EQ(hub.calls, 2);
    w.engine->input().next().pressedOps.push_back("TestProbe.Tick");
    w.frames(1);
    EXPECT_EQ(hub.calls, 3);
    w.frames(1); // input lasts one frame
    EXPECT_EQ(hub.calls, 3);
}

TEST(Ui, touch_controls_show_only_while_a_finger_was_the_last_input) {
    ProbeWorld w;
    w.open(R"({"name":"T","objects":[
        {"name":"Hub","components":[{"type":"TestProbe","label":"Hub","logUpdates":false}]},
        {"name":"Pad","components":[{"type":"TouchControls"}],"children":[
            {"name":"Fire","components":[{"type":"Button","onClick":"TestProbe.Tick"}]},
            {"name":"Reload"}]}]})");
    auto shown = [&](const char* name) { return w.obj(name).shown(); };
    EXPECT_FALSE(shown("Fire")) << "no input yet: a desktop starts without them";
    EXPECT_TRUE(shown("Pad")) << "the container itself stays as the scene set it";

    struct Step {
        InputDevice last;
        bool shown;
    } steps[] = {
        {InputDevice::finger, true},      {InputDevice::keyboard, false},
        {InputDevice::finger, true},      {InputDevice::mouse, false},
        {InputDevice::finger, true},      {InputDevice::controller, false},
        {InputDevice::controller, false}, {InputDevice::none, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.last));
        w.engine->input().next().lastDevice = s.last;
        w.frames(1);
        EXPECT_EQ(shown("Fire"), s.shown);
        EXPECT_EQ(shown("Reload"), s.shown);
    }
    // held from frame to frame, as a front end reports it only when a device speaks
    w.engine->input().next().lastDevice = InputDevice::finger;
    w.frames(3);
    EXPECT_TRUE(shown("Fire"));

    // hidden, a control cannot be clicked
    Probe& hub = w.probe("Hub");
    w.engine->input().next().lastDevice = InputDevice::mouse;
    w.engine->input().next().pressedOps.push_back("TestProbe.Tick");
    w.frames(1);
    EXPECT_EQ(hub.calls, 0);

    // the rules hide the container and show it again: its children follow the device at once
    w.obj("Pad").setActive(false);
    w.engine->input().setLastDevice(InputDevice::finger);
    w.obj("Pad").setActive(true);
    EXPECT_TRUE(shown("Fire")) << "shown with the container, before its next frame";
}

TEST(Fx, particle_systems_play_with_or_without_their_children) {
    ProbeWorld w;
    w.open(R"({"name":"T","objects":[
        {"name":"Smoke","components":[{"type":"ParticleSystem","loop":false,"duration":0.5}],
         "children":[{"name":"Sparks","components":[{"type":"ParticleSystem"}]}]},
        {"name":"Lamp","components":[{"type":"Light","enabled":false}]}]})");
    auto& smoke = w.get<ParticleSystem>("Smoke");
    auto& sparks = w.get<ParticleSystem>("Sparks");
    smoke.play(false);
    EXPECT_TRUE(smoke.isPlaying());
    EXPECT_FALSE(sparks.isPlaying());
    smoke.play(true);
    EXPECT_TRUE(sparks.isPlaying());
    w.frames(31);
    EXPECT_FALSE(smoke.isPlaying()); // half a second of game time
    EXPECT_TRUE(sparks.isPlaying()); // loops
    auto& lamp = w.get<Light>("Lamp");
    EXPECT_FALSE(lamp.on());
    lamp.setEnabled(true);
    EXPECT_TRUE(lamp.on());
}

TEST(Random, ranges_stay_in_bounds_and_repeat_under_a_seed) {
    Random a(7), b(7), c(8);
    std::vector<int> fromA, fromB, fromC;
    std::set<int> values;
    for (int i = 0; i < 2000; ++i) {
        int x = a.range(-3, 4);
        fromA.push_back(x);
        fromB.push_back(b.range(-3, 4));
        fromC.push_back(c.range(-3, 4));
        values.insert(x);
        ASSERT_GE(x, -3);
        ASSERT_LT(x, 4);
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_NE(fromA, fromC);
    EXPECT_EQ(values.size(), 7u); // every value of the range turns up
    for (int i = 0; i < 2000; ++i) {
        float f = a.range(1.5f, 2.5f);
        ASSERT_GE(f, 1.5f);
        ASSERT_LE(f, 2.5f);
        ASSERT_EQ(f, b.range(1.5f, 2.5f));
    }
    EXPECT_EQ(a.range(5, 5), 5); // an empty range gives its start
    EXPECT_EQ(a.range(5, 2), 5);
    EXPECT_EQ(a.range(3.0f, 3.0f), 3.0f);
    EXPECT_EQ(a.range(INT32_MIN, INT32_MAX) < INT32_MAX, true);

    // the engine's generator follows its seed
    ProbeWorld w1;
    int first = w1.engine->random().range(0, 1000000);
    w1.engine->random().reseed(1);
    EXPECT_EQ(w1.engine->random().range(0, 1000000), first);
}

} // namespace
} // namespace garrison::testing
