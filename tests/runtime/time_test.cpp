// Game time, timed routines and scheduled calls.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/runtime/probe.h"

namespace garrison::testing {
namespace {

const char* kOneProbe = R"({"name":"T","objects":[
    {"name":"A","components":[{"type":"TestProbe","label":"A","logUpdates":false}]}]})";

TEST(Time, clocks_advance_before_steps_and_the_scale_applies_to_game_time_only) {
    ProbeWorld w;
    w.open(kOneProbe);
    w.frames(60);
    EXPECT_NEAR(w.engine->time().time, 1.0, 1e-9);
    EXPECT_NEAR(w.probe("A").gameSeconds, 1.0, 1e-9); // the first frame's update saw its delta
    w.engine->setTimeScale(0.5f);
    w.frames(60);
    EXPECT_NEAR(w.engine->time().time, 1.5, 1e-9);
    EXPECT_NEAR(w.engine->time().unscaledTime, 2.0, 1e-9);
    w.engine->setTimeScale(-3);
    EXPECT_EQ(w.engine->timeScale(), 0);
}

TEST(Time, a_routine_due_at_t_runs_in_the_first_frame_reaching_t) {
    ProbeWorld w;
    w.open(R"({"name":"T","objects":[
        {"name":"A","components":[{"type":"TestProbe","label":"A","tickEvery":0.5,"logUpdates":false}]}]})");
    w.frames(30); // start in frame 1 at t = 1/60: due at 1/60 + 0.5, reached in frame 31
    EXPECT_EQ(w.probe("A").ticks, 0);
    w.frames(1);
    EXPECT_EQ(w.probe("A").ticks, 1);
    w.frames(90); // t = 2.0166
    EXPECT_EQ(w.probe("A").ticks, 4);
}

TEST(Time, routines_are_dropped_on_deactivation_and_not_resumed_on_reactivation) {
    ProbeWorld w;
    w.open(R"({"name":"T","objects":[{"name":"Box","children":[
        {"name":"A","components":[{"type":"TestProbe","label":"A","tickEvery":0.25,"logUpdates":false}]}]}]})");
    w.frames(61);
    Probe& p = w.probe("A");
    EXPECT_EQ(p.ticks, 4);
    EXPECT_EQ(p.runningRoutines(), 1u);

    w.obj("Box").setActive(false); // a container: the routine goes too
    EXPECT_EQ(p.runningRoutines(), 0u);
    w.obj("Box").setActive(true);
    w.frames(120);
    EXPECT_EQ(p.ticks, 4);
    EXPECT_EQ(w.engine->scheduler().liveRoutines(), 0u);

    // disabling only the component keeps its routines
    EXPECT_TRUE(p.startRoutine(p.Ticking()));
    p.setEnabled(false);
    w.frames(16);
    EXPECT_EQ(p.ticks, 5);

    // a hidden object cannot start one
    w.obj("Box").setActive(false);
    EXPECT_FALSE(p.startRoutine(p.Ticking()));
    EXPECT_TRUE(w.logged("cannot start a routine on A: the object is not shown"));
}

TEST(Time, a_routine_ends_with_its_destroyed_object) {
    ProbeWorld w;
    w.open(R"({"name":"T","objects":[
        {"name":"A","components":[{"type":"TestProbe","label":"A","tickEvery":0.1,"logUpdates":false}]}]})");
    w.frames(10);
    EXPECT_EQ(w.engine->scheduler().liveRoutines(), 1u);
    w.engine->destroy(w.obj("A"));
    w.frames(1);
    EXPECT_EQ(w.engine->scheduler().liveRoutines(), 0u);
    w.frames(30); // later wake-ups of the dropped routine find nothing
}

TEST(Time, game_time_scale_zero_freezes_routines_calls_and_delta_counters) {
    ProbeWorld w;
    w.open(R"({"name":"T","objects":[
        {"name":"A","components":[{"type":"TestProbe","label":"A","tickEvery":0.5,"logUpdates":false}]},
        {"name":"Fx","components":[{"type":"ParticleSystem","loop":false,"duration":1,"playOnStart":true}]}]})");
    w.frames(1);
    Probe& p = w.probe("A");
    ASSERT_TRUE(p.invoke("Tick", 0.5));
    ASSERT_TRUE(p.invokeRepeating("Tick", 1.0, 1.0));
    w.engine->destroy(w.obj("A"), 5.0);
    double counted = p.gameSeconds;

    w.engine->setTimeScale(0);
    w.frames(600);
    EXPECT_EQ(p.ticks, 0);
    EXPECT_EQ(p.calls, 0);
    EXPECT_EQ(p.gameSeconds, counted);
    EXPECT_TRUE(w.obj("Fx").get<ParticleSystem>()->isPlaying());
    EXPECT_NE(w.engine->find("A"), nullptr);

    w.engine->setTimeScale(1);
    w.frames(60);
    EXPECT_EQ(p.ticks, 2);
    EXPECT_EQ(p.calls, 2); // the single call at 0.5 and the first repeat at 1
    EXPECT_FALSE(w.obj("Fx").get<ParticleSystem>()->isPlaying());
}

TEST(Time, scheduled_calls_run_once_or_repeat_until_cancelled) {
    ProbeWorld w;
    w.open(kOneProbe);
    Probe& p = w.probe("A");
    ASSERT_TRUE(p.invoke("Tick", 0.5)); // before any frame: due at 0.5
    w.frames(29);
    EXPECT_EQ(p.calls, 0);
    w.frames(1);
    EXPECT_EQ(p.calls, 1);
    w.frames(60);
    EXPECT_EQ(p.calls, 1);

    p.calls = 0;
    ASSERT_TRUE(p.invokeRepeating("Tick", 1.0, 0.5)); // at 2.5, 3.0, 3.5 ...
    w.frames(60);
    EXPECT_EQ(p.calls, 1);
    w.frames(60);
    EXPECT_EQ(p.calls, 3);
    p.cancelInvoke();
    w.frames(120);
    EXPECT_EQ(p.calls, 3);

    // a period shorter than the frame catches up within the frame
    p.calls = 0;
    ASSERT_TRUE(p.invokeRepeating("Tick", 0, 0.004));
    w.frames(60, 0.02);
    EXPECT_NEAR(p.calls, 300, 2);
    p.cancelInvoke();
}

TEST(Time, scheduled_calls_survive_deactivation_and_end_with_the_component) {
    ProbeWorld w;
    w.open(kOneProbe);
    Probe& p = w.probe("A");
    ASSERT_TRUE(p.invokeRepeating("Tick", 0.5, 0.5));
    w.obj("A").setActive(false);
    w.frames(60);
    EXPECT_EQ(p.calls, 2);
    w.engine->destroy(w.obj("A"));
    w.frames(120); // the pending repeat finds its component gone
    EXPECT_EQ(w.engine->find("A"), nullptr);
}

TEST(Time, bad_scheduling_requests_are_refused_with_a_log_line) {
    ProbeWorld w;
    w.open(kOneProbe);
    Probe& p = w.probe("A");
    EXPECT_FALSE(p.invoke("Nothing", 1));
    EXPECT_TRUE(w.logged("cannot schedule TestProbe.Nothing: no such operation without arguments"));
    EXPECT_FALSE(p.invokeRepeating("Tick", 1, 0));
    EXPECT_TRUE(
        w.logged("cannot repeat TestProbe.Tick every 0 seconds: the period must be above 0"));
}

TEST(Time, strange_delays_neither_stall_the_schedule_nor_spin) {
    ProbeWorld w;
    w.open(kOneProbe);
    Probe& p = w.probe("A");
    // a delay that is not a number never comes due and must not hold up the calls behind it
    p.invoke("Tick", std::numeric_limits<double>::quiet_NaN());
    p.invoke("Tick", 0.1);
    p.invoke("Tick", std::numeric_limits<double>::infinity());
    w.frames(10);
    EXPECT_EQ(p.calls, 1);
    // a period too small to move the due time on fires once a frame, it does not spin
    p.cancelInvoke();
    p.calls = 0;
    ASSERT_TRUE(p.invokeRepeating("Tick", 0, 1e-300));
    w.frames(5);
    EXPECT_EQ(p.calls, 5);
}

// A frame that carries game time past where the schedule keeps buckets (one vast step) turns the
// schedule to its end without its bucket count overflowing (the sanitizers' build sees that).
TEST(Time, a_frame_past_the_far_end_of_time_runs_what_is_due_and_nothing_more) {
    ProbeWorld w;
    w.open(kOneProbe);
    Probe& p = w.probe("A");
    p.invoke("Tick", 1.0);
    p.invoke("Tick", 1e20);
    w.frames(1, 1e16);
    EXPECT_EQ(p.calls, 1);
    w.frames(1, 1e16);
    EXPECT_EQ(p.calls, 1);
}

TEST(Time, wait_of_zero_resumes_in_the_next_frame_and_wait_until_polls) {
    ProbeWorld w;
    w.open(kOneProbe);
    Probe& p = w.probe("A");
    int steps = 0;
    bool go = false;
    auto body = [&]() -> Routine {
        ++steps;
        co_await wait(0);
        ++steps;
        co_await waitUntil([&] { return go; });
        ++steps;
    };
    ASSERT_TRUE(p.startRoutine(body()));
    EXPECT_EQ(steps, 1); // ran at once up to the first wait
    w.frames(1);
    EXPECT_EQ(steps, 2);
    w.frames(5);
    EXPECT_EQ(steps, 2);
    go = true;
    w.frames(1);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(p.runningRoutines(), 0u);
}

} // namespace
} // namespace garrison::testing
