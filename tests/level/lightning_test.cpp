#include "level/lightning.h"

#include "platform/fx/fx.h"
#include "props_fixture.h"

namespace garrison::testing {
namespace {

const char* kStorm = R"({"name": "T", "objects": [
    {"name": "Sky", "children": [
        {"name": "Lightning", "components": [{"type": "Light", "enabled": false}, {"type": "thunderscript"}]}]}]})";

// Frames the light spent on and off in a row, as a list of (on, seconds).
struct Spell {
    bool on;
    double seconds;
};

std::vector<Spell> watch(PropsWorld& w, Light& light, double seconds) {
    std::vector<Spell> spells;
    double end = w.now() + seconds;
    while (w.now() < end) {
        w.run(kFrame);
        bool on = light.on();
        if (spells.empty() || spells.back().on != on)
            spells.push_back({on, 0});
        spells.back().seconds += kFrame;
    }
    return spells;
}

TEST(Lightning, flashes_for_a_tenth_to_four_tenths_then_waits_a_tenth_to_five_seconds) {
    PropsWorld w;
    w.open(kStorm);
    auto& light = w.get<Light>("Lightning");
    w.run(kFrame);
    EXPECT_TRUE(light.on()); // the first flash starts on the first frame
    auto spells = watch(w, light, 300);
    ASSERT_GT(spells.size(), 40u);
    // the first and last spells are cut by the watch; a spell may run one frame past its wait,
    // and a dark spell also holds the frame in which the next cycle begins
    for (size_t i = 1; i + 1 < spells.size(); ++i) {
        const Spell& s = spells[i];
        if (s.on) {
            EXPECT_GE(s.seconds, 0.1 - 1e-9) << i;
            EXPECT_LE(s.seconds, 0.4 + kFrame + 1e-9) << i;
        } else {
            EXPECT_GE(s.seconds, 0.1 - 1e-9) << i;
            EXPECT_LE(s.seconds, 5 + 2 * kFrame + 1e-9) << i;
        }
    }
}

TEST(Lightning, frozen_time_keeps_the_light_as_it_is) {
    PropsWorld w;
    w.open(kStorm);
    auto& light = w.get<Light>("Lightning");
    for (bool wanted : {true, false}) {
        while (light.on() != wanted)
            w.run(kFrame);
        w.engine->setTimeScale(0);
        auto spells = watch(w, light, 20);
        EXPECT_EQ(spells.size(), 1u) << "light " << wanted;
        EXPECT_EQ(spells[0].on, wanted);
        w.engine->setTimeScale(1);
        auto after = watch(w, light, 10);
        EXPECT_GT(after.size(), 1u) << "goes on after the pause";
    }
}

TEST(Lightning, a_disabled_component_finishes_its_flash_and_starts_no_other) {
    PropsWorld w;
    w.open(kStorm);
    auto& light = w.get<Light>("Lightning");
    w.run(kFrame);
    ASSERT_TRUE(light.on());
    w.get<Lightning>("Lightning").setEnabled(false);
    w.run(0.4 + kFrame);
    EXPECT_FALSE(light.on());
    auto spells = watch(w, light, 60);
    EXPECT_EQ(spells.size(), 1u);
    EXPECT_FALSE(spells[0].on);
}

// Hiding the sky drops the cycle midway; shown again, the lightning must come back.
TEST(Lightning, lightning_comes_back_after_its_object_was_hidden_mid_flash) {
    PropsWorld w;
    w.open(kStorm);
    auto& light = w.get<Light>("Lightning");
    w.run(kFrame);
    ASSERT_TRUE(light.on());
    w.obj("Sky").setActive(false);
    w.run(10);
    w.obj("Sky").setActive(true);
    auto spells = watch(w, light, 60);
    EXPECT_GT(spells.size(), 6u);
    size_t flashes = 0;
    for (auto& s : spells)
        if (s.on) {
            ++flashes;
            EXPECT_LE(s.seconds, 0.4 + kFrame + 1e-9);
        }
    EXPECT_GT(flashes, 3u);
}

// The gate closed by hand (the console's `set`) while the sky is hidden mid-flash stays closed
// once the sky is shown again: no flash ever comes, and the cut flash left the light off.
TEST(Lightning, a_gate_closed_while_hidden_stays_closed_when_shown_again) {
    PropsWorld w;
    w.open(kStorm);
    auto& sky = w.get<Lightning>("Lightning");
    auto& light = w.get<Light>("Lightning");
    w.run(kFrame);
    ASSERT_TRUE(light.on());
    w.obj("Sky").setActive(false);
    w.setFields(sky, R"({"canflicker": false})");
    w.obj("Sky").setActive(true);
    EXPECT_EQ(w.field(sky, "canflicker"), "false");
    for (const Spell& s : watch(w, light, 60))
        EXPECT_FALSE(s.on) << "a flash through a closed gate";
}

TEST(Lightning, without_a_light_it_says_so_once) {
    PropsWorld w;
    w.open(
        R"({"name": "T", "objects": [{"name": "Sky", "components": [{"type": "thunderscript"}]}]})");
    w.run(10);
    EXPECT_EQ(w.countLog("thunderscript on Sky: no Light on its object; no lightning"), 1);
    EXPECT_EQ(w.field(w.get<Lightning>("Sky"), "canflicker"), "true");
}

} // namespace
} // namespace garrison::testing
