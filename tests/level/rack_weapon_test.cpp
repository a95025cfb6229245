/*
 * Checks a weapon's ammunition count, reloading, aim and range, and its refusal to fire for a dead
 * player. A fire attempt uses the magazine, refills it from the reserve when empty, and raises
 * outOfAmmo when both are empty; a shot that goes off returns the enemy it hit, or null. The tests
 * set the counts directly, call fire or reload, and read the same fields back.
 */
#include <gtest/gtest.h>

#include "tests/level/level_fixture.h"

namespace garrison::testing {
namespace {

struct Ammo {
    int ammo, magazine, size;
    bool fires;
    int ammoAfter, magazineAfter;
    bool outOfAmmo;
};

// For 10 in reserve and an empty magazine, the reload moves all 10 over and the shot takes one,
// leaving 0 and 9. With 0 and 1 the last round goes off and the flag stays down: it is the next
// attempt that raises it.
TEST(RackWeapon, fire_attempts_use_the_magazine_then_the_reserve_then_raise_the_flag) {
    const Ammo rows[] = {
        {60, 30, 30, true, 60, 29, false},
        {60, 0, 30, true, 30, 29, false}, // an empty magazine reloads first
        {10, 0, 30, true, 0, 9, false},
        {0, 1, 30, true, 0, 0, false},
        {0, 0, 30, false, 0, 0, true},
        {-5, -1, 30, false, -5, -1, true}, // below zero counts as empty
    };
    for (const Ammo& r : rows) {
        SCOPED_TRACE(std::to_string(r.ammo) + "/" + std::to_string(r.magazine));
        Level w;
        w.frames(1);
        RackWeapon& gun = w.inHand();
        gun.ammo = r.ammo;
        gun.magazine = r.magazine;
        gun.magazineSize = r.size;
        gun.fire();
        EXPECT_EQ(gun.ammo, r.ammoAfter);
        EXPECT_EQ(gun.magazine, r.magazineAfter);
        EXPECT_EQ(gun.outOfAmmo, r.outOfAmmo);
    }
}

TEST(RackWeapon, reload_tops_up_from_the_reserve) {
    Level w;
    RackWeapon& gun = *w.rack().slot(6);
    gun.magazine = 12;
    gun.ammo = 10;
    // 18 rounds are wanted but the reserve holds 10, so the magazine gets 12 + 10 = 22. The second
    // reload needs 8 and takes them from 50, leaving 42; the third finds a full magazine and takes
    // nothing.
    gun.reload();
    EXPECT_EQ(gun.magazine, 22);
    EXPECT_EQ(gun.ammo, 0);
    gun.ammo = 50;
    gun.reload();
    EXPECT_EQ(gun.magazine, 30);
    EXPECT_EQ(gun.ammo, 42);
    gun.reload();
    EXPECT_EQ(gun.ammo, 42);
}

// Ends in a comma because it is pasted in front of other objects in the level's list. Speed 0
// keeps the enemies where the aim expects them.
const char* kRange = R"(
    {"name": "Near", "layer": 13, "position": [0, 0, 10], "components": [{"type": "KitEnemy", "speed": 0}]},
    {"name": "Behind", "layer": 13, "position": [0, 0, 30], "components": [{"type": "KitEnemy", "speed": 0}]},
    {"name": "Aside", "layer": 13, "position": [5, 0, 5], "components": [{"type": "KitEnemy", "speed": 0}]},
    {"name": "Far", "layer": 13, "position": [0, 0, -150], "components": [{"type": "KitEnemy", "speed": 0}]},
    {"name": "Sentry", "layer": 13, "position": [-8, 1.6, 0], "components": [{"type": "EnemyDamage"},
        {"type": "Collider", "shape": "sphere", "size": [0.5, 0.5, 0.5]}]},)";

TEST(RackWeapon, a_shot_hits_the_nearest_enemy_along_the_view_within_range) {
    Level w({.extra = kRange});
    w.frames(1);
    RackWeapon& gun = w.inHand();
    EXPECT_EQ(gun.fire(), &w.obj("Near"));
    EXPECT_EQ(w.get<KitEnemy>("Near").hitPoints, 75.0f);
    // One shot at the default damage left Near at 75, so 100 is enough to kill it with the next,
    // and the shot after that can reach Behind on the same line.
    gun.damage = 100;
    gun.fire();
    EXPECT_TRUE(w.get<KitEnemy>("Near").dead());
    EXPECT_EQ(gun.fire(), &w.obj("Behind")); // shots pass through bodies
    w.player().lookAt(w.get<KitEnemy>("Far").aimPoint());
    EXPECT_EQ(gun.fire(), nullptr); // 150 m: out of the default 100
    gun.range = 200;
    EXPECT_EQ(gun.fire(), &w.obj("Far"));
    w.player().lookAt(w.obj("Sentry").position());
    EXPECT_EQ(gun.fire(), &w.obj("Sentry"));
    // Aside was never in the line of fire; a shot that hit it, or a kill counted twice, would
    // change this total.
    EXPECT_EQ(CompleteReward::kills, 4); // Near, Behind, Far and the sentry
}

} // namespace
} // namespace garrison::testing

namespace garrison::testing {
namespace {

// Once the player is dead its weapon takes no fire attempts: an empty gun raises no popup that
// would hold the fail screen off.
TEST(RackWeapon, a_dead_players_weapon_neither_fires_nor_raises_the_flag) {
    Level w;
    w.frames(1);
    RackWeapon& gun = w.inHand();
    gun.ammo = 0;
    gun.magazine = 0;
    w.player().damage(500);
    ASSERT_TRUE(w.player().dead());
    EXPECT_EQ(gun.fire(), nullptr);
    EXPECT_FALSE(gun.outOfAmmo);
    // Rounds are put back because an empty magazine could not show whether a shot was taken; an
    // unchanged 5 can.
    gun.magazine = 5;
    gun.fire();
    EXPECT_EQ(gun.magazine, 5);
}

} // namespace
} // namespace garrison::testing
