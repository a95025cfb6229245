/*
 * Runs a countdown against the simulated clock and checks its label, the object it switches off at
 * zero and its effect on the time scale. The scenes come from one JSON builder, and the tests step
 * time with until, which takes a time since the start, or run, which takes a duration. Most
 * samples fall on half seconds, midway between two ticks, so a frame more or less does not change
 * the expected number.
 */
#include "level/count_down.h"

#include "props_fixture.h"

namespace garrison::testing {
namespace {

// The fields are pasted straight after the last built-in one, so the string must be empty or begin
// with a comma.
std::string countdownScene(const std::string& fields) {
    return R"({"name": "T", "objects": [
        {"name": "Label", "components": [{"type": "Text"}]},
        {"name": "Timer"},
        {"name": "Clock", "components": [{"type": "CountDown", "countdown": "Label", "Timer": "Timer")" +
           fields + "}]}]}";
}

TEST(CountDown, shows_whole_seconds_down_to_zero_and_on_below) {
    PropsWorld w;
    w.open(countdownScene(""));
    w.until(kFrame);
    EXPECT_EQ(w.text("Label"), "60");
    struct Step {
        double at;
        const char* shows;
        bool timerActive;
    };
    // the label is written before the second ticks within a frame, so look between ticks
    for (Step s : {Step{0.5, "60", true}, Step{1.5, "59", true}, Step{30.5, "30", true},
                   Step{59.5, "1", true}, Step{60.5, "0", false}, Step{61.5, "-1", false},
                   Step{62.5, "-2", false}, Step{100.5, "-40", false}}) {
        w.until(s.at);
        EXPECT_EQ(w.text("Label"), s.shows) << "at " << s.at;
        EXPECT_EQ(w.active("Timer"), s.timerActive) << "at " << s.at;
    }
}

TEST(CountDown, sets_time_running_when_it_starts_and_stands_still_with_it) {
    PropsWorld w;
    w.open(countdownScene(""));
    // Time is stopped before the first frame, so the scale of 1 read below can only come from the
    // countdown starting.
    w.engine->setTimeScale(0);
    w.until(kFrame);
    EXPECT_EQ(w.engine->timeScale(), 1.0f);
    w.until(10.5);
    EXPECT_EQ(w.text("Label"), "50");
    // The frozen stretch up to 100 s costs no seconds: counting resumes from 50, and one more
    // second gives 49.
    w.engine->setTimeScale(0);
    w.until(100);
    EXPECT_EQ(w.text("Label"), "50");
    w.engine->setTimeScale(1);
    w.run(1);
    EXPECT_EQ(w.text("Label"), "49");
}

class CountDownAtOrBelowZero : public ::testing::TestWithParam<int> {};

TEST_P(CountDownAtOrBelowZero, switches_the_timer_off_on_its_first_frame) {
    PropsWorld w;
    w.open(countdownScene(", \"timeLeft\": " + std::to_string(GetParam())));
    w.until(kFrame);
    EXPECT_EQ(w.text("Label"), std::to_string(GetParam()));
    EXPECT_FALSE(w.active("Timer"));
    // switched off on every such frame, not only once
    w.obj("Timer").setActive(true);
    w.run(kFrame);
    EXPECT_FALSE(w.active("Timer"));
}

INSTANTIATE_TEST_SUITE_P(Values, CountDownAtOrBelowZero, ::testing::Values(0, -5));

TEST(CountDown, without_a_label_or_timer_it_says_so_once_and_keeps_counting) {
    PropsWorld w;
    w.open(R"({"name": "T", "objects": [{"name": "Clock", "components": [
              {"type": "CountDown", "timeLeft": 2}]}]})");
    // Five ticks fit into 5.5 s, so timeLeft goes from 2 to -3. Hundreds of frames pass meanwhile,
    // which is why the log lines are counted and not just looked for.
    w.until(5.5);
    EXPECT_EQ(w.countLog("CountDown on Clock: countdown has no label; the seconds are not shown"),
              1);
    EXPECT_EQ(w.countLog("CountDown on Clock: Timer is empty; nothing to switch off"), 1);
    EXPECT_EQ(w.field(w.get<CountDown>("Clock"), "timeLeft"), "-3");
}

} // namespace
} // namespace garrison::testing
