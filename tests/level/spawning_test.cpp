/*
 * Checks a spawner that waits a second, then keeps placing copies of randomly drawn templates at a
 * spawn point until its stop flag is set. The flag is read between waits, so a change takes effect
 * at the next turn and not at once. The tests count the copies by name and the logged lines, and
 * replay the world's random seed to predict a draw.
 */
#include "level/spawning.h"

#include "platform/core/random.h"
#include "props_fixture.h"

namespace garrison::testing {
namespace {

// The templates sit under an inactive parent so that they are not in play themselves. The fields
// text follows spwnpoint directly and so begins with a comma.
std::string spawningScene(const std::string& fields) {
    return R"({"name": "T", "objects": [
        {"name": "Templates", "active": false, "children": [
            {"name": "Zombie"}, {"name": "Runner"}, {"name": "Boss"}]},
        {"name": "Gate", "position": [4, 0, -8], "rotation": [0, 30, 0]},
        {"name": "Spawner", "components": [{"type": "Spawning", "spwnpoint": "Gate")" +
           fields + "}]}]}";
}

// Counts copies by their numbered names, such as Zombie(1), which leaves the templates out.
size_t spawned(PropsWorld& w) {
    return w.copiesOf("Zombie").size() + w.copiesOf("Runner").size() + w.copiesOf("Boss").size();
}

TEST(Spawning, first_enemy_after_a_second_then_one_every_wait) {
    PropsWorld w;
    w.open(spawningScene(R"(, "enemy": ["Zombie", "Runner"], "spawnwait": 2)"));
    EXPECT_EQ(w.log, std::vector<std::string>{});
    w.until(kFrame);
    EXPECT_EQ(w.log, std::vector<std::string>{"Waitspawnner"});
    w.until(1); // started at 1/64: the first wait ends at 1 + 1/64
    EXPECT_EQ(spawned(w), 0u);
    w.until(1 + kFrame);
    EXPECT_EQ(spawned(w), 1u);
    // One line comes when the first wait ends and one more with each copy, so the count stays one
    // ahead of the copies.
    EXPECT_EQ(w.countLog("spawing"), 2);
    w.until(3);
    EXPECT_EQ(spawned(w), 1u);
    w.until(3 + kFrame);
    EXPECT_EQ(spawned(w), 2u);
    EXPECT_EQ(w.countLog("spawing"), 3);

    // The same seed as the world's gives the same first draw: 0 is Zombie and 1 is Runner. This
    // holds as long as nothing else in the scene draws before the spawner.
    Random replay(1);
    int first = replay.range(0, 2);
    Object& copy = w.obj(std::string(first == 0 ? "Zombie" : "Runner") + "(1)");
    EXPECT_EQ(copy.position(), glm::dvec3(4, 0, -8));
    EXPECT_NEAR(eulerFromRotation(copy.rotation()).y, 30.0, 1e-9);
}

TEST(Spawning, stop_set_in_the_scene_spawns_nothing_but_logs_once) {
    PropsWorld w;
    w.open(spawningScene(R"(, "enemy": ["Zombie", "Runner"], "stop": true)"));
    w.until(30);
    EXPECT_EQ(spawned(w), 0u);
    EXPECT_EQ(w.countLog("spawing"), 1);
}

TEST(Spawning, stop_ends_the_loop_at_its_next_check) {
    PropsWorld w;
    w.open(spawningScene(R"(, "enemy": ["Zombie", "Runner"], "spawnwait": 1)"));
    w.until(3.5);
    EXPECT_EQ(spawned(w), 3u);
    // Copies came at 1, 2 and 3 seconds, each plus 1/64. The wait in progress still runs out at 4
    // + 1/64, where the flag is read and the loop ends without a fourth copy.
    w.get<Spawning>("Spawner").stop = true;
    w.until(30);
    EXPECT_EQ(spawned(w), 3u);
    EXPECT_EQ(w.countLog("spawing"), 1 + 3);
}

TEST(Spawning, draws_only_the_first_two_templates) {
    PropsWorld w;
    w.open(spawningScene(R"(, "enemy": ["Zombie", "Runner", "Boss"], "spawnwait": 0.5)"));
    auto& s = w.get<Spawning>("Spawner");
    // 30 seconds hold 58 turns, so more than 10 copies of each template is a loose bound. The
    // first pass reads the field before any draw, when it must already hold 0 or 1.
    for (int i = 0; i < 60; ++i) {
        w.run(0.5);
        std::string drawn = w.field(s, "rndomenemy");
        EXPECT_TRUE(drawn == "0" || drawn == "1") << drawn;
    }
    EXPECT_EQ(w.copiesOf("Boss").size(), 0u);
    EXPECT_GT(w.copiesOf("Zombie").size(), 10u);
    EXPECT_GT(w.copiesOf("Runner").size(), 10u);
}

TEST(Spawning, with_one_template_a_draw_of_the_missing_one_spawns_nothing) {
    PropsWorld w;
    w.open(spawningScene(R"(, "enemy": ["Zombie"], "spawnwait": 1)"));
    w.until(40.5);
    EXPECT_TRUE(w.logged("Spawning on Spawner: enemy holds 1 templates but draws from 2; a draw of "
                         "a missing one spawns nothing"));
    int missing =
        w.countLog("Spawning on Spawner: enemy[1] is missing (the list holds 1); skipped");
    EXPECT_GT(missing, 5);
    // Turns fall at 1 + 1/64 to 40 + 1/64, which makes 40. A draw of the missing template uses up
    // its turn instead of being drawn again, so copies and skips add up to that number.
    EXPECT_EQ(w.copiesOf("Zombie").size() + size_t(missing), 40u);
}

TEST(Spawning, without_templates_or_a_spawn_point_it_logs_and_goes_on) {
    PropsWorld w;
    w.open(R"({"name": "T", "objects": [
        {"name": "Zombie", "active": false},
        {"name": "Spawner", "components": [{"type": "Spawning", "enemy": ["Zombie", "Zombie"],
                                            "spawnwait": 1}]},
        {"name": "Empty", "components": [{"type": "Spawning", "spawnwait": 1}]}]})");
    // Five turns fit into 5.5 seconds. The missing spawn point is logged at each of them, which
    // shows that the loop goes on after a failed turn.
    w.until(5.5);
    EXPECT_EQ(w.countLog("Spawning on Spawner: spwnpoint is empty; nothing spawned"), 5);
    EXPECT_TRUE(w.logged("Spawning on Empty: enemy holds 0 templates but draws from 2; a draw of "
                         "a missing one spawns nothing"));
    EXPECT_EQ(w.copiesOf("Zombie").size(), 0u);
}

} // namespace
} // namespace garrison::testing
