// The level's stores (a health pack, a video asked for, a kill's count and coin, the reward
// summary's count) while another program holds the profile's write lock: each is refused with
// one line and the level's notice, the level plays on, and the next store goes through.
#include <string>

#include <gtest/gtest.h>

#include "level/complete_reward.h"
#include "level/wave_controller.h"
#include "platform/clients/services.h"
#include "platform/kit/kit.h"
#include "tests/profile/profile_fixture.h"
#include "tests/support/fixture.h"
#include "tests/support/write_lock.h"

namespace garrison {
namespace {

using testing::HeldWriteLock;

class LevelRefusedStore : public testing::ProfileFolder {
protected:
    // The shipped level on the profile file, a frame in.
    struct Level {
        explicit Level(const std::string& path) : w(GARRISON_SOURCE_DIR "/content", path) {
            w.engine->openScene(w.engine->buildIndexOf("VovOvo"));
            w.frames(2);
        }
        void tap(const std::string& control) {
            w.engine->input().next().taps.push_back(&w.obj(control));
            w.frames(1);
        }
        bool shown(const std::string& name) { return w.obj(name).shown(); }
        PlayerVitals& player() { return w.get<PlayerVitals>("Player"); }
        int refusals() const {
            int n = 0;
            for (const std::string& line : w.log)
                n += line.find(" not saved: ") != std::string::npos;
            return n;
        }
        testing::World w;
    };

    void SetUp() override {
        ProfileFolder::SetUp();
        auto store = ProfileStore::open(path, nullptr);
        store->setInt("PlayerHealth", 3);
        store->setInt("coins", 40);
        store->setString("RewardType", "CoinReward");
    }
    ProfileStore::Value stored(const std::string& key) {
        for (auto& [k, v] : ProfileStore::openReadOnly(path)->entries())
            if (k == key)
                return v;
        return {};
    }
};

// Low on health, under the popup: a pack the count cannot lose heals nobody, and a video asked
// for is not asked for when its reward cannot be noted (it would grant the last one's).
TEST_F(LevelRefusedStore, a_pack_or_a_video_the_file_refuses_leaves_the_player_under_the_popup) {
    Level l(path);
    l.player().hitPoints = 15;
    l.w.frames(1);
    ASSERT_TRUE(l.shown("WatchADHealth"));
    Services::of(*l.w.engine).takeAdRequests();
    {
        HeldWriteLock other(path);
        l.tap("healPlayerButton");
        EXPECT_EQ(l.player().hitPoints, 15);
        EXPECT_EQ(l.w.profile().getInt("PlayerHealth"), 3);
        EXPECT_TRUE(l.shown("NotSaved"));
        l.tap("freehealthButton");
        EXPECT_EQ(l.w.profile().getString("RewardType"), "CoinReward");
        EXPECT_TRUE(Services::of(*l.w.engine).takeAdRequests().empty());
        EXPECT_TRUE(l.shown("WatchADHealth"));
        EXPECT_EQ(l.refusals(), 2);
        l.w.frames(10);
    }
    EXPECT_EQ(stored("PlayerHealth"), ProfileStore::Value(3));
    EXPECT_EQ(stored("RewardType"), ProfileStore::Value(std::string("CoinReward")));
    l.tap("healPlayerButton");
    EXPECT_EQ(l.player().hitPoints, 100);
    EXPECT_EQ(l.w.profile().getInt("PlayerHealth"), 2);
    EXPECT_FALSE(l.shown("NotSaved"));
    l.tap("freehealthButton");
    EXPECT_EQ(l.w.profile().getString("RewardType"), "HealthReward");
}

// A kill still counts in the level and its body still goes; only the stored count and coin are
// refused. The summary shows the level's kills whether or not its count reaches the file.
TEST_F(LevelRefusedStore, kills_and_coins_the_file_refuses_leave_the_level_playing) {
    Level l(path);
    l.player().setGodMode(true); // the other soldiers fight on meanwhile
    {
        HeldWriteLock other(path);
        l.w.get<KitEnemy>("Soldier00").takeDamage(1000);
        EXPECT_EQ(CompleteReward::kills, 1);
        EXPECT_FALSE(l.w.profile().has("KILLS"));
        EXPECT_TRUE(l.shown("NotSaved"));
        l.w.frames(6 * 60); // the body's stay
        EXPECT_EQ(l.w.engine->find("Soldier00"), nullptr);
        EXPECT_EQ(l.w.profile().getInt("coins"), 40);
        EXPECT_EQ(l.refusals(), 2);
        l.w.obj("rewardPanel").setActive(true);
        l.w.frames(1);
        EXPECT_EQ(l.w.get<Text>("killsText").text, "1");
        EXPECT_FALSE(l.w.profile().has("KILLS"));
        EXPECT_EQ(l.refusals(), 3);
        l.w.obj("rewardPanel").setActive(false);
    }
    EXPECT_EQ(stored("coins"), ProfileStore::Value(40));
    EXPECT_EQ(stored("KILLS"), ProfileStore::Value());
    l.w.get<KitEnemy>("Soldier01").takeDamage(1000);
    EXPECT_EQ(CompleteReward::kills, 2);
    EXPECT_TRUE(l.w.profile().has("KILLS"));
    EXPECT_FALSE(l.shown("NotSaved"));
}

} // namespace
} // namespace garrison
