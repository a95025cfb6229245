/*
 * Checks when, where and whether a spawner makes copies of its template. Scenes are built from a
 * JSON fragment of spawner fields, time is stepped to just before and just after a due moment, and
 * the copies are counted by the template's name. The spawner becomes active one frame into the
 * run, so its spawns fall one frame after the multiples of its period. Faulty settings must
 * produce a log line and no copies.
 */
#include "level/enemy_spawner.h"

#include "platform/core/random.h"
#include "props_fixture.h"

namespace garrison::testing {
namespace {

// Templates live under an inactive container, so they stay still while their copies (made at
// the scene root) run.
std::string spawnerScene(const std::string& fields) {
    return R"({"name": "T", "objects": [
        {"name": "Templates", "active": false, "children": [{"name": "Soldier"}]},
        {"name": "Point0", "position": [10, 0, 0], "rotation": [0, 90, 0]},
        {"name": "Point1", "position": [0, 0, 20], "rotation": [0, -45, 0]},
        {"name": "Point2", "position": [-30, 1, 5], "rotation": [0, 180, 0]},
        {"name": "Spawner", "components": [{"type": "EnemySpawner")" +
           fields + "}]}]}";
}
const char* kAllFields = R"(, "enemy": "Soldier", "spawnPoints": ["Point0", "Point1", "Point2"])";

TEST(EnemySpawner, spawns_every_period_at_a_point_drawn_anew) {
    PropsWorld w;
    w.open(spawnerScene(kAllFields));
    // A second generator with the same seed predicts the points, which works only while both make
    // the same draws in the same order: one range(0, 3) per spawn. Another component drawing in
    // this scene would put them out of step.
    Random replay(1); // the world's seed; nothing else in this scene draws
    const char* points[] = {"Point0", "Point1", "Point2"};
    bool used[3] = {};
    // it becomes active in the first frame, at 1/64 s
    for (int n = 1; n <= 30; ++n) {
        // The first spawn is due at 5 + 1/64 s: at 5 s there are no copies, a frame later there is
        // one. Checking both sides pins each spawn to a single frame.
        w.until(5.0 * n);
        EXPECT_EQ(w.copiesOf("Soldier").size(), size_t(n - 1)) << "before spawn " << n;
        w.until(5.0 * n + kFrame);
        ASSERT_EQ(w.copiesOf("Soldier").size(), size_t(n)) << "spawn " << n;
        int i = replay.range(0, 3);
        used[i] = true;
        // Copies are numbered from 1 in the order they are made, so the nth spawn can be found by
        // name.
        Object& copy = w.obj("Soldier(" + std::to_string(n) + ")");
        Object& point = w.obj(points[i]);
        EXPECT_EQ(copy.position(), point.position()) << "spawn " << n;
        EXPECT_EQ(glm::dvec3(eulerFromRotation(copy.rotation())),
                  glm::dvec3(eulerFromRotation(point.rotation())));
        EXPECT_TRUE(copy.shown());
    }
    // Guards the test itself: a seed that left a point out would leave that point's position and
    // rotation unchecked.
    EXPECT_TRUE(used[0] && used[1] && used[2]);
}

TEST(EnemySpawner, a_scene_period_is_both_first_delay_and_period) {
    PropsWorld w;
    w.open(spawnerScene(std::string(kAllFields) + R"(, "spawnTime": 2.5)"));
    w.until(2.5);
    EXPECT_EQ(w.copiesOf("Soldier").size(), 0u);
    w.until(2.5 + kFrame);
    EXPECT_EQ(w.copiesOf("Soldier").size(), 1u);
    // Spawns are due a frame after 2.5, 5, 7.5 and 10 s, so three exist at 10 s and the fourth
    // comes with the next frame.
    w.until(10);
    EXPECT_EQ(w.copiesOf("Soldier").size(), 3u);
    w.until(10 + kFrame);
    EXPECT_EQ(w.copiesOf("Soldier").size(), 4u);
}

TEST(EnemySpawner, frozen_time_holds_spawning) {
    PropsWorld w;
    w.open(spawnerScene(kAllFields));
    // One spawn has happened by 6 s. Without the freeze there would be 11 copies at 60 s.
    w.until(6);
    w.engine->setTimeScale(0);
    w.until(60);
    EXPECT_EQ(w.copiesOf("Soldier").size(), 1u);
}

struct BadSpawner {
    const char* name;
    const char* fields;
    const char* line;
};

class EnemySpawnerWithout : public ::testing::TestWithParam<BadSpawner> {};

TEST_P(EnemySpawnerWithout, logs_and_spawns_nothing) {
    PropsWorld w;
    w.open(spawnerScene(GetParam().fields));
    // With the default period of 5 s, a working spawner would have made three copies by now, so a
    // count of zero means something.
    w.until(20);
    EXPECT_TRUE(w.logged(GetParam().line)) << GetParam().line;
    EXPECT_EQ(w.copiesOf("Soldier").size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnemySpawnerWithout,
    ::testing::Values(
        BadSpawner{"zero_period",
                   R"(, "enemy": "Soldier", "spawnPoints": ["Point0"], "spawnTime": 0)",
                   "EnemySpawner on Spawner: spawnTime is 0 seconds but must be above 0; nothing "
                   "will spawn"},
        BadSpawner{"negative_period",
                   R"(, "enemy": "Soldier", "spawnPoints": ["Point0"], "spawnTime": -1.5)",
                   "EnemySpawner on Spawner: spawnTime is -1.5 seconds but must be above 0; "
                   "nothing will spawn"},
        BadSpawner{"spawn_points", R"(, "enemy": "Soldier", "spawnPoints": [])",
                   "EnemySpawner on Spawner: spawnPoints is empty; nothing spawned"},
        BadSpawner{"empty_point", R"(, "enemy": "Soldier", "spawnPoints": [null])",
                   "EnemySpawner on Spawner: spawnPoints[0] is empty; skipped"},
        BadSpawner{"enemy", R"(, "spawnPoints": ["Point0"])",
                   "EnemySpawner on Spawner: enemy is empty; nothing spawned"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnemySpawner, a_destroyed_spawn_point_is_skipped_and_the_others_still_serve) {
    PropsWorld w;
    w.open(spawnerScene(R"(, "enemy": "Soldier", "spawnPoints": ["Point0", "Point1"])"));
    // Destroying the object leaves its entry in the list, where it then counts as empty and is
    // logged just like a null written in the scene. The copies that do appear must all stand at
    // Point1.
    w.engine->destroy(w.obj("Point0"));
    w.until(200);
    EXPECT_TRUE(w.logged("EnemySpawner on Spawner: spawnPoints[0] is empty; skipped"));
    auto copies = w.copiesOf("Soldier");
    EXPECT_GT(copies.size(), 0u);
    EXPECT_LT(copies.size(), 40u);
    for (Object* c : copies)
        EXPECT_EQ(c->position(), glm::dvec3(0, 0, 20));
}

} // namespace
} // namespace garrison::testing
