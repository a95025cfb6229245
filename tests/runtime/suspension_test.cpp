// A suspended game (a full-screen advert, a minimised window): its frames run nothing of the
// game while the outside services, their results and the draw go on.
#include <gtest/gtest.h>

#include "tests/runtime/probe.h"

namespace garrison::testing {
namespace {

const char* kScene = R"({"name":"T","objects":[
    {"name":"A","components":[{"type":"TestProbe","label":"A","tickEvery":0.5}]},
    {"name":"Music","components":[{"type":"AudioSource","playOnStart":true,"loop":true,
        "clip":{"name":"theme","length":60}}]}]})";

struct Counts {
    int gameHooks = 0;
    int serviceHooks = 0;
    double serviceClock = 0;
    int draws = 0;
};

struct SuspendWorld : ProbeWorld {
    SuspendWorld() {
        open(kScene);
        engine->addFrameHook([this](const FrameTime&) { ++counts.gameHooks; });
        engine->addServiceHook([this](const FrameTime& t) {
            ++counts.serviceHooks;
            counts.serviceClock = t.realTime;
        });
        engine->onDraw = [this] { ++counts.draws; };
        frames(60);
    }
    int updates() const { return journalCount("update A"); }
    Counts counts;
};

TEST(Suspension, a_suspended_game_stands_still_while_the_services_go_on) {
    SuspendWorld w;
    Probe& p = w.probe("A");
    ASSERT_TRUE(p.invoke("Tick", 1.0));
    const FrameTime before = w.engine->time();
    const double playhead = w.obj("Music").get<AudioSource>()->playhead();
    const int ticks = p.ticks, updates = w.updates();
    const Counts c = w.counts;
    bool delivered = false;

    w.engine->setSuspended(Suspension::advert, true);
    w.engine->post([&] { delivered = true; });
    w.engine->input().next().taps.emplace_back(&w.obj("A"));
    w.frames(600); // ten seconds under the advert

    const FrameTime& t = w.engine->time();
    EXPECT_EQ(t.time, before.time);
    EXPECT_EQ(t.unscaledTime, before.unscaledTime);
    EXPECT_EQ(t.frame, before.frame);
    EXPECT_EQ(t.delta, 0);
    EXPECT_EQ(t.unscaledDelta, 0);
    EXPECT_EQ(p.ticks, ticks);
    EXPECT_EQ(p.calls, 0);
    EXPECT_EQ(w.updates(), updates);
    EXPECT_EQ(journalCount("lateUpdate A"), updates);
    EXPECT_EQ(w.obj("Music").get<AudioSource>()->playhead(), playhead);
    EXPECT_EQ(w.counts.gameHooks, c.gameHooks);
    // the services' clock, their results and the picture go on
    EXPECT_EQ(w.counts.serviceHooks, c.serviceHooks + 600);
    EXPECT_NEAR(w.counts.serviceClock, before.realTime + 10.0, 1e-9);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(w.counts.draws, c.draws + 600);
    EXPECT_TRUE(w.logged("the game is suspended: input dropped"));

    // the first frame after is an ordinary one frame long, and the tap never arrives
    w.engine->setSuspended(Suspension::advert, false);
    w.frames(1);
    EXPECT_NEAR(t.delta, 1.0 / 60, 1e-12);
    EXPECT_NEAR(t.time, before.time + 1.0 / 60, 1e-9);
    EXPECT_NEAR(t.unscaledTime, before.unscaledTime + 1.0 / 60, 1e-9);
    EXPECT_EQ(w.updates(), updates + 1);
    EXPECT_FALSE(journalHas("clicked A"));
    w.frames(60);
    EXPECT_EQ(p.calls, 1); // due one second of game time after it was asked for
}

TEST(Suspension, the_game_is_suspended_while_any_reason_holds) {
    SuspendWorld w;
    Engine& e = *w.engine;
    e.setSuspended(Suspension::advert, true);
    e.setSuspended(Suspension::window, true);
    e.setSuspended(Suspension::advert, false);
    EXPECT_TRUE(e.suspended());
    EXPECT_TRUE(e.suspended(Suspension::window));
    EXPECT_FALSE(e.suspended(Suspension::advert));
    int updates = w.updates();
    w.frames(10);
    EXPECT_EQ(w.updates(), updates);
    e.setSuspended(Suspension::window, true); // raising a held reason again changes nothing
    e.setSuspended(Suspension::window, false);
    EXPECT_FALSE(e.suspended());
    w.frames(1);
    EXPECT_EQ(w.updates(), updates + 1);
}

TEST(Suspension, raised_during_a_frame_it_holds_from_the_next_one) {
    SuspendWorld w;
    // raised at the frame's start, as an advert shown by a step of that frame would be
    int id = w.engine->addFrameHook(
        [&](const FrameTime&) { w.engine->setSuspended(Suspension::advert, true); });
    int updates = w.updates();
    w.frames(1);
    EXPECT_EQ(w.updates(), updates + 1);
    EXPECT_EQ(journalCount("lateUpdate A"), updates + 1);
    w.engine->removeFrameHook(id);
    w.frames(5);
    EXPECT_EQ(w.updates(), updates + 1);
}

} // namespace
} // namespace garrison::testing
