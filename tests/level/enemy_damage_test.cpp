/*
 * Follows an enemy from a hit to its removal: the kill is counted and the linked balloon switched
 * off at once, while the object itself goes and its body is found after the next frame. The tests
 * place enemies in the small level and damage them directly or through the weapon in hand. They
 * compare the static kill count with absolute numbers without resetting it, so they rely on a
 * newly opened Level starting from 0.
 */
#include <gtest/gtest.h>

#include "tests/level/level_fixture.h"

namespace garrison::testing {
namespace {

// The body template sits under an inactive parent, so a visible body can only be a copy, named
// deadbody(1) and so on. The trailing comma is needed because miniLevel puts its own objects right
// after this text.
const char* kEnemies = R"(
    {"name": "Sentry", "layer": 13, "position": [4, 0, 9], "rotation": [0, 90, 0],
     "components": [{"type": "EnemyDamage", "deadbody": "deadbody", "BallonsDestroy": "Balloon"},
                    {"type": "Collider", "size": [1, 2, 1]}]},
    {"name": "Bare", "layer": 13, "components": [{"type": "EnemyDamage"}]},
    {"name": "Balloon"},
    {"name": "Templates", "active": false, "children": [{"name": "deadbody"}]},)";

struct Hit {
    float damage;
    bool dies;
};

TEST(EnemyDamage, dies_when_hit_points_reach_zero) {
    // Hit points start at 100, so 99 leaves 1 and the enemy lives, while exactly 100 kills.
    for (Hit h : {Hit{100, true}, Hit{99, false}, Hit{150, true}, Hit{0, false}}) {
        SCOPED_TRACE(h.damage);
        Level w({.extra = kEnemies});
        w.frames(1);
        w.get<EnemyDamage>("Sentry").ApplyDamage(h.damage);
        EXPECT_EQ(CompleteReward::kills, h.dies ? 1 : 0);
        EXPECT_EQ(w.obj("Sentry").destroying(), h.dies);
        EXPECT_EQ(w.obj("Balloon").activeSelf(), !h.dies);
        w.frames(1);
        EXPECT_EQ(w.engine->find("Sentry") == nullptr, h.dies);
    }
}

TEST(EnemyDamage, leaves_its_body_where_it_stood) {
    Level w({.extra = kEnemies});
    w.frames(1);
    // The first hit leaves 40 and the second overshoots to -20, which must still leave a body at
    // the enemy's place and heading.
    w.get<EnemyDamage>("Sentry").ApplyDamage(60);
    w.get<EnemyDamage>("Sentry").ApplyDamage(60);
    w.frames(1);
    Object* body = w.engine->find("deadbody(1)");
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->shown());
    EXPECT_NEAR(body->position().x, 4, 1e-9);
    EXPECT_NEAR(body->position().z, 9, 1e-9);
    EXPECT_NEAR(eulerFromRotation(body->rotation()).y, 90, 1e-6);
}

TEST(EnemyDamage, hits_after_death_in_the_same_frame_count_nothing) {
    Level w({.extra = kEnemies});
    w.frames(1);
    // The reference stays usable after the fatal hit because the object is removed only with the
    // next frame; that gap is what lets further hits arrive.
    auto& e = w.get<EnemyDamage>("Sentry");
    e.ApplyDamage(100);
    e.ApplyDamage(100);
    e.ApplyDamage(5);
    EXPECT_EQ(CompleteReward::kills, 1);
    w.frames(1);
    EXPECT_NE(w.engine->find("deadbody(1)"), nullptr);
    EXPECT_EQ(w.engine->find("deadbody(2)"), nullptr);
}

TEST(EnemyDamage, without_a_body_template_it_says_so_and_still_dies) {
    Level w({.extra = kEnemies});
    w.frames(1);
    w.get<EnemyDamage>("Bare").ApplyDamage(100);
    EXPECT_TRUE(w.logged("EnemyDamage on Bare: no deadbody to leave"));
    EXPECT_EQ(CompleteReward::kills, 1);
    w.frames(1);
    EXPECT_EQ(w.engine->find("Bare"), nullptr);
}

TEST(EnemyDamage, kit_weapon_hits_reach_it_only_on_the_enemy_layer) {
    // One side must be a std::string, since two C strings cannot be joined with +.
    Level w({.extra = kEnemies + std::string(R"(
        {"name": "Crate", "layer": 0, "position": [0, 1.6, 5], "components": [{"type": "EnemyDamage"},
            {"type": "Collider", "size": [1, 1, 1]}]},)")});
    w.frames(1);
    RackWeapon& gun = w.inHand();
    // A hit takes 25 from the 100 hit points on layer 13; the crate on layer 0 has the same
    // component but is refused and keeps 100.
    EXPECT_TRUE(gun.hit(w.obj("Sentry")));
    EXPECT_EQ(w.get<EnemyDamage>("Sentry").hitpoints, 75.0f);
    EXPECT_FALSE(gun.hit(w.obj("Crate")));
    EXPECT_EQ(w.get<EnemyDamage>("Crate").hitpoints, 100.0f);
}

} // namespace
} // namespace garrison::testing
