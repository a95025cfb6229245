// The sequencer: rotation, skip-first, failover, invalid numbers, and the one manager of a run.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/ads/ads_world.h"

namespace garrison {
namespace {

using testing::AdsWorld;
using testing::Lines;

// Over the four requests count goes 0 (skipped), 1, 0, 1: it moves on and wraps at the array's
// length, and the log prints the new count before the network's name. newLog() and shown() give
// back only what came since their last call, so each block below checks its own request alone.
TEST(Sequencer, worked_example_rotates_and_fails_over_once) {
    AdsWorld a(
        R"([{"adSequence":["ADMOBINTERSTITIAL","CHARTBOOST"],"failOver":"ORVANADS","skipFirst":true}])");
    a.wait(1); // the video-ad service has loaded its default placement
    a.newLog();

    a.manager->ShowSequence(0); // first request of a skip-first sequence: nothing at all
    EXPECT_EQ(a.newLog(), Lines{});
    // The skipped request clears isFirst but leaves count at 0. The skip costs a request, not a
    // place in the rotation, so AdMob is still the first network asked.
    EXPECT_EQ(
        a.field("adSequences"),
        R"({"adSequence":["ADMOBINTERSTITIAL","CHARTBOOST"],"count":0,"failOver":"ORVANADS","isFirst":false,"skipFirst":true})");

    a.manager->ShowSequence(0); // AdMob is asked for the first time: not loaded, so ORVANADS shows
    EXPECT_EQ(a.newLog(), (Lines{"1", "ADMOBINTERSTITIAL", "Interstitial is not ready yet."}));
    EXPECT_EQ(a.shown(), std::vector<AdKind>{AdKind::OrvanVideo});
    a.ads().end(ShowResult::Finished);
    a.wait(1);

    a.manager->ShowSequence(
        0); // Chartboost: set up and cached at this turn, so not yet; Orvan again
    EXPECT_EQ(a.newLog(), (Lines{"0", "CHARTBOOST", "Chartboost initialized. key: ",
                                 "Chartboost interstitial not cached."}));
    EXPECT_EQ(a.shown(), std::vector<AdKind>{AdKind::OrvanVideo});
    a.ads().end(ShowResult::Finished);
    a.wait(1);

    a.manager->ShowSequence(0); // AdMob again: loaded by now, so it shows and no failover is asked
    EXPECT_EQ(a.newLog(), (Lines{"1", "ADMOBINTERSTITIAL"}));
    EXPECT_EQ(a.shown(), std::vector<AdKind>{AdKind::AdmobInterstitial});
}

// A single network wraps at once: (0 + 1) % 1 is 0, which is why the log gives 0 for a first
// request.
TEST(Sequencer, sequence_without_skip_first_shows_at_its_first_request) {
    AdsWorld a(R"([{"adSequence":["ORVANADS"],"skipFirst":false}])");
    a.wait(1);
    a.newLog();
    a.manager->ShowSequence(0);
    EXPECT_EQ(a.newLog(), (Lines{"0", "ORVANADS"}));
    EXPECT_EQ(a.shown(), std::vector<AdKind>{AdKind::OrvanVideo});
}

TEST(Sequencer, invalid_numbers_and_empty_sequences_change_nothing) {
    AdsWorld a(
        R"([{"adSequence":["ORVANADS"],"skipFirst":false},{"adSequence":[]},{"adSequence":["EMPTY"],"skipFirst":false}])");
    // Making 2 the current sequence first means that the 1 read at the end must come from the
    // loop. The newLog() after it drops the lines of this request's EMPTY turn.
    a.manager->ShowSequence(2);
    a.newLog();
    // Three sequences make 0 to 2 valid, so 3 is the first number past the end. 1 has to stay
    // last, because currentSeqNum is read after the loop.
    for (int n : {3, -1, 1000, 1}) {
        a.manager->ShowSequence(n);
        EXPECT_EQ(a.newLog(), Lines{}) << n;
    }
    // 1 is valid (its array is empty), so it is the last valid request; 3, -1 and 1000 are not
    EXPECT_EQ(a.field("currentSeqNum"), "1");
    EXPECT_EQ(a.shown(), std::vector<AdKind>{});
}

// After wait(1) Orvan has a video ready, so an empty shown() means that the failover was not
// asked, not that it failed. The turn still counts: count goes to 1, and the next request wraps to
// 0 and reaches ORVANADS.
TEST(Sequencer, empty_slot_is_a_turn_without_an_ad_and_without_failover) {
    AdsWorld a(R"([{"adSequence":["EMPTY","ORVANADS"],"failOver":"ORVANADS","skipFirst":false}])");
    a.wait(1);
    a.newLog();
    a.manager->ShowSequence(0);
    EXPECT_EQ(a.newLog(), (Lines{"1", "EMPTY"}));
    EXPECT_EQ(a.shown(), std::vector<AdKind>{});
    a.manager->ShowSequence(0);
    EXPECT_EQ(a.newLog(), (Lines{"0", "ORVANADS"}));
}

// A failed ask of Chartboost logs one "not cached" line, so a failover to the same network would
// appear as a second such line within one request. The "initialized" line comes with the first ask
// alone.
TEST(Sequencer, failover_equal_to_the_network_is_asked_once) {
    AdsWorld a(R"([{"adSequence":["CHARTBOOST"],"failOver":"CHARTBOOST","skipFirst":false}])");
    a.ads().setFill(AdKind::ChartboostInterstitial, false);
    a.newLog();
    a.manager->ShowSequence(0);
    a.manager->ShowSequence(0);
    EXPECT_EQ(a.newLog(), (Lines{"0", "CHARTBOOST", "Chartboost initialized. key: ",
                                 "Chartboost interstitial not cached.", "0", "CHARTBOOST",
                                 "Chartboost interstitial not cached."}));
}

TEST(Sequencer, failed_failover_is_not_retried_and_the_rotation_has_moved) {
    AdsWorld a(
        R"([{"adSequence":["ADMOBINTERSTITIAL","ORVANADS"],"failOver":"CHARTBOOST","skipFirst":false}])");
    // With no fill, Chartboost fails as the failover and Orvan in its own turn. AdMob needs no
    // switch, since it is not loaded at its first ask. Orvan fails without a log line, so in the
    // second request the Chartboost line is what tells that the failover was asked.
    a.ads().setFill(AdKind::ChartboostInterstitial, false);
    a.ads().setFill(AdKind::OrvanVideo, false);
    a.newLog();
    a.manager->ShowSequence(0);
    EXPECT_EQ(a.newLog(),
              (Lines{"1", "ADMOBINTERSTITIAL", "Interstitial is not ready yet.",
                     "Chartboost initialized. key: ", "Chartboost interstitial not cached."}));
    // count goes from 1 to 0 although nothing was shown: a failure does not bring the same network
    // up again.
    a.manager->ShowSequence(0);
    EXPECT_EQ(a.newLog(), (Lines{"0", "ORVANADS", "Chartboost interstitial not cached."}));
    EXPECT_EQ(a.shown(), std::vector<AdKind>{});
}

TEST(Sequencer, default_failover_uses_the_last_requested_sequence) {
    AdsWorld a(
        R"([{"adSequence":["EMPTY"],"failOver":"CHARTBOOST"},{"adSequence":["EMPTY"],"failOver":"ORVANADS"}])");
    a.wait(1);
    // Sequence 1 becomes the current one, with ORVANADS as its failover. If sequence 0 were used
    // instead, the first call below would ask Chartboost, because ORVANADS differs from that
    // sequence's failover.
    a.manager->ShowSequence(1);
    a.newLog();
    a.manager->ShowDefaultFailover(AdNetwork::ORVANADS); // equal to the failover: nothing
    EXPECT_EQ(a.shown(), std::vector<AdKind>{});
    a.manager->ShowDefaultFailover(AdNetwork::ADMOBINTERSTITIAL);
    EXPECT_EQ(a.shown(), std::vector<AdKind>{AdKind::OrvanVideo});
}

TEST(Sequencer, every_instance_access_logs_initialize_while_set_up_runs_once) {
    AdsWorld a(
        R"([{"adSequence":["ADMOBINTERSTITIAL"],"skipFirst":false}])", "",
        R"(,"admobBanner":true,"admobBannerSize":"IABBanner","admobBannerPosition":"BottomLeft")");
    a.newLog();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(AdManager::Instance(), a.manager);
    EXPECT_EQ(a.newLog(),
              (Lines{"initialize called...", "initialize called...", "initialize called..."}));
    auto b = a.ads().banner();
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->width, 468);
    EXPECT_EQ(b->height, 60);
    EXPECT_EQ(b->position, BannerPosition::BottomLeft);
    EXPECT_EQ(a.field("initAdmobBanner"), "true");
}

TEST(Sequencer, no_manager_means_no_instance_and_no_request) {
    testing::World w;
    // The scene has an object but no AdManager component, so Instance() has nothing to return, and
    // it must find that out before it logs.
    w.open(R"({"name":"Empty","objects":[{"name":"Nothing"}]})");
    w.frames(1);
    EXPECT_EQ(AdManager::Instance(), nullptr);
    EXPECT_FALSE(w.logged("initialize called..."));
}

// The run's manager survives a load; the next scene's manager removes itself, and the rotation
// carries on where it was.
TEST(Sequencer, one_manager_serves_the_run_and_keeps_its_rotation) {
    // Three slots tell the two outcomes apart: after two requests count is 2, so the third wraps
    // to 0, whereas a fresh manager would log 1.
    const std::string seq = R"([{"adSequence":["EMPTY","EMPTY","EMPTY"],"skipFirst":false}])";
    AdsWorld a(seq);
    a.manager->ShowSequence(0);
    a.manager->ShowSequence(0);
    a.w.open(
        R"({"name":"Next","objects":[{"name":"Other","components":[{"type":"AdManager","adSequences":)" +
            seq + "}]}]}",
        "next.json");
    a.w.frames(1);
    EXPECT_EQ(a.w.engine->find("Other"), nullptr);
    ASSERT_EQ(AdManager::Instance(), a.manager);
    a.newLog();
    a.manager->ShowSequence(0);
    EXPECT_EQ(a.newLog(), (Lines{"0", "EMPTY"}));
}

// A new run starts every sequence afresh: nothing of the rotation outlives its engine.
TEST(Sequencer, a_new_run_starts_the_rotation_again) {
    // skipFirst makes both parts of the state visible. In the first run one request is skipped and
    // the next moves count to 1. A fresh start repeats this and logs 1 once; state that had been
    // kept would log 0 and then 1.
    const std::string seq = R"([{"adSequence":["EMPTY","EMPTY"],"skipFirst":true}])";
    {
        AdsWorld a(seq);
        a.manager->ShowSequence(0);
        a.manager->ShowSequence(0);
    }
    AdsWorld b(seq);
    b.newLog();
    b.manager->ShowSequence(0);
    b.manager->ShowSequence(0);
    EXPECT_EQ(b.newLog(), (Lines{"1", "EMPTY"}));
}

TEST(Sequencer, identifiers_come_from_the_settings_and_the_signature_never_prints) {
    std::string dir = ::testing::TempDir() + "/garrison-ads-settings";
    std::filesystem::create_directories(dir);
    {
        std::ofstream(dir + "/settings.json")
            << R"({"ads":{"chartboostID":"cb-app","chartboostSignature":"s3cr3t-signature"}})";
    }
    testing::World w(dir);
    w.open(
        R"({"name":"S","objects":[{"name":"Ads","components":[{"type":"AdManager","adSequences":[{"adSequence":["CHARTBOOST"],"skipFirst":false}]}]}]})");
    auto& m = w.get<AdManager>("Ads");
    // Chartboost is set up when it is first asked, so without this request the key line would not
    // reach the log.
    m.ShowSequence(0);
    EXPECT_TRUE(w.logged("Chartboost initialized. key: cb-app"));
    for (auto& line : w.log)
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
    for (const char* f : {"aSChartboostSignature", "chartboostSignature"})
        EXPECT_EQ(m.type().field(f)->text(static_cast<const void*>(&m)), "********");
}

TEST(Sequencer, adMob_is_the_engines_banner_and_interstitial_client) {
    AdsWorld a(R"([{"adSequence":["ADMOBINTERSTITIAL"],"skipFirst":false}])");
    const FieldInfo* adMob = a.manager->type().field("adMob");
    ASSERT_NE(adMob, nullptr);
    EXPECT_FALSE(adMob->isPublic);
    EXPECT_EQ(a.field("adMob"), "simulated AdMob");
    EXPECT_EQ(a.field("adMob"), std::string(Services::of(*a.w.engine).adMob().name()));

    // the client is the engine's: nothing from outside swaps it
    struct NoObjects : Resolver {
        // read() takes a resolver for object names. This one finds no object, and neither a string
        // nor null may take the client's place.
        Object* resolve(std::string_view) const override { return nullptr; }
    } none;
    EXPECT_THROW(adMob->read(a.manager, Json("another"), none), ValueError);
    EXPECT_THROW(adMob->read(a.manager, Json(nullptr), none), ValueError);
    EXPECT_EQ(a.field("adMob"), "simulated AdMob");
}

TEST(Sequencer, bad_ad_settings_name_the_setting) {
    std::string dir = ::testing::TempDir() + "/garrison-ads-bad-settings";
    std::filesystem::create_directories(dir);
    { std::ofstream(dir + "/settings.json") << R"({"ads":{"chartboostSignature":12345}})"; }
    // Both the construction of World and open() are inside the try, so the test holds whichever of
    // them meets the bad value.
    try {
        testing::World w(dir);
        w.open(R"({"name":"S","objects":[{"name":"Ads","components":[{"type":"AdManager"}]}]})");
        FAIL() << "a signature that is not a string was taken";
    } catch (const std::exception& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("/ads/chartboostSignature"), std::string::npos) << what;
        EXPECT_EQ(what.find("12345"), std::string::npos)
            << "the bad value of a secret is not echoed: " << what;
    }
}

} // namespace
} // namespace garrison
