// Every garage and settings action that stores, clicked while another program holds the
// profile's write lock: the action is refused whole, one line says why, the notice by the
// control is shown, the menu goes on, and the same click works once the lock is gone.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "menu/main_menu.h"
#include "platform/clients/services.h"
#include "platform/core/object.h"
#include "tests/profile/profile_fixture.h"
#include "tests/support/fixture.h"
#include "tests/support/write_lock.h"

namespace garrison {
namespace {

using testing::HeldWriteLock;

// The shipped menu on a profile file, with clicks as a player gives them.
struct Menu {
    // The profile lives in a file here, so that a second connection can hold its write lock while
    // the menu runs.
    explicit Menu(const std::string& path) : w(GARRISON_SOURCE_DIR "/content", path) {
        w.engine->openScene(1);
        w.frames(1);
    }
    void press(const std::string& control) {
        w.engine->input().next().taps.push_back(&w.obj(control));
        w.frames(1);
    }
    bool shown(const std::string& name) { return w.obj(name).shown(); }
    std::string text(const std::string& name) { return w.get<Text>(name).text; }
    // Counts over the whole log since the world was made, at most once per line. A later success
    // must therefore leave the number as it was.
    int refusals() const {
        int n = 0;
        for (const std::string& line : w.log)
            n += line.find(" not saved: ") != std::string::npos;
        return n;
    }
    testing::World w;
};

// One row of the table below. The refused check runs while the lock is still held, and the done
// check after the same click without it. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits and underscores.
struct Action {
    const char* name;
    std::function<void(Menu&)> reach; // the screen, before the lock is taken
    const char* control;              // the click that stores
    const char* notice;
    std::function<void(Menu&)> refused; // what shows that nothing happened
    std::function<void(Menu&)> done;    // what shows that it happened
};

// GoogleTest finds this by argument lookup and prints the name; without it a failure would show
// the raw bytes of the row.
void PrintTo(const Action& a, std::ostream* out) {
    *out << a.name;
}

void garageWithGun(Menu& m, int gun) {
    m.press("GarageButton");
    m.press("GunNumer" + std::to_string(gun) + "Button");
}

// Each row starts from a newly opened menu on the same stored profile: 5000 coins and a pending
// ammo reward. The expected values below build on these.
const Action kActions[] = {
    {"buying_a_gun", [](Menu& m) { garageWithGun(m, 4); }, "BuyButton", "GarageNotSaved",
     [](Menu& m) {
         EXPECT_EQ(m.w.profile().getInt("Gun4"), 0);
         EXPECT_EQ(m.w.profile().getInt("coins"), 5000);
         EXPECT_FALSE(m.shown("PurchasedPanel"));
         EXPECT_TRUE(m.shown("BuyButton"));
         EXPECT_EQ(m.text("CurentCash"), "5000");
     },
     [](Menu& m) {
         EXPECT_EQ(m.w.profile().getInt("Gun4"), 1);
         EXPECT_LT(m.w.profile().getInt("coins"), 5000);
         EXPECT_TRUE(m.shown("PurchasedPanel"));
     }},
    {"entering_the_war_zone", [](Menu& m) { garageWithGun(m, 0); }, "SelectButton",
     "GarageNotSaved",
     [](Menu& m) {
         EXPECT_FALSE(m.w.profile().has("SelectedGun"));
         EXPECT_FALSE(m.shown("Loading"));
         EXPECT_TRUE(m.shown("GaragePanel"));
         // Long enough for a load started in spite of the refusal to show itself by replacing the
         // menu.
         m.w.frames(30);
         EXPECT_NE(MainMenu::Instance(), nullptr) << "left the menu";
     },
     [](Menu& m) {
         EXPECT_TRUE(m.w.profile().has("SelectedGun"));
         EXPECT_TRUE(m.shown("Loading"));
     }},
    {"asking_for_free_coins", [](Menu& m) { m.press("GarageButton"); }, "FreeCoinsButton",
     "GarageNotSaved",
     [](Menu& m) {
         EXPECT_EQ(m.w.profile().getString("RewardType"), "AmmoReward");
         // The refusal has to hold back the video as well. Otherwise it would be watched while the
         // ammo reward is still the pending one.
         EXPECT_TRUE(Services::of(*m.w.engine).takeAdRequests().empty()) << "a video was asked for";
     },
     [](Menu& m) {
         EXPECT_EQ(m.w.profile().getString("RewardType"), "CoinReward");
         EXPECT_FALSE(Services::of(*m.w.engine).takeAdRequests().empty());
     }},
    {"muting_the_sound", [](Menu& m) { m.press("SettingButton"); }, "soundOnButton",
     "SettingNotSaved",
     [](Menu& m) {
         EXPECT_FALSE(m.w.profile().has("Sound"));
         EXPECT_TRUE(m.shown("soundOnButton"));
         EXPECT_FALSE(m.shown("soundOffButton"));
     },
     [](Menu& m) {
         EXPECT_EQ(m.w.profile().getInt("Sound"), 1);
         EXPECT_TRUE(m.shown("soundOffButton"));
     }},
    {"muting_the_music", [](Menu& m) { m.press("SettingButton"); }, "MusicButtonOn",
     "SettingNotSaved",
     [](Menu& m) {
         // The key must not exist at all, and the button and the listener volume must still show
         // music playing, so nothing is applied ahead of the store.
         EXPECT_FALSE(m.w.profile().has("Music"));
         EXPECT_TRUE(m.shown("MusicButtonOn"));
         EXPECT_EQ(m.w.engine->listenerVolume(), 1.0f);
     },
     [](Menu& m) {
         EXPECT_EQ(m.w.profile().getInt("Music"), 1);
         EXPECT_EQ(m.w.engine->listenerVolume(), 0.0f);
     }},
    {"raising_the_sensitivity", [](Menu& m) { m.press("SettingButton"); }, "SensitivityUpButton",
     "SettingNotSaved",
     [](Menu& m) {
         EXPECT_FALSE(m.w.profile().has("MouseSensitivity"));
         // The label still shows the starting value of 100. One step adds 25, so the accepted
         // click stores 125.
         EXPECT_EQ(m.text("sensitivityText"), "100");
     },
     [](Menu& m) { EXPECT_EQ(m.w.profile().getInt("MouseSensitivity"), 125); }},
    {"inverting_the_look", [](Menu& m) { m.press("SettingButton"); }, "InvertLookButton",
     "SettingNotSaved", [](Menu& m) { EXPECT_FALSE(m.w.profile().has("InvertLook")); },
     [](Menu& m) { EXPECT_EQ(m.w.profile().getInt("InvertLook"), 1); }},
    {"lowering_the_music_volume", [](Menu& m) { m.press("SettingButton"); },
     "MusicVolumeDownButton", "SettingNotSaved",
     [](Menu& m) {
         EXPECT_FALSE(m.w.profile().has("MusicVolume"));
         EXPECT_EQ(m.w.get<Slider>("MusicVolumeSlider").value, 1.0f);
     },
     [](Menu& m) {
         EXPECT_EQ(m.w.profile().getInt("MusicVolume"), 90);
         // The slider follows the profile, so it gets a further frame before it is read. Volumes
         // are stored as whole percent: 90 shows as 0.9.
         m.w.frames(1);
         EXPECT_FLOAT_EQ(m.w.get<Slider>("MusicVolumeSlider").value, 0.9f);
     }},
};

// The plain tests further down share this fixture for its folder and stored profile. They have no
// parameter and must not call GetParam.
class RefusedStore : public testing::ProfileFolder, public ::testing::WithParamInterface<Action> {
protected:
    void SetUp() override {
        ProfileFolder::SetUp();
        // The store is local, so it is gone before a test opens the menu on the same file. The
        // values are chosen to make changes visible: enough coins for gun 4, and a reward other
        // than the one the free coins button stores.
        auto store = ProfileStore::open(path, nullptr);
        store->setInt("coins", 5000);
        store->setString("RewardType", "AmmoReward");
    }
};

TEST_P(RefusedStore, refuses_the_click_whole_and_takes_it_once_the_file_is_free) {
    const Action& a = GetParam();
    Menu m(path);
    a.reach(m);
    EXPECT_FALSE(m.shown(a.notice));
    // Taken after the screen is reached, so anything stored on the way there does not count as a
    // change.
    const auto before = m.w.profile().entries();
    {
        // The lock lasts until the end of this block, so the refused checks run under it and the
        // second click after it.
        HeldWriteLock other(path);
        m.press(a.control);
        EXPECT_TRUE(m.shown(a.notice));
        EXPECT_FALSE(m.text(a.notice).empty());
        EXPECT_EQ(m.refusals(), 1);
        // The running game and a separate reader of the file must both see the old entries. The
        // first catches a change kept only in memory, the second one that reached the file.
        EXPECT_EQ(m.w.profile().entries(), before);
        EXPECT_EQ(ProfileStore::openReadOnly(path)->entries(), before);
        a.refused(m);
        m.w.frames(2); // the menu goes on
    }
    m.press(a.control);
    a.done(m);
    // A store that succeeds takes the notice down again, and adds no further line to the log.
    EXPECT_FALSE(m.shown(a.notice));
    EXPECT_EQ(m.refusals(), 1);
    EXPECT_EQ(ProfileStore::openReadOnly(path)->entries(), m.w.profile().entries());
}

// The suffix of each test comes from its row instead of an index, so reordering the table does not
// rename the tests.
INSTANTIATE_TEST_SUITE_P(Actions, RefusedStore, ::testing::ValuesIn(kActions),
                         [](const auto& info) { return std::string(info.param.name); });

// A volume slider dragged while the file is locked goes back to the stored volume, with the
// notice; dragged again once the file is free, it stays where it was put.
TEST_F(RefusedStore, a_slider_drag_the_file_refuses_goes_back_to_the_stored_volume) {
    Menu m(path);
    m.press("SettingButton");
    // The share is the position along the slider from 0 to 1. As with a press, the frame that
    // handles it has run on return.
    auto drag = [&](float share) {
        m.w.engine->input().next().slides.push_back({&m.w.obj("EffectsVolumeSlider"), share});
        m.w.frames(1);
    };
    {
        HeldWriteLock other(path);
        drag(0.3f);
        EXPECT_TRUE(m.shown("SettingNotSaved"));
        EXPECT_EQ(m.refusals(), 1);
        EXPECT_FALSE(m.w.profile().has("EffectsVolume"));
        // No effects volume has been stored yet, so going back means the default of full volume.
        EXPECT_EQ(m.w.get<Slider>("EffectsVolumeSlider").value, 1.0f);
    }
    drag(0.3f);
    EXPECT_FALSE(m.shown("SettingNotSaved"));
    EXPECT_EQ(m.w.profile().getInt("EffectsVolume"), 30);
    // Two more frames give the menu the chance to set the slider from the profile again. The
    // stored 30 has to bring it to 0.3, where the drag left it.
    m.w.frames(2);
    EXPECT_FLOAT_EQ(m.w.get<Slider>("EffectsVolumeSlider").value, 0.3f);
}

// The coins of a finished video arrive from the ad network's callback: refused like a click,
// the balance stays, and the next video's coins are stored.
TEST_F(RefusedStore, a_video_reward_the_file_refuses_leaves_the_balance_and_the_game_on) {
    Menu m(path);
    m.press("GarageButton");
    SimulatedAds& ads = Services::of(*m.w.engine).ads();
    m.w.frames(60); // the rewarded videos load
    m.press("FreeCoinsButton");
    // Fatal, because ending a video only makes sense while one is playing.
    ASSERT_TRUE(ads.playing().has_value());
    {
        HeldWriteLock other(path);
        // Finishing the video sets off the reward while the lock is held. No click is involved, so
        // the refusal has to be handled on this path too.
        ASSERT_TRUE(ads.end(ShowResult::Finished));
        m.w.frames(1);
        EXPECT_EQ(m.w.profile().getInt("coins"), 5000);
        EXPECT_EQ(m.text("CurentCash"), "5000");
        EXPECT_TRUE(m.shown("GarageNotSaved"));
        EXPECT_EQ(m.refusals(), 1);
    }
    // Read once the lock is gone: the refused coins must not have reached the file.
    EXPECT_EQ(ProfileStore::openReadOnly(path)->getInt("coins"), 5000);
    m.w.frames(60);
    m.press("FreeCoinsButton");
    ASSERT_TRUE(ads.end(ShowResult::Finished));
    m.w.frames(1);
    // Only the second video pays: 5000 + 1000. A refused reward that was kept and added later
    // would give 7000.
    EXPECT_EQ(m.w.profile().getInt("coins"), 6000);
    EXPECT_FALSE(m.shown("GarageNotSaved"));
}

} // namespace
} // namespace garrison
