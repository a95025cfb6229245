// The main menu and its garage, driven on the shipped menu scene.
#include <string>

#include <gtest/gtest.h>

#include "menu/main_menu.h"
#include "platform/core/object.h"
#include "tests/support/fixture.h"

namespace garrison {
namespace {

// The shipped menu scene, started, with clicks and keys as a player gives them.
struct MenuWorld {
    // One frame runs before the menu is looked up, so its start is over and the tests' own changes
    // are not undone by it.
    MenuWorld() : w(GARRISON_SOURCE_DIR "/content") {
        w.engine->openScene(1);
        w.frames(1);
        menu = MainMenu::Instance();
        // GoogleTest's fatal assertions cannot be used in a constructor. Throwing makes the test
        // fail here instead of crashing later on a null menu.
        if (!menu)
            throw std::runtime_error("no menu in the menu scene");
    }
    // a click on a control, in the next frame
    void press(const std::string& control) {
        // The tap is queued and its frame run at once, so on return the menu has handled the click
        // and the display can be checked.
        w.engine->input().next().taps.push_back(&w.obj(control));
        w.frames(1);
    }
    void escape() {
        w.engine->input().next().keysDown[static_cast<size_t>(Key::Escape)] = true;
        w.frames(1);
    }
    bool shown(const std::string& name) { return w.obj(name).shown(); }
    std::string text(const std::string& name) { return w.get<Text>(name).text; }
    // A gun number outside the price list throws instead of reading past its end.
    int price(int gun) const { return menu->GunPrices.at(static_cast<size_t>(gun)); }

    testing::World w;
    // Borrowed from the scene held by the world, so it must not be used once another scene has
    // replaced the menu.
    MainMenu* menu = nullptr;
};

// GoogleTest builds a new fixture for each test, so each one starts with its own world and a
// freshly started menu. The helpers are inherited so that test bodies can call them unqualified.
class Menu : public ::testing::Test, protected MenuWorld {};

TEST_F(Menu, opens_on_the_main_screen_with_gun_zero_selected) {
    EXPECT_TRUE(shown("MainPanel"));
    EXPECT_TRUE(shown("TOpBarPanel"));
    EXPECT_FALSE(shown("GaragePanel"));
    EXPECT_FALSE(shown("GarageTD"));
    EXPECT_FALSE(shown("Loading"));
    EXPECT_EQ(menu->selectedGun(), 0);
    EXPECT_TRUE(w.engine->cursorVisible());
    EXPECT_EQ(text("RemainingCoins"), "0");
    EXPECT_EQ(text("CurentCash"), "0");
}

// The menu arrives from the splash by a scene switch; a click in its very first frame must not
// be undone by the menu's own start.
TEST(MenuAfterSplash, a_click_in_the_first_frame_opens_the_garage) {
    testing::World w(GARRISON_SOURCE_DIR "/content");
    w.engine->openScene(0);
    // The frame limit turns a splash that never switches into a failure at the assertion below
    // rather than an endless loop. The assertion is fatal because the controls used next belong to
    // the menu scene.
    while (w.engine->currentSceneIndex() != 1 && w.engine->time().frame < 300)
        w.frames(1);
    ASSERT_EQ(w.engine->currentSceneIndex(), 1);
    w.engine->input().next().taps.push_back(&w.obj("GarageButton"));
    w.frames(1);
    EXPECT_TRUE(w.obj("GaragePanel").shown());
    EXPECT_FALSE(w.obj("MainPanel").shown());
}

TEST_F(Menu, fresh_profile_garage_shows_select_for_gun_zero_and_buy_for_the_rest) {
    press("GarageButton");
    EXPECT_TRUE(shown("GaragePanel"));
    EXPECT_TRUE(shown("GarageTD"));
    EXPECT_FALSE(shown("MainPanel"));
    // Gun zero can be selected although nothing has been bought, and its label still shows its
    // price of 0.
    EXPECT_TRUE(shown("SelectButton"));
    EXPECT_FALSE(shown("BuyButton"));
    EXPECT_EQ(text("GunPriceTxt"), "0");
    for (int n = 1; n <= 12; ++n) {
        press("GunNumer" + std::to_string(n) + "Button");
        EXPECT_TRUE(shown("BuyButton")) << n;
        EXPECT_FALSE(shown("SelectButton")) << n;
        EXPECT_EQ(text("GunPriceTxt"), std::to_string(price(n))) << n;
    }
}

TEST_F(Menu, prices_rise_with_the_gun_number_from_a_free_gun_zero) {
    // Checked first and fatally, because the loop reads prices up to gun 12 and a shorter list
    // would make it throw.
    ASSERT_EQ(menu->GunPrices.size(), 13u);
    EXPECT_EQ(price(0), 0);
    for (int n = 1; n < 13; ++n)
        EXPECT_GT(price(n), price(n - 1)) << n;
}

TEST_F(Menu, display_follows_the_selection) {
    press("GarageButton");
    // Going to gun 12 first makes the return to gun zero a real change. After it, the model, the
    // highlight and the info panel of gun zero must be the only active ones of their lists.
    press("GunNumer12Button");
    EXPECT_TRUE(w.obj("Gun12").activeSelf());
    press("GunNumer0Button");
    for (const char* list : {"Gun", "HighlightGun", "GunInfo"})
        for (int n = 0; n <= 12; ++n)
            EXPECT_EQ(w.obj(list + std::to_string(n)).activeSelf(), n == 0) << list << n;
}

TEST_F(Menu, a_gun_is_owned_only_when_its_key_is_one) {
    // A stored 2 is not ownership. A menu that tested for any non-zero value would show Select for
    // this gun.
    w.profile().setInt("Gun5", 2);
    w.profile().setInt("Gun6", 1);
    press("GarageButton");
    press("GunNumer5Button");
    EXPECT_TRUE(shown("BuyButton"));
    press("GunNumer6Button");
    EXPECT_TRUE(shown("SelectButton"));
    EXPECT_TRUE(w.logged("hello"));
}

TEST(MenuBuy, exact_balance_buys_and_a_short_one_stores_nothing) {
    struct Case {
        // Coins held beyond the price: 0 is exactly enough and -1 is one coin short. After a
        // purchase it is also what remains, as price + 250 - price leaves 250.
        int gun, overPrice;
        bool bought;
    } const cases[] = {
        {4, 0, true}, {4, -1, false}, {12, 0, true}, {1, 250, true}, {7, -700, false}};
    for (const Case& c : cases) {
        // A new world for each case, so neither coins nor a bought gun carry over to the next.
        MenuWorld m;
        const std::string key = "Gun" + std::to_string(c.gun);
        const int start = m.price(c.gun) + c.overPrice;
        m.w.profile().setInt("coins", start);
        m.press("GarageButton");
        m.press("GunNumer" + std::to_string(c.gun) + "Button");
        m.press("BuyButton");
        // The garage display gives way to whichever result panel comes up, bought or not.
        EXPECT_FALSE(m.shown("GarageTD")) << key;
        if (c.bought) {
            EXPECT_EQ(m.w.profile().getInt(key), 1) << key;
            EXPECT_EQ(m.w.profile().getInt("coins"), c.overPrice) << key;
            EXPECT_TRUE(m.shown("PurchasedPanel")) << key;
            EXPECT_FALSE(m.shown("InsuffCoinsPanel")) << key;
            // the same frame's display already follows the new profile values
            EXPECT_TRUE(m.shown("SelectButton")) << key;
            EXPECT_FALSE(m.shown("BuyButton")) << key;
            EXPECT_EQ(m.text("CurentCash"), std::to_string(c.overPrice)) << key;
            m.press("PurchasedOkButton");
            EXPECT_FALSE(m.shown("PurchasedPanel")) << key;
            // the operation only hides the panel; the scene's OK control also brings the garage
            // display back, so the showroom is never left empty behind a purchase
            EXPECT_TRUE(m.shown("GarageTD")) << key;
        } else {
            // Asks whether the key exists rather than for its value, so even a stored 0 would
            // count as a trace of the refused purchase.
            EXPECT_FALSE(m.w.profile().has(key)) << key;
            EXPECT_EQ(m.w.profile().getInt("coins"), start) << key;
            EXPECT_TRUE(m.shown("InsuffCoinsPanel")) << key;
            EXPECT_FALSE(m.shown("PurchasedPanel")) << key;
            // Skipping has to bring the display back as well, just as OK does after a purchase.
            m.press("SkipButton");
            EXPECT_FALSE(m.shown("InsuffCoinsPanel")) << key;
            EXPECT_TRUE(m.shown("GarageTD")) << key;
        }
    }
}

TEST_F(Menu, buying_gun_zero_shows_the_insufficient_coins_panel) {
    w.profile().setInt("coins", 5000);
    press("GarageButton");
    // Called directly, since the garage offers Select and not Buy for gun zero. The 5000 coins
    // would cover a price of 0, yet the purchase is refused and leaves no key behind.
    menu->Buy();
    EXPECT_TRUE(w.obj("InsuffCoinsPanel").activeSelf());
    EXPECT_FALSE(w.obj("GarageTD").activeSelf());
    EXPECT_EQ(w.profile().getInt("coins"), 5000);
    EXPECT_FALSE(w.profile().has("Gun0"));
}

// A reward granted after the frame read the balance must survive a purchase in the same frame.
TEST_F(Menu, buy_keeps_coins_granted_since_the_last_frame) {
    w.profile().setInt("coins", price(3));
    press("GarageButton");
    press("GunNumer3Button");
    EXPECT_EQ(menu->balance(), price(3));
    // The stored balance is now the price plus 1000, while the frame's copy still holds the price
    // alone. Buying must subtract from the stored one, which leaves 1000; working from the copy
    // would store 0 and lose the reward.
    menu->RewardCoins();
    menu->Buy();
    EXPECT_EQ(w.profile().getInt("Gun3"), 1);
    EXPECT_EQ(w.profile().getInt("coins"), 1000);
}

TEST_F(Menu, a_reward_alone_can_pay_for_a_gun_before_the_labels_follow) {
    press("GarageButton");
    press("GunNumer1Button");
    menu->RewardCoins(); // 1000 coins, the frame's copy still reads 0
    menu->Buy();
    EXPECT_EQ(w.profile().getInt("Gun1"), 1);
    // This needs gun one to cost no more than 1000 coins. A higher price in the menu scene would
    // have the purchase refused and fail the test.
    EXPECT_EQ(w.profile().getInt("coins"), 1000 - price(1));
}

TEST_F(Menu, an_owned_gun_is_never_charged_again) {
    w.profile().setInt("coins", 5000);
    w.profile().setInt("Gun2", 1);
    press("GarageButton");
    press("GunNumer2Button");
    // Called directly because an owned gun shows Select in place of Buy. The call must end without
    // a charge and without either result panel.
    menu->Buy();
    EXPECT_EQ(w.profile().getInt("coins"), 5000);
    EXPECT_FALSE(w.obj("PurchasedPanel").activeSelf());
    EXPECT_FALSE(w.obj("InsuffCoinsPanel").activeSelf());
}

TEST_F(Menu, reward_coins_add_to_the_stored_balance) {
    w.profile().setInt("coins", 37);
    w.frames(1);
    menu->RewardCoins();
    // No frame runs between the two rewards, so the second must add to the stored 1037. Adding to
    // the frame's copy of 37 would end at 1037 instead of 2037.
    menu->RewardCoins();
    EXPECT_EQ(w.profile().getInt("coins"), 2037);
    EXPECT_EQ(text("RemainingCoins"), "37"); // until the next frame
    w.frames(1);
    EXPECT_EQ(text("RemainingCoins"), "2037");
    EXPECT_EQ(text("CurentCash"), "2037");

    // Another 1000 coins would make 2147484000, which is 353 above the largest 32-bit signed int.
    w.profile().setInt("coins", 2147483000);
    menu->RewardCoins();
    EXPECT_EQ(w.profile().getInt("coins"), 2147483647); // held at the top, never wrapped
}

TEST_F(Menu, free_coins_store_the_pending_reward) {
    // Another reward is pending beforehand, so the check proves that the click replaces it.
    w.profile().setString("RewardType", "AmmoReward");
    press("GarageButton");
    press("FreeCoinsButton");
    EXPECT_EQ(w.profile().getString("RewardType"), "CoinReward");
}

TEST_F(Menu, back_and_escape_leave_the_garage_the_same_way) {
    // Both rounds use the same menu, so the second also shows that the garage opens again after it
    // has been left.
    for (bool byEscape : {false, true}) {
        press("GarageButton");
        ASSERT_TRUE(shown("GaragePanel"));
        if (byEscape)
            escape();
        else
            press("BackButton");
        EXPECT_FALSE(shown("GaragePanel")) << byEscape;
        EXPECT_FALSE(shown("GarageTD")) << byEscape;
        EXPECT_TRUE(shown("MainPanel")) << byEscape;
    }
}

TEST_F(Menu, back_leaves_the_settings_but_escape_does_not) {
    press("SettingButton");
    EXPECT_TRUE(shown("SettingPanel"));
    EXPECT_FALSE(shown("MainPanel"));
    escape();
    EXPECT_TRUE(shown("SettingPanel"));
    EXPECT_FALSE(shown("MainPanel"));
    press("BackButton");
    EXPECT_FALSE(shown("SettingPanel"));
    EXPECT_TRUE(shown("MainPanel"));
    // on the main screen Back changes nothing
    press("BackButton");
    EXPECT_TRUE(shown("MainPanel"));
    EXPECT_FALSE(shown("GaragePanel"));
    EXPECT_FALSE(shown("SettingPanel"));
}

TEST_F(Menu, settings_from_the_garage_closes_it) {
    press("GarageButton");
    // Called as a method while the garage is still open. The garage panel and its display both
    // have to go, and must still be gone after the menu's next frame.
    menu->Setting();
    w.frames(1);
    EXPECT_TRUE(shown("SettingPanel"));
    EXPECT_FALSE(shown("GaragePanel"));
    EXPECT_FALSE(shown("GarageTD"));
}

TEST_F(Menu, toggles_store_their_keys_and_set_their_volumes) {
    press("SettingButton");
    // A plain reference is enough here, as the scene stays the same for the whole test.
    AudioSource& audio = w.get<AudioSource>("_audio");
    // The stored value means muted: 1 is silent and 0 is audible. The button names the present
    // state, so pressing the On button switches the sound off and brings up the Off button.
    press("soundOnButton");
    EXPECT_EQ(w.profile().getInt("Sound"), 1);
    EXPECT_FLOAT_EQ(audio.volume, 0);
    EXPECT_TRUE(shown("soundOffButton"));
    EXPECT_FALSE(shown("soundOnButton"));
    press("soundOffButton");
    EXPECT_EQ(w.profile().getInt("Sound"), 0);
    EXPECT_FLOAT_EQ(audio.volume, 1);
    EXPECT_TRUE(shown("soundOnButton"));

    // Music is stored the same way round, but it acts on the engine's listener volume and not on
    // the audio source.
    press("MusicButtonOn");
    EXPECT_EQ(w.profile().getInt("Music"), 1);
    EXPECT_FLOAT_EQ(w.engine->listenerVolume(), 0);
    EXPECT_TRUE(shown("MusicbuttonOff"));
    press("MusicbuttonOff");
    EXPECT_EQ(w.profile().getInt("Music"), 0);
    EXPECT_FLOAT_EQ(w.engine->listenerVolume(), 1);
    EXPECT_TRUE(shown("MusicButtonOn"));
}

TEST_F(Menu, popups_and_links) {
    press("showpopupButton");
    EXPECT_TRUE(shown("UpdatePopup"));
    // The popup takes the place of this object, and closing the popup has to bring it back.
    EXPECT_FALSE(w.obj("grage2").activeSelf());
    press("offpopupButton");
    EXPECT_FALSE(shown("UpdatePopup"));
    EXPECT_TRUE(shown("grage2"));

    menu->Error404();
    EXPECT_TRUE(w.obj("ErrorPanel").activeSelf());
    press("ErrorOkButton");
    EXPECT_FALSE(w.obj("ErrorPanel").activeSelf());

    press("RateButton");
    EXPECT_EQ(w.engine->lastLink(), menu->RateLink);
    press("MoreGamesButton");
    EXPECT_EQ(w.engine->lastLink(), menu->MoreLink);
    menu->MoreLink = "file:///etc/passwd";
    menu->MoreGames(); // refused: the last link opened stays the one before
    // Compared with the literal text, because the menu's own field now holds the refused link.
    EXPECT_EQ(w.engine->lastLink(), "https://example.com/garrison/more-games");

    // quitting asks first: No stays, Yes quits
    press("ExitAskButton");
    EXPECT_TRUE(w.obj("ExitPanel").shown());
    press("ExitNoButton");
    EXPECT_FALSE(w.obj("ExitPanel").shown());
    EXPECT_FALSE(w.engine->quitting());
    press("ExitAskButton");
    press("ExitYesButton");
    EXPECT_TRUE(w.engine->quitting());
}

TEST_F(Menu, entering_the_war_zone_stores_the_selection_and_follows_the_load) {
    // An older selection is stored first, so reading 5 afterwards proves that it was overwritten.
    w.profile().setInt("SelectedGun", 9);
    press("GarageButton");
    menu->selectGun(5); // not owned: stored all the same
    w.frames(1);
    // The checks that follow run before any frame: the selection is stored, the loading screen is
    // up and the garage is hidden by the time the call returns.
    menu->LoadWarZone();
    EXPECT_EQ(w.profile().getInt("SelectedGun"), 5);
    EXPECT_TRUE(w.obj("Loading").activeSelf());
    EXPECT_FALSE(w.obj("GaragePanel").activeSelf());
    EXPECT_FALSE(w.obj("GarageTD").activeSelf());
    auto load = w.engine->currentAsyncLoad();
    ASSERT_TRUE(load);
    // a reference, not a C++ one: the bar goes with the menu when the level replaces it
    Ref<Slider> bar(&w.get<Slider>("ProgressBar"));
    // The limit of 600 frames ends the loop if the load never finishes, and the assertion after it
    // then reports the failure.
    int frames = 0;
    while (!load->isDone() && frames < 600) {
        // Read before the frame runs, because the load moves on during the frame and the bar would
        // then be compared with a later progress.
        float before = load->progress();
        w.frames(1);
        ++frames;
        // Once the level has replaced the menu the reference is empty, and there is no bar left to
        // read.
        if (!bar)
            break;
        // the frame's step reads the progress the load had reached when the frame began
        EXPECT_FLOAT_EQ(bar->value, std::min(1.0f, before + 0.1f)) << frames;
        // The load starts at 0, so the first step puts the bar at 0 + 0.1. This fixed number also
        // guards the formula above.
        if (frames == 1) {
            EXPECT_FLOAT_EQ(bar->value, 0.1f);
        }
    }
    ASSERT_TRUE(load->isDone());
    EXPECT_EQ(w.engine->currentScene()->name(), "VovOvo");
    // Both the lookup and the stored reference must be empty once the level is open. The fixture's
    // own menu pointer must not be used from here on.
    EXPECT_EQ(MainMenu::Instance(), nullptr);
    EXPECT_FALSE(MainMenu::instance);
}

} // namespace
} // namespace garrison

namespace garrison {
namespace {

// A scene that lists fewer guns than thirteen: the garage shows what it has and never sells a gun
// that has no price.
TEST(MenuShortCatalogue, shows_what_it_has_and_sells_only_priced_guns) {
    testing::World w;
    // Three guns but only two prices, so gun 2 can be displayed and selected but has no price.
    // Most of the menu's other references are left unset, and it has to run without them.
    w.open(R"({"name": "Short", "objects": [
        {"name": "GarageTD"}, {"name": "InsuffCoinsPanel", "active": false},
        {"name": "PurchasedPanel", "active": false}, {"name": "BuyButton"}, {"name": "SelectButton"},
        {"name": "GunPriceTxt", "components": [{"type": "Text", "text": "0"}]},
        {"name": "Gun0"}, {"name": "Gun1"}, {"name": "Gun2"},
        {"name": "Menu", "components": [{"type": "MainMenu", "GarageTD": "GarageTD",
            "InsuffCoinsPanel": "InsuffCoinsPanel", "PurchasedPanel": "PurchasedPanel",
            "BuyButton": "BuyButton", "SelectButton": "SelectButton", "GunPriceTxt": "GunPriceTxt",
            "Gun": ["Gun0", "Gun1", "Gun2"], "GunPrices": [0, 100]}]} ]})");
    w.profile().setInt("coins", 5000);
    MainMenu& menu = w.get<MainMenu>("Menu");
    w.frames(1);
    menu.selectGun(2);
    w.frames(1);
    EXPECT_TRUE(w.obj("Gun2").activeSelf());
    EXPECT_FALSE(w.obj("Gun0").activeSelf());
    EXPECT_TRUE(w.obj("BuyButton").activeSelf());
    // The 5000 coins do not help: a gun without a price is refused like one that is too dear, and
    // nothing is stored or charged.
    menu.Buy();
    EXPECT_TRUE(w.obj("InsuffCoinsPanel").activeSelf());
    EXPECT_FALSE(w.profile().has("Gun2"));
    EXPECT_EQ(w.profile().getInt("coins"), 5000);

    // Gun 1 is the last one with a price, so the sale goes through in the same scene and leaves
    // 5000 - 100 = 4900.
    menu.selectGun(1);
    w.frames(1);
    EXPECT_EQ(w.get<Text>("GunPriceTxt").text, "100");
    menu.Buy();
    EXPECT_EQ(w.profile().getInt("Gun1"), 1);
    EXPECT_EQ(w.profile().getInt("coins"), 4900);
}

TEST(MenuInstance, is_none_without_a_menu_and_never_a_stale_one) {
    testing::World w;
    // A scene without a menu comes first, so the lookup has to give none and then still find the
    // menu of the next scene.
    w.open(R"({"name": "Level", "objects": [{"name": "Nothing"}]})");
    EXPECT_EQ(MainMenu::Instance(), nullptr);
    w.open(
        R"({"name": "Menu", "objects": [{"name": "Menu", "components": [{"type": "MainMenu"}]}]})");
    MainMenu* menu = MainMenu::Instance();
    ASSERT_NE(menu, nullptr);
    // The lookup also fills the static reference. No frame has run since the scene was opened, so
    // finding the menu does not depend on one.
    EXPECT_EQ(MainMenu::instance.get(), menu);
    w.obj("Menu").setActive(false);
    EXPECT_EQ(MainMenu::Instance(), nullptr); // searched again: an inactive menu is not found
    EXPECT_FALSE(MainMenu::instance);
}

} // namespace
} // namespace garrison
