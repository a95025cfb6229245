// EnemyEnabling, NavMeshEnabling, HealthDrop, Balloons, Explosion and ExplosionEffect.
#include "level/enemy_enabling.h"
#include "level/explosion.h"
#include "level/particle_effects.h"
#include "platform/physics/collider.h"
#include "props_fixture.h"

namespace garrison::testing {
namespace {

// A stage that switches its effects on and later shows the player's box.
const char* kEnablingStage = R"({"name": "T", "objects": [
    {"name": "PlayerBox", "active": false},
    {"name": "Effects", "components": [{"type": "ParticleEffects", "enabled": false}]},
    {"name": "Stage", "components": [{"type": "Enemyenabling", "PlayerBox": "PlayerBox",
                                      "part": "Effects"}]}]})";

// Both waits start on the first frame, at 1/64 s, so 200 and 215 seconds end at 200 + 1/64 and 215
// + 1/64. Checking at the whole second and again one frame later pins each switch to a single
// frame.
TEST(EnemyEnabling, switches_the_effects_on_at_200_seconds_and_shows_the_box_at_215) {
    PropsWorld w;
    w.open(kEnablingStage);
    auto& effects = w.get<ParticleEffects>("Effects");
    // active from the first frame, at 1/64 s
    w.until(200);
    EXPECT_FALSE(effects.enabled());
    w.until(200 + kFrame);
    EXPECT_TRUE(effects.enabled());
    EXPECT_FALSE(w.active("PlayerBox"));
    w.until(215);
    EXPECT_FALSE(w.active("PlayerBox"));
    w.until(215 + kFrame);
    EXPECT_TRUE(w.active("PlayerBox"));
}

TEST(EnemyEnabling, frozen_time_holds_both_timers) {
    PropsWorld w;
    w.open(kEnablingStage);
    w.until(100);
    w.engine->setTimeScale(0);
    // until() counts unscaled time, so another 300 seconds of frames run here while game time
    // stands still at 100 s, short of both switches.
    w.until(400);
    EXPECT_FALSE(w.get<ParticleEffects>("Effects").enabled());
    EXPECT_FALSE(w.active("PlayerBox"));
}

TEST(EnemyEnabling, missing_partners_are_logged) {
    PropsWorld w;
    w.open(R"({"name": "T", "objects": [
        {"name": "Plain"},
        {"name": "A", "components": [{"type": "Enemyenabling", "part": "Plain"}]},
        {"name": "B", "components": [{"type": "Enemyenabling"}]}]})");
    // 216 s lies past both switch times, so a message is caught whether it comes at the start or
    // at a switch. A has a part of the wrong kind and B names no part at all.
    w.until(216);
    for (const char* line :
         {"Enemyenabling on A: part Plain carries no ParticleEffects; nothing switched on",
          "Enemyenabling on A: PlayerBox is empty; nothing to show",
          "Enemyenabling on B: part is empty; no particle effects to switch on"})
        EXPECT_TRUE(w.logged(line)) << line;
}

// The scene gives both objects the opposite of their first state, so the checks after one frame
// prove that the component set them itself. Its 30 seconds count from that frame and end at 30 +
// 1/64.
TEST(NavMeshEnabling, shows_the_idle_object_for_30_seconds_then_the_other_for_good) {
    PropsWorld w;
    w.open(R"({"name": "T", "objects": [
        {"name": "ZombieIdle", "active": false}, {"name": "ZombieNFCP"},
        {"name": "Zombies", "components": [{"type": "NavMeshEnabling", "ZombieIdle": "ZombieIdle",
                                            "ZombieNFCP": "ZombieNFCP"}]}]})");
    w.until(kFrame);
    EXPECT_TRUE(w.active("ZombieIdle"));
    EXPECT_FALSE(w.active("ZombieNFCP"));
    w.until(30);
    EXPECT_TRUE(w.active("ZombieIdle"));
    w.until(30 + kFrame);
    EXPECT_FALSE(w.active("ZombieIdle"));
    EXPECT_TRUE(w.active("ZombieNFCP"));
    // Looked at again long after the swap, because the change has to happen once and not as a
    // repeating cycle.
    w.until(300);
    EXPECT_TRUE(w.active("ZombieNFCP"));
}

TEST(HealthDrop, hides_the_box_ten_seconds_after_it_starts) {
    PropsWorld w;
    w.open(R"({"name": "T", "objects": [
        {"name": "Boxx"},
        {"name": "Drop", "active": false, "components": [{"type": "drophealth", "Boxx": "Boxx"}]},
        {"name": "Lonely", "components": [{"type": "drophealth"}]}]})");
    w.until(5);
    // The ten seconds count from activation, not from loading: the start is at 5 + 1/64 and the
    // box goes at 15 + 1/64. Counted from loading, the box would already be gone at the 15 s
    // check.
    w.obj("Drop").setActive(true); // starts with the frame after
    w.until(15);
    EXPECT_TRUE(w.active("Boxx"));
    w.until(15 + kFrame);
    EXPECT_FALSE(w.active("Boxx"));
    EXPECT_TRUE(w.logged("drophealth on Lonely: Boxx is empty; nothing to hide"));
}

TEST(Balloons, vanish_on_the_ground_and_stay_on_anything_else) {
    PropsWorld w;
    w.open(R"({"name": "T", "objects": [
        {"name": "Ground", "tag": "Terrain", "position": [0, -10, 0],
         "components": [{"type": "Collider", "size": [100, 1, 100]}]},
        {"name": "Roof", "tag": "Untagged", "position": [0, 20, 0],
         "components": [{"type": "Collider", "size": [10, 1, 10]}]},
        {"name": "Balloon", "position": [0, 5, 0], "components": [
            {"type": "Collider", "shape": "sphere", "size": [0.5, 0.5, 0.5], "isTrigger": true},
            {"type": "Ballons"}]}]})");
    // At height 5 the sphere touches neither box, so this half second shows that a balloon does
    // not vanish merely with time.
    w.run(0.5);
    EXPECT_TRUE(w.exists("Balloon"));
    // Now the balloon sits inside Roof, which has a collider but not the Terrain tag: contact
    // alone must not remove it.
    w.obj("Balloon").setPosition({0, 20, 0});
    w.run(0.5);
    EXPECT_TRUE(w.exists("Balloon"));
    // An x and z of 3 are well within the 100 wide ground, so the balloon's centre is inside the
    // Terrain box and one frame is enough to remove it.
    w.obj("Balloon").setPosition({3, -10, 3});
    w.run(kFrame);
    EXPECT_FALSE(w.exists("Balloon"));
}

// Placed names no mass and reaches 100, which is 5000 / 1 * 0.02, so the default mass is 1. Barrel
// has mass 2 to show that the push is divided by it.
TEST(Explosion, pushes_its_own_body_and_is_gone_half_a_second_later) {
    PropsWorld w;
    w.open(R"({"name": "T", "objects": [
        {"name": "Barrel", "position": [2, 0, 2], "components": [{"type": "Rigidbody", "mass": 2}]},
        {"name": "Placed", "components": [{"type": "Rigidbody"}, {"type": "expolsion"}]}]})");
    // one placed in the scene goes off as the scene is created
    EXPECT_DOUBLE_EQ(w.get<Rigidbody>("Placed").velocity.y, 100.0);
    // Creation happens at time 0, before any frame, so the half second ends exactly on frame 32,
    // without the extra 1/64 s of a wait that starts on the first frame.
    w.until(0.5 - kFrame);
    EXPECT_TRUE(w.exists("Placed"));
    w.until(0.5);
    EXPECT_FALSE(w.exists("Placed"));

    // one made at run time goes off at once
    w.until(3);
    // Taken before the explosion is added and not used after 3.5 s, when the object that owns the
    // body is gone.
    auto& body = w.get<Rigidbody>("Barrel");
    w.obj("Barrel").add<Explosion>();
    // force 5000 at the body's own position pushes straight up, over one 0.02 s physics step:
    // 5000 / mass 2 * 0.02
    EXPECT_DOUBLE_EQ(body.velocity.y, 50.0);
    // Barrel stands at 2, 0, 2, so a blast centred on the world's origin would also push it
    // sideways. Zero here shows that the centre is the body's own position.
    EXPECT_EQ(body.velocity.x, 0.0);
    EXPECT_EQ(body.velocity.z, 0.0);
    w.until(3.5 - kFrame);
    EXPECT_TRUE(w.exists("Barrel"));
    w.until(3.5);
    EXPECT_FALSE(w.exists("Barrel"));
}

TEST(Explosion, without_a_body_it_says_so_and_still_goes) {
    PropsWorld w;
    w.open(
        R"({"name": "T", "objects": [{"name": "Blast", "components": [{"type": "expolsion"}]}]})");
    // No frame has run yet: the push is tried at creation, so its failure is logged then too. The
    // missing body must not cancel the removal checked below.
    EXPECT_TRUE(w.logged("expolsion on Blast: no Rigidbody on its object; nothing pushed"));
    w.until(0.5);
    EXPECT_FALSE(w.exists("Blast"));
}

// 44 frames are 0.6875 s and 45 frames are 0.703125 s, so the limit of 0.7 s falls between the two
// checks.
TEST(ExplosionEffect, is_gone_seven_tenths_of_a_second_after_its_creation) {
    PropsWorld w;
    w.open(R"({"name": "T", "objects": [{"name": "Flash", "components": [{"type": "EXp"}]}]})");
    // 0.7 is not a whole number of 1/64 s frames: gone in the first frame reaching it
    w.until(44 * kFrame);
    EXPECT_TRUE(w.exists("Flash"));
    w.until(45 * kFrame);
    EXPECT_FALSE(w.exists("Flash"));
}

} // namespace
} // namespace garrison::testing
