// The simulated ad networks behind the clients: latency in unscaled time, fill, reloads,
// replacement after a close, and results delivered once, later, between frames.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/clients/services.h"
#include "tests/support/fixture.h"

namespace garrison {
namespace {

// A session with one bare object. Services::of is called before the first frame, so the networks
// already exist when time starts to run, and the tests can count their loading in frames from
// there.
struct ClientWorld {
    explicit ClientWorld(const std::string& dir = "/nonexistent") : w(dir) {
        w.open(R"({"name":"C","objects":[{"name":"Nothing"}]})");
        Services::of(*w.engine); // the networks start with the session
        w.frames(1);
    }
    Services& s() { return Services::of(*w.engine); }
    testing::World w;
};

TEST(Clients, interstitial_loads_after_its_latency_even_with_game_time_frozen) {
    ClientWorld c;
    // With game time stopped, a load can complete only if its latency runs on unscaled time.
    c.w.engine->setTimeScale(0);
    auto& admob = c.s().adMob();
    admob.requestInterstitial("unit");
    EXPECT_FALSE(admob.showInterstitial());
    EXPECT_TRUE(c.w.logged("Interstitial is not ready yet."));
    // A frame is 1/60 s: 15 frames are too few for the load, and 45 in total are enough.
    c.w.frames(15); // a quarter of a second
    EXPECT_FALSE(c.s().ads().ready(AdKind::AdmobInterstitial));
    c.w.frames(30);
    EXPECT_TRUE(admob.showInterstitial());
    EXPECT_EQ(c.s().ads().playing(), AdKind::AdmobInterstitial);
    EXPECT_EQ(c.s().ads().lastRequestExtras(),
              (std::vector<std::pair<std::string, std::string>>{{"color_bg", "9B30FF"}}));
}

TEST(Clients, shown_interstitial_is_replaced_after_its_close) {
    ClientWorld c;
    auto& admob = c.s().adMob();
    admob.requestInterstitial("unit");
    c.w.frames(60);
    ASSERT_TRUE(admob.showInterstitial());
    c.w.log.clear();
    // Asking again while the advert is on screen is refused with a different line from the
    // not-ready one. The load count stays at 1, so the replacement is not fetched before the
    // close.
    EXPECT_FALSE(admob.showInterstitial());
    EXPECT_TRUE(c.w.logged("Interstitial already showed"));
    EXPECT_EQ(c.s().ads().loads(AdKind::AdmobInterstitial), 1);
    // That is 301 frames, one more than the advert's 300. The second load starts within them
    // without another requestInterstitial call.
    c.w.frames(5 * 60 + 1); // headless, it closes by itself after 5 s
    EXPECT_EQ(c.s().ads().playing(), std::nullopt);
    EXPECT_EQ(c.s().ads().loads(AdKind::AdmobInterstitial), 2);
    c.w.frames(60);
    EXPECT_TRUE(admob.showInterstitial());
}

TEST(Clients, failed_loads_are_retried_twenty_times_then_the_client_stops) {
    ClientWorld c;
    c.s().ads().setFill(AdKind::AdmobInterstitial, false);
    auto& admob = c.s().adMob();
    admob.requestInterstitial("unit");
    // A load takes about 30 frames, so 21 attempts need about 630; 21 * 31 = 651 leaves one spare
    // frame for each.
    c.w.frames(21 *
               31); // the first load and twenty retries of half a second each, and a little more
    EXPECT_EQ(c.s().ads().loads(AdKind::AdmobInterstitial), 21);
    c.s().ads().setFill(AdKind::AdmobInterstitial, true);
    // Two seconds would fit about four more loads. With fill back on, an unchanged count shows
    // that the client has given up rather than that loads keep failing.
    c.w.frames(120);
    EXPECT_EQ(c.s().ads().loads(AdKind::AdmobInterstitial), 21)
        << "stopped for the rest of the run";
    c.w.log.clear();
    // A client that has given up answers with the already-showed line, not the not-ready one,
    // although nothing was shown.
    EXPECT_FALSE(admob.showInterstitial());
    EXPECT_TRUE(c.w.logged("Interstitial already showed"));
}

TEST(Clients, a_load_that_fills_after_failures_resets_nothing_but_shows) {
    ClientWorld c;
    c.s().ads().setFill(AdKind::AdmobInterstitial, false);
    c.s().adMob().requestInterstitial("unit");
    // 93 frames cover about three failed loads, far below the limit of twenty retries, so a later
    // retry fills without a new request.
    c.w.frames(31 * 3);
    c.s().ads().setFill(AdKind::AdmobInterstitial, true);
    c.w.frames(60);
    EXPECT_TRUE(c.s().adMob().showInterstitial());
}

TEST(Clients, video_result_arrives_once_between_frames) {
    ClientWorld c;
    // The rewarded video gets ready without any request from the test; a second is enough for it
    // to load.
    c.w.frames(60);
    auto& va = c.s().videoAds();
    int calls = 0;
    ShowResult got = ShowResult::Failed;
    ASSERT_TRUE(va.isReady(std::string("rewardedVideo")));
    va.show(std::string("rewardedVideo"), ShowOptions{[&](ShowResult r) {
                ++calls;
                got = r;
            }});
    EXPECT_EQ(c.s().ads().playing(), AdKind::OrvanRewarded);
    EXPECT_FALSE(va.isReady(std::string("rewardedVideo")));
    // Closes the advert at once but leaves the callback waiting for the next frame. The second
    // end() finds nothing playing and returns false, so its Finished cannot replace the Skipped
    // already on its way.
    c.s().ads().end(ShowResult::Skipped);
    EXPECT_EQ(calls, 0) << "delivered later, not inside the call";
    EXPECT_FALSE(c.s().ads().end(ShowResult::Finished)) << "nothing is on screen any more";
    c.w.frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, ShowResult::Skipped);
    // Twenty seconds is longer than the 15 s video, so a natural end arriving late or a repeated
    // delivery would raise the count.
    c.w.frames(60 * 20);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(va.isReady(std::string("rewardedVideo")))
        << "the service loads the next one by itself";
}

TEST(Clients, video_plays_for_its_length_then_finishes) {
    ClientWorld c;
    c.w.frames(60);
    int calls = 0;
    // Counts Finished results only, so any other outcome would leave calls at 0 and fail the last
    // check.
    c.s().videoAds().show(std::nullopt,
                          ShowOptions{[&](ShowResult r) { calls += r == ShowResult::Finished; }});
    // After 840 frames the 15 s video, 900 frames long, is still playing. The next 63 bring the
    // total to 903, three past its end.
    c.w.frames(14 * 60);
    EXPECT_EQ(calls, 0);
    c.w.frames(63);
    EXPECT_EQ(calls, 1);
}

TEST(Clients, unready_zone_or_unsupported_service_fails_once) {
    ClientWorld c;
    c.w.frames(60);
    auto& va = c.s().videoAds();
    int failed = 0;
    // Neither show in this test can start: the first names an unknown zone, the second finds the
    // service unsupported. Each must report Failed through its callback exactly once, hence the
    // total of 2.
    va.show(std::string("noSuchZone"),
            ShowOptions{[&](ShowResult r) { failed += r == ShowResult::Failed; }});
    c.s().ads().setSupported(false);
    EXPECT_FALSE(va.isReady());
    // Initializing does not bring an unsupported service back: isInitialized() stays false.
    va.initialize("game");
    EXPECT_FALSE(va.isInitialized());
    va.show(std::nullopt, ShowOptions{[&](ShowResult r) { failed += r == ShowResult::Failed; }});
    c.w.frames(2);
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(c.s().ads().playing(), std::nullopt);
}

TEST(Clients, chartboost_caches_shows_and_reports_completion_to_its_handlers) {
    ClientWorld c;
    auto& cb = c.s().chartboost();
    cb.cacheRewardedVideo(cb.defaultLocation());
    EXPECT_EQ(c.s().ads().loads(AdKind::ChartboostRewarded), 0) << "ignored before init";
    cb.init("app", Secret{"sig"});
    cb.cacheRewardedVideo(cb.defaultLocation());
    c.w.frames(60);
    ASSERT_TRUE(cb.hasCachedRewardedVideo(cb.defaultLocation()));
    int first = 0, second = 0;
    // The number returned identifies this handler for removal. Removing it must leave the other
    // one registered, so first ends at 0 and second at 1.
    int a = cb.addCompletedRewardedVideo([&](const std::string&, int) { ++first; });
    cb.addCompletedRewardedVideo([&](const std::string& location, int reward) {
        ++second;
        // These checks run only if the handler is called; the later check that second is 1 makes
        // sure that they did.
        EXPECT_EQ(location, "Default");
        EXPECT_EQ(reward, 1);
    });
    cb.removeCompletedRewardedVideo(a);
    cb.showRewardedVideo(cb.defaultLocation());
    // Showing uses up the cached video, so the location reads as empty while the advert is still
    // playing.
    EXPECT_FALSE(cb.hasCachedRewardedVideo(cb.defaultLocation()));
    c.s().ads().end(ShowResult::Finished);
    c.w.frames(1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(Clients, only_one_ad_is_on_screen_at_a_time) {
    ClientWorld c;
    c.w.frames(60);
    // This advert takes the screen. The rewarded video has had time to load as well, yet its show
    // fails through the callback instead of waiting its turn, and takeShown() lists the first
    // advert alone.
    c.s().videoAds().show();
    int failed = 0;
    c.s().videoAds().show(std::string("rewardedVideo"),
                          ShowOptions{[&](ShowResult r) { failed += r == ShowResult::Failed; }});
    c.w.frames(1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(c.s().ads().takeShown(), std::vector<AdKind>{AdKind::OrvanVideo});
}

// A full-screen advert suspends the game from the next frame until it closes: game time stands
// still under it while its own clock plays it to its end. A banner suspends nothing.
TEST(Clients, a_full_screen_advert_suspends_the_game_until_it_closes) {
    // Length is in seconds. The lambdas capture nothing, which is what lets them convert to the
    // plain function pointer in show.
    struct Case {
        AdKind kind;
        double length;
        void (*show)(Services&);
    } cases[] = {
        {AdKind::AdmobInterstitial, 5, [](Services& s) { s.adMob().showInterstitial(); }},
        {AdKind::ChartboostInterstitial, 5,
         [](Services& s) { s.chartboost().showInterstitial("Default"); }},
        {AdKind::ChartboostRewarded, 15,
         [](Services& s) { s.chartboost().showRewardedVideo("Default"); }},
        {AdKind::OrvanVideo, 15, [](Services& s) { s.videoAds().show(); }},
        {AdKind::OrvanRewarded, 15,
         [](Services& s) {
             s.videoAds().show(std::string("rewardedVideo"), ShowOptions{[](ShowResult) {}});
         }},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(adKindName(k.kind));
        ClientWorld c;
        Engine& e = *c.w.engine;
        // Every network is loaded before the show, so the cases differ only in which advert goes
        // on screen. Chartboost ignores cache calls made before init, so init comes first.
        c.s().adMob().requestInterstitial("unit");
        c.s().chartboost().init("app", Secret{"sig"});
        c.s().chartboost().cacheInterstitial("Default");
        c.s().chartboost().cacheRewardedVideo("Default");
        c.s().adMob().requestBanner("banner", AdSize::banner(), BannerPosition::Bottom);
        c.w.frames(60);
        EXPECT_FALSE(e.suspended()) << "the banner suspends nothing";
        k.show(c.s());
        ASSERT_EQ(c.s().ads().playing(), k.kind);
        EXPECT_TRUE(e.suspended(Suspension::advert));
        double gameTime = e.time().time;
        // Stops one frame short of the end, 299 frames for 5 s and 899 for 15 s, where the advert
        // must still be playing and game time must not have moved.
        c.w.frames(static_cast<int>(k.length * 60) - 1);
        EXPECT_EQ(c.s().ads().playing(), k.kind);
        EXPECT_EQ(e.time().time, gameTime);
        // The exact closing frame is left open by a frame or two. The limit of three steps makes
        // an advert that never closes fail the check instead of looping for ever.
        int more = 0;
        for (; c.s().ads().playing() && more < 3; ++more)
            c.w.frames(1);
        EXPECT_LE(more, 2);
        EXPECT_EQ(e.time().time, gameTime) << "the frame it closed in was still suspended";
        EXPECT_FALSE(e.suspended());
        // The first frame after the suspension adds just 1/60 s: the seconds spent under the
        // advert are not made up afterwards.
        c.w.frames(1);
        EXPECT_NEAR(e.time().time, gameTime + 1.0 / 60, 1e-9);
    }
}

TEST(Clients, bad_simulation_settings_name_the_setting) {
    // Pairs the text of a settings file with a fragment the error must contain: the path to the
    // offending entry and, in some cases, the reason too. List entries are counted from 0, so the
    // second rival is /rivals/1.
    struct Case {
        const char* settings;
        const char* where;
    } cases[] = {
        {R"({"simulatedServices":{"loadLatency":"fast"}})", "/simulatedServices/loadLatency"},
        {R"({"simulatedServices":{"loadLatency":-1}})", "/simulatedServices/loadLatency"},
        {R"({"simulatedServices":{"fill":{"admob-banner":true}}})",
         "/simulatedServices/fill/admob-banner"},
        {R"({"simulatedServices":{"videoLenght":3}})", "/simulatedServices/videoLenght"},
        {R"({"simulatedServices":[]})", "/simulatedServices"},
        {R"({"simulatedServices":{"videoLength":0}})",
         "/simulatedServices/videoLength: must be above 0"},
        {R"({"simulatedServices":{"interstitialLength":-2}})",
         "/simulatedServices/interstitialLength"},
        {R"({"simulatedServices":{"signInLatency":-0.5}})",
         "/simulatedServices/signInLatency: must be at least 0"},
        {R"({"simulatedServices":{"rivals":{"Ann":5}}})",
         "/simulatedServices/rivals: expected a list"},
        {R"({"simulatedServices":{"rivals":[{"name":"Ann","score":"high"}]}})",
         "/simulatedServices/rivals/0/score: expected an integer"},
        {R"({"simulatedServices":{"rivals":[{"name":"Ann","score":5},{"score":5}]}})",
         "/simulatedServices/rivals/1: missing \"name\""},
        {R"({"simulatedServices":{"rivals":[{"name":"","score":5}]}})",
         "/simulatedServices/rivals/0/name: expected a name"},
        {R"({"simulatedServices":{"rivals":[{"name":"Ann","score":5,"rank":1}]}})",
         "/simulatedServices/rivals/0/rank: unknown field"},
        {R"({"simulatedServices":{"playerName":7}})",
         "/simulatedServices/playerName: expected a string"},
        // a misspelt section is refused as a misspelt key inside one is
        {R"({"simulatedService":{"loadLatency":3}})",
         "settings.json: /simulatedService: unknown setting"},
        {R"({"simulatedServices":{"loadLatency":1,"loadLatency":2}})",
         "settings.json: /simulatedServices/loadLatency: duplicate key"},
    };
    std::string dir = ::testing::TempDir() + "/garrison-sim-settings";
    std::filesystem::create_directories(dir);
    for (auto& k : cases) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the world reads it. Opening it truncates what the previous case wrote.
        std::ofstream(dir + "/settings.json") << k.settings;
        try {
            // the engine checks every section when it starts, before any service is made
            testing::World w(dir);
            Services::of(*w.engine);
            // Reached only if the settings were accepted. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "taken: " << k.settings;
        } catch (const std::exception& e) {
            // Looks for the fragment anywhere in the message, so the wording around it may change
            // without breaking the test.
            EXPECT_NE(std::string(e.what()).find(k.where), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace garrison
