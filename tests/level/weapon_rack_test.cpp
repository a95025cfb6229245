/*
 * Checks what a weapon rack keeps in hand: refused switches leave the current weapon alone, and a
 * rack with nothing to fall back on holds none.
 */
#include <gtest/gtest.h>

#include "tests/level/level_fixture.h"

namespace garrison::testing {
namespace {

TEST(WeaponRack, switching_takes_only_owned_weapons_in_hand) {
    Level w;
    w.frames(1);
    EXPECT_EQ(w.rack().currentWeapon, 6);
    EXPECT_FALSE(w.rack().switchTo(4)); // not owned
    EXPECT_FALSE(w.rack().switchTo(15));
    // A negative index is refused by the return value too, not by a throw.
    EXPECT_FALSE(w.rack().switchTo(-1));
    EXPECT_EQ(w.rack().currentWeapon, 6);
    EXPECT_TRUE(w.rack().switchTo(0));
    EXPECT_EQ(w.rack().current(), w.rack().slot(0));
    EXPECT_TRUE(w.obj("weapons0").activeSelf());
    EXPECT_FALSE(w.obj("weapons6").activeSelf());
}

TEST(WeaponRack, an_unowned_first_weapon_and_no_slot_0_leave_nothing_in_hand) {
    World w;
    w.open(R"({"name": "R", "objects": [{"name": "WeaponRack",
        "components": [{"type": "WeaponRack", "firstWeapon": 1, "weapons": [null, "G"]}],
        "children": [{"name": "G", "components": [{"type": "RackWeapon"}]}]}]})");
    // The first frame falls back from G, which the profile does not own, to slot 0, whose null
    // leaves nothing to equip.
    w.frames(1);
    EXPECT_TRUE(w.logged("WeaponRack on WeaponRack: slot 0 holds no weapon; nothing equipped"));
    EXPECT_EQ(w.get<WeaponRack>("WeaponRack").current(), nullptr);
}

} // namespace
} // namespace garrison::testing
