#include <gtest/gtest.h>

#include "tests/level/level_fixture.h"

namespace garrison::testing {
namespace {

// Counts the death reports instead of the level's handler, for the test's length. Made after the
// world, whose registration connects the level's handler.
struct DeathCounter {
    std::function<void()> saved = PlayerVitals::onDeath;
    int deaths = 0;
    DeathCounter() {
        PlayerVitals::onDeath = [this] { ++deaths; };
    }
    ~DeathCounter() { PlayerVitals::onDeath = saved; }
};

const char* kPlayer = R"({"name": "P", "objects": [{"name": "Player",
    "components": [{"type": "PlayerVitals", "healthPopup": true}]}]})";

TEST(PlayerVitals, popup_flag_cleared_at_start_and_raised_below_20) {
    World w;
    w.open(kPlayer);
    auto& p = w.get<PlayerVitals>("Player");
    w.frames(1);
    EXPECT_FALSE(p.healthPopup);
    p.hitPoints = 20;
    w.frames(1);
    EXPECT_FALSE(p.healthPopup);
    p.hitPoints = 19.99f;
    w.frames(1);
    EXPECT_TRUE(p.healthPopup);
    // only the level's refill clears it; the kit raises it again every frame while low
    p.healthPopup = false;
    w.frames(1);
    EXPECT_TRUE(p.healthPopup);
    p.hitPoints = 100;
    w.frames(1);
    EXPECT_TRUE(p.healthPopup);
}

TEST(PlayerVitals, dies_once_below_1_and_its_frame_steps_stop) {
    World w;
    DeathCounter dc;
    w.open(kPlayer);
    auto& p = w.get<PlayerVitals>("Player");
    w.frames(1);
    p.damage(99);
    EXPECT_EQ(p.hitPoints, 1.0f);
    EXPECT_FALSE(p.dead());
    p.damage(0.25f);
    EXPECT_TRUE(p.dead());
    EXPECT_EQ(dc.deaths, 1);
    EXPECT_TRUE(w.logged("player died"));
    p.damage(50);
    EXPECT_EQ(p.hitPoints, 0.75f); // damage to the dead is ignored
    w.frames(5);
    EXPECT_EQ(dc.deaths, 1);
    EXPECT_FALSE(p.healthPopup); // dead: no more low-health flag
    p.hitPoints = 110;           // a refill still lifts the hit points
    w.frames(1);
    EXPECT_EQ(p.hitPoints, 110.0f);
    EXPECT_EQ(dc.deaths, 1);
}

TEST(PlayerVitals, hit_points_set_below_1_from_outside_die_at_the_next_frame) {
    World w;
    DeathCounter dc;
    w.open(kPlayer);
    auto& p = w.get<PlayerVitals>("Player");
    w.frames(1);
    p.hitPoints = 0;
    EXPECT_EQ(dc.deaths, 0);
    w.frames(1);
    EXPECT_EQ(dc.deaths, 1);
    EXPECT_FALSE(p.healthPopup);
}

TEST(PlayerVitals, god_mode_ignores_damage) {
    World w;
    DeathCounter dc;
    w.open(kPlayer);
    auto& p = w.get<PlayerVitals>("Player");
    p.setGodMode(true);
    p.damage(1000);
    EXPECT_EQ(p.hitPoints, 100.0f);
    p.setGodMode(false);
    p.damage(1000);
    EXPECT_EQ(dc.deaths, 1);
}

TEST(PlayerVitals, a_moving_finger_turns_the_view_and_look_at_faces_a_point) {
    World w;
    w.open(kPlayer);
    auto& p = w.get<PlayerVitals>("Player");
    w.frames(1);
    Touch t;
    t.phase = Touch::Phase::Moved;
    t.deltaPosition = {100, 50}; // right and up
    w.engine->input().next().touches.push_back(t);
    w.frames(1);
    glm::dvec3 e = eulerFromRotation(w.obj("Player").rotation());
    EXPECT_NEAR(e.y, 20, 1e-4);  // 100 px at 0.2 degrees a pixel
    EXPECT_NEAR(e.x, -10, 1e-4); // looking up is negative pitch
    p.lookAt({10, 0, 0});
    e = eulerFromRotation(w.obj("Player").rotation());
    EXPECT_NEAR(e.y, 90, 1e-6);
    EXPECT_NEAR(e.x, 0, 1e-6);
    p.lookAt({0, -5, 5});
    e = eulerFromRotation(w.obj("Player").rotation());
    EXPECT_NEAR(e.x, 45, 1e-6); // the point is below: the view tilts down
}

} // namespace
} // namespace garrison::testing
