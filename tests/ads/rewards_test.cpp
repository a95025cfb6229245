// Rewarded videos: each pending reward type through each completion path, in the menu and in
// the level, on the shipped scenes.
#include <string>

#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "level/wave_controller.h"
#include "menu/main_menu.h"
#include "platform/clients/services.h"
#include "platform/kit/kit.h"
#include "platform/profile/profile_store.h"
#include "tests/support/fixture.h"

namespace garrison {
namespace {

enum class Path { Orvan, Chartboost };
enum class Where { Menu = 1, Level = 2 };

struct RewardCase {
    Path path;
    Where where;
    const char* rewardType;
    int coinsAdded;      // in the menu
    bool ammoRefilled;   // in the level: "amooadddingcall" and a full reserve
    bool healthRestored; // in the level: 110 hit points and "healthadded"
};

std::ostream& operator<<(std::ostream& o, const RewardCase& c) {
    return o << (c.path == Path::Orvan ? "orvan" : "chartboost") << "/"
             << (c.where == Where::Menu ? "menu" : "level") << "/" << c.rewardType;
}

struct RewardWorld {
    explicit RewardWorld(Where where) : w(GARRISON_SOURCE_DIR "/content") {
        w.engine->openScene(static_cast<int>(where));
        w.frames(60); // the networks have loaded
        manager = AdManager::Instance();
        if (!manager)
            throw std::runtime_error("no ad manager in the scene");
    }
    SimulatedAds& ads() { return Services::of(*w.engine).ads(); }
    // Plays a rewarded video of the path to its end; returns false when none went on screen.
    bool watch(Path path, ShowResult result) {
        if (path == Path::Orvan) {
            manager->showAdNetwork(AdNetwork::ORVANADSREWARDEDVIDEO);
        } else {
            manager->showAdNetwork(AdNetwork::CHARTBOOSTREWARDEDVIDEO); // sets up and caches
            w.frames(60);
            manager->showAdNetwork(AdNetwork::CHARTBOOSTREWARDEDVIDEO);
        }
        if (ads().playing() !=
            (path == Path::Orvan ? AdKind::OrvanRewarded : AdKind::ChartboostRewarded))
            return false;
        ads().end(result);
        w.frames(2);
        return true;
    }
    testing::World w;
    AdManager* manager = nullptr;
};

class Rewards : public ::testing::TestWithParam<RewardCase> {};

TEST_P(Rewards, finished_video_grants_the_pending_reward_once) {
    const RewardCase& c = GetParam();
    RewardWorld r(c.where);
    ProfileStore& profile = r.w.profile();
    profile.setString("RewardType", c.rewardType);
    PlayerVitals* player = r.w.engine->findOne<PlayerVitals>();
    RackWeapon* weapon = nullptr;
    if (player) {
        player->hitPoints = 15;
        weapon = r.w.engine->findOne<WeaponRack>()->current();
        weapon->ammo = 0;
    }
    const int coins = profile.getInt("coins");

    ASSERT_TRUE(r.watch(c.path, ShowResult::Finished));
    EXPECT_EQ(profile.getInt("coins") - coins, c.coinsAdded);
    EXPECT_EQ(r.w.logged("amooadddingcall"), c.ammoRefilled);
    EXPECT_EQ(r.w.logged("healthadded"), c.healthRestored);
    if (player) {
        EXPECT_EQ(player->hitPoints, c.healthRestored ? 110.0f : 15.0f);
        EXPECT_EQ(weapon->ammo > 0, c.ammoRefilled);
    }
    EXPECT_EQ(r.w.logged("Ad Finished. Rewarding player..."), c.path == Path::Orvan);
    // The pending type stays; nothing more arrives for the same video.
    EXPECT_EQ(profile.getString("RewardType"), c.rewardType);
    size_t lines = r.w.log.size();
    r.w.frames(120);
    EXPECT_EQ(profile.getInt("coins") - coins, c.coinsAdded);
    EXPECT_EQ(r.w.log.size(), lines);
}

INSTANTIATE_TEST_SUITE_P(
    EachPathAndType, Rewards,
    ::testing::Values(RewardCase{Path::Orvan, Where::Menu, "CoinReward", 1000, false, false},
                      RewardCase{Path::Chartboost, Where::Menu, "CoinReward", 1000, false, false},
                      RewardCase{Path::Orvan, Where::Level, "AmmoReward", 0, true, false},
                      RewardCase{Path::Chartboost, Where::Level, "AmmoReward", 0, true, false},
                      RewardCase{Path::Orvan, Where::Level, "HealthReward", 0, false, true},
                      RewardCase{Path::Chartboost, Where::Level, "HealthReward", 0, false, true},
                      // a controller that is not loaded: the reward is dropped without a message
                      RewardCase{Path::Orvan, Where::Level, "CoinReward", 0, false, false},
                      RewardCase{Path::Chartboost, Where::Menu, "AmmoReward", 0, false, false},
                      RewardCase{Path::Orvan, Where::Menu, "HealthReward", 0, false, false},
                      // not one of the three: nothing
                      RewardCase{Path::Orvan, Where::Menu, "coinreward", 0, false, false},
                      RewardCase{Path::Chartboost, Where::Level, "", 0, false, false}));

TEST(RewardsNotGranted, skipped_or_failed_videos_grant_nothing) {
    struct Case {
        Path path;
        ShowResult result;
        const char* line; // what the video-ad handler logs, or nothing for Chartboost
    } cases[] = {
        {Path::Orvan, ShowResult::Skipped, "Ad skipped. Son, I am dissapointed in you"},
        {Path::Orvan, ShowResult::Failed, "I swear this has never happened to me before"},
        {Path::Chartboost, ShowResult::Skipped, nullptr},
        {Path::Chartboost, ShowResult::Failed, nullptr},
    };
    for (auto& c : cases) {
        RewardWorld r(Where::Menu);
        r.w.profile().setString("RewardType", "CoinReward");
        ASSERT_TRUE(r.watch(c.path, c.result));
        EXPECT_EQ(r.w.profile().getInt("coins"), 0);
        if (c.line) {
            EXPECT_TRUE(r.w.logged(c.line)) << c.line;
        }
        EXPECT_FALSE(r.w.logged("Ad Finished. Rewarding player..."));
    }
}

// The handler reads the type when the video ends, not when it was asked for.
TEST(RewardsNotGranted, the_type_is_read_when_the_video_ends) {
    RewardWorld r(Where::Menu);
    r.w.profile().setString("RewardType", "AmmoReward");
    r.manager->showAdNetwork(AdNetwork::ORVANADSREWARDEDVIDEO);
    r.w.profile().setString("RewardType", "CoinReward");
    r.ads().end(ShowResult::Finished);
    r.w.frames(1);
    EXPECT_EQ(r.w.profile().getInt("coins"), 1000);
}

TEST(RewardsNotGranted, video_not_ready_shows_the_error_panel_without_failover) {
    {
        RewardWorld r(Where::Menu);
        r.ads().setFill(AdKind::OrvanRewarded, false);
        r.w.profile().setString("RewardType", "CoinReward");
        EXPECT_TRUE(r.manager->showAdNetwork(AdNetwork::ORVANADSREWARDEDVIDEO));
        EXPECT_TRUE(r.w.obj("ErrorPanel").activeSelf());
        EXPECT_EQ(r.ads().playing(), std::nullopt);
    }

    // in the level there is no menu to show it: nothing, and still no failover
    RewardWorld level(Where::Level);
    level.ads().setFill(AdKind::OrvanRewarded, false);
    level.w.profile().setString("RewardType", "AmmoReward");
    EXPECT_TRUE(level.manager->showAdNetwork(AdNetwork::ORVANADSREWARDEDVIDEO));
    EXPECT_EQ(level.ads().playing(), std::nullopt);
}

// A manager that stops listening (disabled) grants nothing for a video completed meanwhile.
TEST(RewardsNotGranted, chartboost_handler_listens_only_while_enabled) {
    RewardWorld r(Where::Menu);
    r.w.profile().setString("RewardType", "CoinReward");
    r.manager->showAdNetwork(AdNetwork::CHARTBOOSTREWARDEDVIDEO);
    r.w.frames(60);
    r.manager->showAdNetwork(AdNetwork::CHARTBOOSTREWARDEDVIDEO);
    r.manager->setEnabled(false);
    r.ads().end(ShowResult::Finished);
    r.w.frames(2);
    EXPECT_EQ(r.w.profile().getInt("coins"), 0);
    r.manager->setEnabled(true);
    r.manager->showAdNetwork(AdNetwork::CHARTBOOSTREWARDEDVIDEO);
    r.w.frames(60);
    r.manager->showAdNetwork(AdNetwork::CHARTBOOSTREWARDEDVIDEO);
    r.ads().end(ShowResult::Finished);
    r.w.frames(2);
    EXPECT_EQ(r.w.profile().getInt("coins"), 1000) << "registered once again, so granted once";
}

} // namespace
} // namespace garrison
