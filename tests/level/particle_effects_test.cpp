/*
 * Checks a cycle that shows one particle effect for 100 seconds and another for the next 100, then
 * starts over. The canflicker field is the gate: a running cycle holds it closed so that no second
 * one starts, and its end opens it again. The tests freeze time, disable the component, hide its
 * object or close the gate by hand at chosen moments, then read which object is active and how
 * often the swap was logged.
 */
#include "level/particle_effects.h"

#include "platform/fx/fx.h"
#include "props_fixture.h"

namespace garrison::testing {
namespace {

// The fields text is pasted straight after part2, so it is either empty or begins with a comma.
// Smoke starts active and Fire inactive, the reverse of the first half cycle, so the first frame
// has a visible result.
std::string effectsScene(const std::string& fields) {
    return R"({"name": "T", "objects": [
        {"name": "Smoke", "components": [{"type": "ParticleSystem"}], "children": [
            {"name": "SmokeSparks", "components": [{"type": "ParticleSystem"}]}]},
        {"name": "Fire", "active": false, "components": [{"type": "ParticleSystem"}], "children": [
            {"name": "FireSparks", "components": [{"type": "ParticleSystem"}]}]},
        {"name": "Effects", "components": [{"type": "ParticleEffects", "part1": "Smoke", "part2": "Fire")" +
           fields + "}]}]}";
}

bool playing(PropsWorld& w, const std::string& name) {
    return w.get<ParticleSystem>(name).isPlaying();
}

TEST(ParticleEffects, shows_the_second_effect_for_100_seconds_then_the_first_every_200) {
    PropsWorld w;
    w.open(effectsScene(""));
    w.until(kFrame);
    EXPECT_FALSE(w.active("Smoke"));
    EXPECT_TRUE(w.active("Fire"));
    EXPECT_TRUE(playing(w, "Fire"));
    EXPECT_TRUE(playing(w, "FireSparks")); // started together with the systems it contains
    // Closed while the cycle runs; an open gate would let the next frame start another cycle on
    // top of this one.
    EXPECT_EQ(w.field(w.get<ParticleEffects>("Effects"), "canflicker"), "false");

    w.until(100);
    EXPECT_FALSE(w.logged("changeparticle"));
    w.until(100 + kFrame);
    EXPECT_EQ(w.countLog("changeparticle"), 1);
    EXPECT_TRUE(w.active("Smoke"));
    EXPECT_FALSE(w.active("Fire"));
    EXPECT_TRUE(playing(w, "Smoke"));
    EXPECT_TRUE(playing(w, "SmokeSparks"));

    // the cycle ends at 200 + 1/64; the next begins on the frame after
    w.until(200 + kFrame);
    EXPECT_TRUE(w.active("Smoke"));
    w.until(200 + 2 * kFrame);
    EXPECT_FALSE(w.active("Smoke"));
    EXPECT_TRUE(w.active("Fire"));
    // Swaps fall at 100 + 1/64, 300 + 2/64 and 500 + 3/64, as each new cycle begins one frame
    // after the last one ended. The fourth would come just after 700.
    w.until(600);
    EXPECT_EQ(w.countLog("changeparticle"), 3);
}

TEST(ParticleEffects, a_closed_gate_from_the_scene_never_starts_anything) {
    PropsWorld w;
    w.open(effectsScene(R"(, "canflicker": false)"));
    w.until(500);
    EXPECT_TRUE(w.active("Smoke"));
    EXPECT_FALSE(w.active("Fire"));
    // Smoke is active from the scene but not playing: a system here runs when the component starts
    // it, not by being visible.
    EXPECT_FALSE(playing(w, "Smoke"));
    EXPECT_FALSE(w.logged("changeparticle"));
    // hiding and showing it again does not open the gate either
    w.obj("Effects").setActive(false);
    w.obj("Effects").setActive(true);
    w.until(700);
    EXPECT_FALSE(w.active("Fire"));
}

// Hidden mid-cycle, then the gate closed by hand: shown again, the effects stay as they were.
TEST(ParticleEffects, a_gate_closed_while_hidden_stays_closed_when_shown_again) {
    PropsWorld w;
    w.open(effectsScene(""));
    w.until(50);
    ASSERT_TRUE(w.active("Fire"));
    auto& effects = w.get<ParticleEffects>("Effects");
    w.obj("Effects").setActive(false);
    // The write has to come between hiding and showing. The cut cycle had closed the gate too, so
    // a component that reopened it on showing, rather than on hiding, would undo this write.
    w.setFields(effects, R"({"canflicker": false})");
    w.obj("Effects").setActive(true);
    w.until(700);
    EXPECT_EQ(w.field(effects, "canflicker"), "false");
    EXPECT_FALSE(w.logged("changeparticle"));
    EXPECT_TRUE(w.active("Fire"));
}

TEST(ParticleEffects, frozen_time_keeps_the_half_cycle) {
    PropsWorld w;
    w.open(effectsScene(""));
    w.until(50);
    w.engine->setTimeScale(0);
    w.until(500);
    EXPECT_TRUE(w.active("Fire"));
    EXPECT_FALSE(w.logged("changeparticle"));
    w.engine->setTimeScale(1);
    // The cycle had reached 50 s before the freeze, so 50 more bring game time to 100 and the swap
    // is due one frame later. The 450 frozen seconds count for nothing.
    w.run(50);
    EXPECT_FALSE(w.logged("changeparticle"));
    w.run(kFrame);
    EXPECT_TRUE(w.logged("changeparticle"));
    EXPECT_TRUE(w.active("Smoke"));
}

TEST(ParticleEffects, a_disabled_component_finishes_its_cycle_and_starts_no_other) {
    PropsWorld w;
    w.open(effectsScene(""));
    w.until(10);
    w.get<ParticleEffects>("Effects").setEnabled(false);
    // The component was disabled at 10 s, yet the swap at 100 + 1/64 still comes. What stops is
    // the start of a new cycle after 200 s.
    w.until(150);
    EXPECT_TRUE(w.logged("changeparticle"));
    EXPECT_TRUE(w.active("Smoke"));
    w.until(1000);
    EXPECT_EQ(w.countLog("changeparticle"), 1);
    EXPECT_TRUE(w.active("Smoke"));
}

TEST(ParticleEffects, cycles_again_after_its_object_was_hidden_midway) {
    PropsWorld w;
    w.open(effectsScene(""));
    w.until(10);
    w.obj("Effects").setActive(false);
    w.until(300);
    w.obj("Effects").setActive(true);
    w.until(300 + kFrame);
    EXPECT_TRUE(w.active("Fire"));
    // The cycle cut at 10 s is dropped, not resumed: a fresh one starts at 300 + 1/64 and swaps at
    // 400 + 1/64. A count of one also shows that the old swap due at 100 s never came.
    w.until(400 + 2 * kFrame);
    EXPECT_EQ(w.countLog("changeparticle"), 1);
}

TEST(ParticleEffects, missing_effects_are_logged_and_skipped) {
    PropsWorld w;
    w.open(R"({"name": "T", "objects": [
        {"name": "Bare"},
        {"name": "Effects", "components": [{"type": "ParticleEffects", "part2": "Bare"}]}]})");
    w.until(101);
    for (const char* line :
         {"ParticleEffects on Effects: part1 is empty; skipped",
          "ParticleEffects on Effects: part2 Bare carries no ParticleSystem; not started"})
        EXPECT_TRUE(w.logged(line)) << line;
    EXPECT_TRUE(w.logged("changeparticle"));
    // Bare has no system to start but is still shown and hidden as the second effect, so the swap
    // at 100 + 1/64 switches it off.
    EXPECT_FALSE(w.active("Bare"));
}

} // namespace
} // namespace garrison::testing
