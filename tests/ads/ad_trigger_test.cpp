// The ad trigger: what it requests and logs for each category, trigger and type.
#include <gtest/gtest.h>

#include "ads/on_click_ad.h"
#include "tests/ads/ads_world.h"

namespace garrison {
namespace {

using testing::AdsWorld;
using testing::Lines;

// Sequences 0 to 5 exist so that every request shows in `ads requests` and in the log.
const char* kSixSequences =
    R"([{"adSequence":["EMPTY"],"skipFirst":false},{"adSequence":["EMPTY"],"skipFirst":false},
    {"adSequence":["EMPTY"],"skipFirst":false},{"adSequence":["EMPTY"],"skipFirst":false},
    {"adSequence":["EMPTY"],"skipFirst":false},{"adSequence":["EMPTY"],"skipFirst":false}])";

// One tap on a trigger and what must follow: the sequence numbers requested, in order, and the log
// lines left after filtering. noAds sets the profile's NoAds string before the tap.
struct TriggerCase {
    const char* category;
    const char* type;
    bool noAds;
    std::vector<int> requests;
    Lines log; // without the sequencer's own lines
};

// Compares whole lines, so a trigger line such as "Show Ad : Menu" passes while a bare "0" from
// the sequencer is dropped.
std::vector<std::string> withoutSequencer(const Lines& lines) {
    Lines out;
    for (auto& l : lines)
        if (l != "initialize called..." && l != "0" && l != "EMPTY")
            out.push_back(l);
    return out;
}

TEST(AdTrigger, click_acts_for_each_category_and_type) {
    // The interstitial types Menu, OnPause and ShowBanner request sequences 0, 2 and 5. With NoAds
    // set the request disappears but its log line stays. The Banner category requests no sequence:
    // ShowBanner shows unless NoAds is set, and the other types hide, even with NoAds.
    const TriggerCase cases[] = {
        {"Interstitial", "Menu", false, {0}, {"Show Ad : Menu"}},
        {"Interstitial", "OnPause", false, {2}, {"Show Ad : OnPause"}},
        {"Interstitial", "ShowBanner", false, {5}, {"Show Ad : ShowBanner"}},
        {"Interstitial", "OnPause", true, {}, {"Show Ad : OnPause"}},
        {"Banner", "ShowBanner", false, {}, {"Show Banner Ad"}},
        {"Banner", "ShowBanner", true, {}, {}},
        {"Banner", "HideBanner", true, {}, {"Hide Banner Ad"}},
        {"Banner", "Menu", false, {}, {"Hide Banner Ad"}},
    };
    for (auto& c : cases) {
        std::string trigger =
            std::string(R"({"name":"Button","components":[{"type":"OnClickAd","adCategory":")") +
            c.category + R"(","adType":")" + c.type + R"("}]})";
        // A fresh world for each case keeps one case's NoAds value and log out of the next.
        AdsWorld a(kSixSequences, trigger);
        if (c.noAds)
            a.w.profile().setString("NoAds", "true");
        // Discards requests and log lines from opening the scene, so only the tap is measured.
        Services::of(*a.w.engine).takeAdRequests();
        a.newLog();
        // The tap is queued for the next frame's input, so it takes effect only once frames(1) has
        // run.
        a.w.engine->input().next().taps.emplace_back(&a.w.obj("Button"));
        a.w.frames(1);
        EXPECT_EQ(Services::of(*a.w.engine).takeAdRequests(), c.requests)
            << c.category << " " << c.type;
        EXPECT_EQ(withoutSequencer(a.newLog()), c.log) << c.category << " " << c.type;
    }
}

TEST(AdTrigger, on_enable_acts_each_time_its_object_is_shown_and_never_on_click) {
    // The panel starts inactive, so each setActive(true) is a real enable. The tap in each round
    // would add a second request if this trigger also answered clicks, giving six entries instead
    // of three.
    AdsWorld a(
        kSixSequences,
        R"({"name":"Panel","active":false,"components":[{"type":"OnClickAd","adTriggerType":"OnEnable","adType":"LevelScreen"}]})");
    auto& s = Services::of(*a.w.engine);
    s.takeAdRequests();
    for (int i = 0; i < 3; ++i) {
        a.w.obj("Panel").setActive(true);
        a.w.frames(1);
        a.w.engine->input().next().taps.emplace_back(&a.w.obj("Panel"));
        a.w.frames(1);
        a.w.obj("Panel").setActive(false);
    }
    EXPECT_EQ(s.takeAdRequests(), (std::vector<int>{1, 1, 1}));
}

TEST(AdTrigger, initial_values_request_sequence_0_on_click_only) {
    AdsWorld a(kSixSequences, R"({"name":"Button","components":[{"type":"OnClickAd"}]})");
    auto& s = Services::of(*a.w.engine);
    EXPECT_EQ(s.takeAdRequests(), std::vector<int>{}) << "enabling a click trigger does nothing";
    auto* t = a.w.obj("Button").get<OnClickAd>();
    ASSERT_NE(t, nullptr);
    // The operation is called with no arguments, so a resolver that finds nothing is enough.
    struct NoObjects : Resolver {
        Object* resolve(std::string_view) const override { return nullptr; }
    } none;
    t->type().op("OnClick")->call(t, {}, none); // the operation a button may bind
    EXPECT_EQ(s.takeAdRequests(), std::vector<int>{0});
}

TEST(AdTrigger, number_the_manager_lacks_is_dropped_but_still_logged) {
    // The manager has sequence 0 alone. The expected log holds neither "0" nor "EMPTY", the lines
    // a running sequence would add.
    AdsWorld a(R"([{"adSequence":["EMPTY"]}])",
               R"({"name":"Button","components":[{"type":"OnClickAd","adType":"ExitGame"}]})");
    a.newLog();
    a.w.engine->input().next().taps.emplace_back(&a.w.obj("Button"));
    a.w.frames(1);
    EXPECT_EQ(a.newLog(), (Lines{"initialize called...", "Show Ad : ExitGame"}));
    EXPECT_EQ(a.field("currentSeqNum"), "0");
}

// A banner trigger drives the manager's banner: shown by ShowBanner, hidden by any other type.
TEST(AdTrigger, banner_triggers_show_and_hide_the_banner) {
    // The extra manager settings put a banner on screen before any tap, so the first hide has
    // something to change.
    AdsWorld a(
        R"([{"adSequence":["EMPTY"]}])",
        R"({"name":"Hide","components":[{"type":"OnClickAd","adCategory":"Banner","adType":"HideBanner"}]},
                  {"name":"Show","components":[{"type":"OnClickAd","adCategory":"Banner","adType":"ShowBanner"}]})",
        R"(,"admobBanner":true,"admobBannerSize":"Banner")");
    // Looks the banner up afresh on each call and dereferences the optional, so the has_value()
    // check must come before the first use.
    auto shown = [&] { return a.ads().banner()->shown; };
    ASSERT_TRUE(a.ads().banner().has_value());
    EXPECT_TRUE(shown());
    a.w.engine->input().next().taps.emplace_back(&a.w.obj("Hide"));
    a.w.frames(1);
    EXPECT_FALSE(shown());
    a.w.profile().setString("NoAds", "true");
    a.w.engine->input().next().taps.emplace_back(&a.w.obj("Show"));
    a.w.frames(1);
    EXPECT_FALSE(shown()) << "ads switched off show no banner";
    // The same button works once the flag is cleared, which shows that NoAds, not the trigger's
    // wiring, held the banner back above.
    a.w.profile().setString("NoAds", "false");
    a.w.engine->input().next().taps.emplace_back(&a.w.obj("Show"));
    a.w.frames(1);
    EXPECT_TRUE(shown());
}

} // namespace
} // namespace garrison
