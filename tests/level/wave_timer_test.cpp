/*
 * Each test builds a scene as JSON text, opens it in its own PropsWorld and steps simulated frames
 * to a chosen moment. It then reads which named objects are active or still exist, plus timer
 * fields and log lines. The shared pattern is to check one frame before an expected change and
 * again on it, so a timer that is early or late by a single frame fails. The until calls take
 * absolute times and the run calls take durations, so the steps within a test depend on their
 * order.
 */
#include "level/wave_timer.h"

#include "props_fixture.h"

namespace garrison::testing {
namespace {

// Five stages of objects, every enemy group active at the start so that a group switched off
// shows; the stage-0 timer, script and number objects active, the later ones not.
std::string stageObjects() {
    // The first object carries no leading comma and the later ones do, so the result can open a
    // JSON array and callers can append more objects after it.
    std::string s = R"({"name": "Staringtext", "active": false})";
    for (int i = 0; i < 5; ++i) {
        std::string n = std::to_string(i);
        std::string on = i == 0 ? "true" : "false";
        // NOLINTBEGIN(performance-inefficient-string-concatenation): a fixture's text, built once
        s += R"(, {"name": "WaveEnemy)" + n + R"("})";
        s += R"(, {"name": "WaveTimer)" + n + R"(", "active": )" + on + "}";
        s += R"(, {"name": "EnemyScrpt)" + n + R"(", "active": )" + on + "}";
        s += R"(, {"name": "WaveNumber)" + n + R"(", "active": )" + on + "}";
        // NOLINTEND(performance-inefficient-string-concatenation)
    }
    return s;
}

// Builds the four list fields, each naming objects 0 to entries - 1; with 2, the first reads ,
// "WaveTimer": ["WaveTimer0", "WaveTimer1"]. The text starts with a comma because it normally
// follows another field.
std::string lists(int entries) {
    std::string s;
    for (const char* list : {"WaveTimer", "WaveNumber", "WaveEnemy", "EnemyScrpt"}) {
        s += std::string(", \"") + list + "\": [";
        for (int i = 0; i < entries; ++i)
            s += (i ? ", \"" : "\"") + std::string(list) + std::to_string(i) + "\"";
        s += "]";
    }
    return s;
}

// Puts one timer component of the given type on an object named Clock, which is separate from the
// stage objects, so destroying those leaves the timer alive. The extra text goes inside the
// component after the lists and must bring its own leading comma.
std::string timerScene(const std::string& type, const std::string& extra = "", int entries = 5) {
    return R"({"name": "T", "objects": [)" + stageObjects() +
           R"(, {"name": "Clock", "components": [{"type": ")" + type +
           R"(", "Staringtext": "Staringtext")" + lists(entries) + extra + "}]}]}";
}

struct StageCase {
    const char* type;
    int stage;
    double announceAt; // seconds of game time after arming, with the defaults
    // Indexed by group number, 0 to 4; the state expected once the announcement has ended.
    std::vector<bool> groupsWhenOpen;
};

class WaveTimerStages : public ::testing::TestWithParam<StageCase> {};

TEST_P(WaveTimerStages, announces_one_second_early_and_opens_its_stage_fifteen_seconds_later) {
    const StageCase& c = GetParam();
    PropsWorld w;
    w.open(timerScene(c.type));
    const int k = c.stage;
    // armed in the first frame (t = 1/64), whose delta counts already
    w.until(c.announceAt - kFrame);
    EXPECT_FALSE(w.active("Staringtext"));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(w.active("WaveEnemy" + std::to_string(i))) << i;

    w.until(c.announceAt);
    EXPECT_TRUE(w.active("Staringtext"));
    // Announcing stage k switches off the groups below k: for stage 2, groups 0 and 1 go off while
    // 2, 3 and 4 stay on.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w.active("WaveEnemy" + std::to_string(i)), i >= k) << "announcing, group " << i;

    // One frame before opening, the text still shows and the stage's own timer object is still
    // off, so both must change on the same frame.
    w.until(c.announceAt + 15 - kFrame);
    EXPECT_TRUE(w.active("Staringtext"));
    EXPECT_FALSE(w.active("WaveTimer" + std::to_string(k)));

    w.until(c.announceAt + 15);
    EXPECT_FALSE(w.active("Staringtext"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w.active("WaveEnemy" + std::to_string(i)), c.groupsWhenOpen[i])
            << "open, group " << i;
    for (const char* list : {"WaveTimer", "EnemyScrpt", "WaveNumber"}) {
        EXPECT_TRUE(w.active(list + std::to_string(k))) << list;
        // Objects of the stage before are destroyed, not merely switched off, hence exists here
        // and active above.
        EXPECT_FALSE(w.exists(list + std::to_string(k - 1))) << list << " of the stage before";
    }
}

// Opening brings back the groups up to k and switches off those between k and 4. For stage 1,
// groups 2 and 3 go off although they were on during the announcement, while group 4 stays on.
INSTANTIATE_TEST_SUITE_P(
    AllFour, WaveTimerStages,
    ::testing::Values(StageCase{"Timer_W1", 1, 69, {true, true, false, false, true}},
                      StageCase{"Timer_w2", 2, 159, {true, true, true, false, true}},
                      StageCase{"Timer_W3", 3, 199, {true, true, true, true, true}},
                      StageCase{"Timer_W4", 4, 299, {true, true, true, true, true}}),
    [](const auto& info) { return std::string(info.param.type); });

// 1/60 s does not sum exactly in binary; the announcement still comes on the 4140th frame.
TEST(WaveTimer, sixtieth_second_frames_announce_on_the_frame_reaching_69_seconds) {
    PropsWorld w;
    w.open(timerScene("Timer_W1"));
    w.frames(4139, 1.0 / 60.0);
    EXPECT_FALSE(w.active("Staringtext"));
    w.frames(1, 1.0 / 60.0);
    EXPECT_TRUE(w.active("Staringtext"));
}

TEST(WaveTimer, frozen_time_holds_the_countdown_and_the_announcement) {
    PropsWorld w;
    w.open(timerScene("Timer_W1"));
    w.until(10);
    w.engine->setTimeScale(0);
    w.run(200);
    EXPECT_FALSE(w.active("Staringtext"));
    // The field itself counts down: 70 at the start less 10 seconds of game time, with the 200
    // frozen seconds adding nothing.
    EXPECT_EQ(w.field(w.get<Timer_W1>("Clock"), "targetTime"), "60");
    w.engine->setTimeScale(1);
    // 10 seconds before the freeze plus 59 after it reach the 69 at which stage 1 is announced.
    w.run(59);
    EXPECT_TRUE(w.active("Staringtext"));

    // The 15-second announcement is split into 5 seconds before the freeze and 10 after it, so the
    // 100 frozen seconds must not use up any of it.
    w.run(5);
    w.engine->setTimeScale(0);
    w.run(100);
    EXPECT_TRUE(w.active("Staringtext"));
    EXPECT_FALSE(w.active("WaveTimer1"));
    w.engine->setTimeScale(1);
    w.run(10 - kFrame);
    EXPECT_TRUE(w.active("Staringtext"));
    w.run(kFrame);
    EXPECT_FALSE(w.active("Staringtext"));
    EXPECT_TRUE(w.active("WaveTimer1"));
}

// The parameter is a targetTime of one second or less, where the announcement is already due when
// counting starts.
class WaveTimerShortTime : public ::testing::TestWithParam<float> {};

TEST_P(WaveTimerShortTime, announces_on_its_first_active_frame) {
    PropsWorld w;
    w.open(timerScene("Timer_W3", ", \"targetTime\": " + formatNumber(GetParam())));
    w.until(kFrame);
    EXPECT_TRUE(w.active("Staringtext"));
    // Stage 3 takes away groups 0 to 2, so group 2 being off shows that the whole announcement
    // ran, not just its text.
    EXPECT_FALSE(w.active("WaveEnemy2"));
}

INSTANTIATE_TEST_SUITE_P(AtOrBelowOne, WaveTimerShortTime,
                         ::testing::Values(1.0f, 0.5f, 0.0f, -3.0f));

TEST(WaveTimer, announces_once_however_far_the_time_falls) {
    PropsWorld w;
    w.open(timerScene("Timer_W1", ", \"targetTime\": 2"));
    auto& timer = w.get<Timer_W1>("Clock");
    EXPECT_EQ(w.field(timer, "abAds"), "0");
    w.until(kFrame);
    // abAds goes from 0 to 1 on the first active frame and to 2 on announcing, which comes at 1
    // second because targetTime is 2.
    EXPECT_EQ(w.field(timer, "abAds"), "1");
    w.until(1);
    EXPECT_EQ(w.field(timer, "abAds"), "2");
    EXPECT_TRUE(w.active("Staringtext"));
    w.until(16);
    EXPECT_FALSE(w.active("Staringtext"));
    // bring stage 0's groups back by hand: a second announcement would take them away again
    w.obj("WaveEnemy0").setActive(true);
    w.until(120);
    EXPECT_FALSE(w.active("Staringtext"));
    EXPECT_TRUE(w.active("WaveEnemy0"));
    EXPECT_EQ(w.field(timer, "abAds"), "2");
    // The countdown keeps running after the announcement: 2 - 120 gives about -118, so the value
    // stays under the threshold for the rest of the run without announcing again.
    EXPECT_LT(std::stof(w.field(timer, "targetTime")), -100.0f);
}

TEST(WaveTimer, counts_only_while_its_object_is_active) {
    PropsWorld w;
    w.open(timerScene("Timer_W1"));
    w.until(30);
    w.obj("Clock").setActive(false);
    w.until(100);
    EXPECT_FALSE(w.active("Staringtext"));
    w.obj("Clock").setActive(true);
    // 30 seconds were counted before the pause, leaving 39 of the 69; the 70 seconds spent
    // inactive do not count.
    w.until(100 + 39 - kFrame);
    EXPECT_FALSE(w.active("Staringtext"));
    w.until(100 + 39);
    EXPECT_TRUE(w.active("Staringtext"));
}

// The level's chain: each timer sits on its stage's timer object, is armed when the timer before
// switches that object on, and destroys its own object when it opens the next stage.
TEST(WaveTimer, stages_open_in_a_chain_from_the_timer_objects) {
    std::string scene = R"({"name": "T", "objects": [)" + stageObjects() + "]}";
    PropsWorld w;
    w.open(scene);
    const char* types[] = {"Timer_W1", "Timer_w2", "Timer_W3", "Timer_W4"};
    for (int i = 0; i < 4; ++i) {
        Object& o = w.obj("WaveTimer" + std::to_string(i));
        Component& c = o.add(*Registry::global().find(types[i]));
        // The list text is cut by one character to drop its leading comma, since here it opens the
        // JSON object.
        w.setFields(c, "{" + lists(5).substr(1) + ", \"Staringtext\": \"Staringtext\"}");
    }
    // stage 1 opens at 69 + 15; stage 2's timer counts 159 s from there, and so on
    double opens[] = {84, 84 + 159 + 15, 84 + 174 + 199 + 15, 84 + 174 + 214 + 299 + 15};
    for (int k = 1; k <= 4; ++k) {
        w.until(opens[k - 1] - kFrame);
        EXPECT_FALSE(w.active("WaveTimer" + std::to_string(k))) << k;
        w.until(opens[k - 1]);
        EXPECT_TRUE(w.active("WaveTimer" + std::to_string(k))) << k;
        EXPECT_FALSE(w.exists("WaveTimer" + std::to_string(k - 1))) << k;
        EXPECT_TRUE(w.active("WaveEnemy" + std::to_string(k))) << k;
    }
}

// A targetTime of 1 announces on the first frame, so the messages for the groups being switched
// off can be checked at once.
TEST(WaveTimer, short_lists_and_empty_entries_are_logged_and_skipped) {
    PropsWorld w;
    std::string scene = R"({"name": "T", "objects": [)" + stageObjects() +
                        R"(, {"name": "Clock", "components": [{"type": "Timer_W4", "targetTime": 1,
                           "WaveEnemy": ["WaveEnemy0", null], "WaveTimer": [], "WaveNumber": [],
                           "EnemyScrpt": ["EnemyScrpt0"]}]}]})";
    w.open(scene);
    w.until(kFrame);
    for (const char* line :
         {"Timer_W4 on Clock: WaveTimer holds 0 entries but needs 5; the missing ones are skipped",
          "Timer_W4 on Clock: WaveEnemy holds 2 entries but needs 5; the missing ones are skipped",
          "Timer_W4 on Clock: Staringtext is empty; the announcement shows nothing",
          "Timer_W4 on Clock: WaveEnemy[1] is empty; skipped",
          "Timer_W4 on Clock: WaveEnemy[2] is missing (the list holds 2); skipped"})
        EXPECT_TRUE(w.logged(line)) << line;
    // The valid entry is still handled although its neighbours in the list are empty or missing.
    EXPECT_FALSE(w.active("WaveEnemy0"));
    // The announcement began at the first frame, so by 16 seconds its 15 seconds are over and the
    // stage has opened. The EnemyScrpt entries are touched only then, which is why their message
    // is checked here.
    w.until(16);
    EXPECT_TRUE(w.active("WaveEnemy0"));
    EXPECT_TRUE(
        w.logged("Timer_W4 on Clock: EnemyScrpt[4] is missing (the list holds 1); skipped"));
    EXPECT_TRUE(w.exists("EnemyScrpt0")); // [3] is missing, so nothing of stage 3 is destroyed
}

TEST(WaveTimer, TimerEnded_announces_without_the_latch) {
    PropsWorld w;
    w.open(timerScene("Timer_w2"));
    w.until(kFrame);
    auto& timer = w.get<Timer_w2>("Clock");
    // A direct call shows the text long before the countdown is due at 159 seconds, yet abAds
    // stays at 1 instead of moving to 2.
    w.call(timer, "TimerEnded");
    EXPECT_TRUE(w.active("Staringtext"));
    EXPECT_EQ(w.field(timer, "abAds"), "1");
}

} // namespace
} // namespace garrison::testing
