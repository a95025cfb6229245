/*
 * Checks WaveController from the loadout it reads at opening, through the display, pauses,
 * failures, refills and winning, to leaving for another scene. A test seeds the profile, opens the
 * small level, the shipped one or a bare scene, then alternates direct calls or queued input with
 * frames and reads back panels, time scale, volume and stored values. Much of the controller's
 * work happens in its frame step, so the number of frames between an action and its check matters.
 * Pause, game-over and kill counts are static and shared by successive worlds, while ads() empties
 * the request list, so a bare call to it discards earlier requests.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/level/level_fixture.h"

namespace garrison::testing {
namespace {

// --- the loadout, from the profile through the gun-to-slot map -----------------------------------

struct LoadoutCase {
    // Becomes the last part of the test's name through the lambda at the end of the table, so it
    // must be unique and hold only letters, digits and underscores.
    const char* name;
    // Whole numbers written to the profile before the level opens; a key left out stays absent
    // from the store.
    std::vector<std::pair<std::string, int>> keys;
    std::vector<int> owned; // slots owned after the loadout (0 and 6 come from the kit's setup)
    int first;              // first-weapon index after the loadout
    int current;            // slot in hand after the kit's start
};

// Carries no state of its own: a row builds a fresh world inside the test body.
class Loadout : public ::testing::TestWithParam<LoadoutCase> {};

// Works in two stages. Ownership and the first-weapon index are read straight after opening,
// before any frame, because the controller settles them while the level is created. The slot in
// hand is read one frame later, when the kit has started and chosen it.
TEST_P(Loadout, owned_slots_and_first_weapon_follow_the_profile) {
    const LoadoutCase& c = GetParam();
    // The rack is configured with 2, a slot that stays unowned even in the row where every gun is
    // bought. A row expecting 2 therefore shows that the controller left the configured index
    // alone.
    Level w({.firstWeapon = 2}, [&](ProfileStore& p) {
        for (auto& [k, v] : c.keys)
            p.setInt(k, v);
    });
    std::vector<int> owned;
    for (int s = 0; s < 15; ++s)
        if (w.rack().slot(s)->owned)
            owned.push_back(s);
    EXPECT_EQ(owned, c.owned);
    EXPECT_EQ(w.rack().firstWeapon, c.first);
    w.frames(1);
    EXPECT_EQ(w.rack().currentWeapon, c.current);
    EXPECT_TRUE(w.obj("weapons" + std::to_string(c.current)).activeSelf());
}

// A gun number is not a slot number: gun 4 lives in slot 7, gun 9 in slot 11 and, with no
// selection stored, gun 0 gives slot 6. Only the value 1 counts as owned. The selected gun is
// mapped without asking whether it is owned, so SelectedGun 4 alone gives first weapon 7; slot 7
// is not owned, and the kit falls back to slot 0. Selections of 13 and -1 lie outside guns 0 to 12
// and leave the index at 2, also not owned, hence slot 0 again.
INSTANTIATE_TEST_SUITE_P(
    Profiles, Loadout,
    ::testing::Values(
        LoadoutCase{"fresh_profile_takes_gun_0s_slot", {}, {0, 6}, 6, 6},
        LoadoutCase{
            "gun_4_bought_and_selected", {{"Gun4", 1}, {"SelectedGun", 4}}, {0, 6, 7}, 7, 7},
        LoadoutCase{
            "gun_9_marks_slot_11_gun_3_slot_1", {{"Gun9", 1}, {"Gun3", 1}}, {0, 1, 6, 11}, 6, 6},
        LoadoutCase{"every_gun_owned",
                    {{"Gun0", 1},
                     {"Gun1", 1},
                     {"Gun2", 1},
                     {"Gun3", 1},
                     {"Gun4", 1},
                     {"Gun5", 1},
                     {"Gun6", 1},
                     {"Gun7", 1},
                     {"Gun8", 1},
                     {"Gun9", 1},
                     {"Gun10", 1},
                     {"Gun11", 1},
                     {"Gun12", 1},
                     {"SelectedGun", 12}},
                    {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
                    14,
                    14},
        LoadoutCase{"a_key_of_2_is_not_owned", {{"Gun5", 2}, {"SelectedGun", 5}}, {0, 6}, 4, 0},
        LoadoutCase{
            "selected_gun_13_keeps_the_configured_first", {{"SelectedGun", 13}}, {0, 6}, 2, 0},
        LoadoutCase{"selected_gun_negative_keeps_the_configured_first",
                    {{"SelectedGun", -1}},
                    {0, 6},
                    2,
                    0},
        LoadoutCase{
            "selected_but_not_bought_falls_back_to_slot_0", {{"SelectedGun", 4}}, {0, 6}, 7, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The rack holds one weapon while gun 12 maps to slot 14, so both the ownership mark and the
// selection point beyond its end.
TEST(WaveController, a_rack_short_of_slots_is_logged_not_read_past) {
    World w;
    w.profile().setInt("Gun12", 1);
    w.profile().setInt("SelectedGun", 12);
    w.open(R"({"name": "L", "objects": [
        {"name": "LevelController", "components": [{"type": "WaveController"}]},
        {"name": "Player", "components": [{"type": "PlayerVitals"}]},
        {"name": "WeaponRack", "components": [{"type": "WeaponRack", "weapons": ["weapons0"]}],
         "children": [{"name": "weapons0", "components": [{"type": "RackWeapon", "owned": true}]}]}]})");
    // Checked before any frame has run: the loadout reports the gap while the level is opening.
    EXPECT_TRUE(w.logged("WaveController: gun 12 is owned but weapon slot 14 holds no weapon"));
    w.frames(2);
    EXPECT_EQ(w.get<WeaponRack>("WeaponRack").currentWeapon, 0); // slot 14 is missing: the fallback
}

// The controller must tolerate references that found nothing. The frames exercise its display step
// and the three calls after them its refills, which have to return quietly when their target is
// absent.
TEST(WaveController, a_level_without_player_or_rack_runs_and_says_so) {
    World w;
    w.open(
        R"({"name": "L", "objects": [{"name": "LevelController", "components": [{"type": "WaveController"}]}]})");
    EXPECT_TRUE(
        w.logged("WaveController: the level has no PlayerVitals; health and death are not shown"));
    EXPECT_TRUE(w.logged("WaveController: the level has no WeaponRack; the loadout is skipped"));
    w.frames(3);
    auto& c = w.get<WaveController>("LevelController");
    c.addAmmos();
    c.healPlayer();
    c.watchAdhealth();
    EXPECT_TRUE(w.logged("WaveController: no weapon in hand to refill"));
}

// --- the heads-up display ---------------------------------------------------------------------

TEST(WaveController, health_bar_coins_and_packs_follow_every_frame) {
    Level w;
    w.frames(1);
    // The bar is 1.61 wide per hit point: 100 gives 161 here, and the 50 set below gives 80.5.
    EXPECT_EQ(w.get<Rect>("healthBar").width, 161.0f);
    EXPECT_EQ(w.get<Rect>("healthBar").height, 11.9f);
    EXPECT_EQ(w.text("RemainingCoins"), "0");
    EXPECT_EQ(w.text("playerheal"), "x 0");

    w.player().hitPoints = 50;
    w.profile().setInt("coins", 1234);
    w.profile().setInt("PlayerHealth", 3);
    w.frames(1);
    EXPECT_EQ(formatNumber(w.get<Rect>("healthBar").width), "80.5");
    EXPECT_EQ(w.text("RemainingCoins"), "1234");
    EXPECT_EQ(w.text("playerheal"), "x 3");
    // healthPacks is the controller's copy of the stored count, refreshed by the frame step; it
    // lags behind the profile until a frame has run.
    EXPECT_EQ(w.controller().healthPacks, 3);
    // the display is written every frame, not only when a figure changes
    w.get<Text>("RemainingCoins").text = "9999";
    w.get<Text>("playerheal").text = "x 9";
    w.frames(1);
    EXPECT_EQ(w.text("RemainingCoins"), "1234");
    EXPECT_EQ(w.text("playerheal"), "x 3");
}

TEST(WaveController, first_frame_shows_the_controls_and_starts_play) {
    {
        // The inner scope destroys this world before the manual one opens, since both report
        // through the same static IsGameStart.
        Level w;
        w.frames(1);
        EXPECT_TRUE(w.shown("gameControls"));
        EXPECT_TRUE(WaveController::IsGameStart);
    }
    Level manual({.controllerFields = R"("autoStart": false,)"});
    manual.frames(5);
    EXPECT_FALSE(manual.shown("gameControls"));
    EXPECT_FALSE(WaveController::IsGameStart);
    // With autoStart off, five frames change nothing; these two calls together do by hand what the
    // first frame does in the level above.
    manual.controller().StartLevel();
    manual.controller().GameStart();
    EXPECT_TRUE(manual.shown("gameControls"));
    EXPECT_TRUE(WaveController::IsGameStart);
}

// The statics are dirtied before the level exists, as a previous level would leave them. autoStart
// is off because the first frame would otherwise raise IsGameStart again and hide whether it had
// been cleared.
TEST(WaveController, level_start_resets_what_the_last_level_left) {
    WaveController::isPause = true;
    WaveController::isGameOver = true;
    WaveController::IsGameStart = true;
    CompleteReward::kills = 7;
    CompleteReward::totalReward = 99;
    Level w({.controllerFields = R"("autoStart": false,)"},
            [](ProfileStore& p) { p.setInt("Sound", 1); });
    // Raised after opening, so the 0 found below must have been written during the frame. A stored
    // Sound of 1 means muted.
    w.engine->setListenerVolume(1);
    w.frames(1);
    EXPECT_FALSE(WaveController::isPause);
    EXPECT_FALSE(WaveController::isGameOver);
    EXPECT_FALSE(WaveController::IsGameStart);
    EXPECT_EQ(CompleteReward::kills, 0);
    EXPECT_EQ(CompleteReward::totalReward, 0);
    EXPECT_EQ(w.engine->listenerVolume(), 0.0f);
    EXPECT_FALSE(w.shown("failPanel"));
}

// --- pause, Escape and resume --------------------------------------------------------------------

TEST(WaveController, escape_before_play_begins_changes_nothing) {
    Level w({.controllerFields = R"("autoStart": false,)"});
    w.frames(1);
    // Key 0 is Escape. Input put into next() is used by the coming frame alone, so one assignment
    // is one press.
    w.engine->input().next().keysDown[0] = true;
    w.frames(1);
    EXPECT_FALSE(WaveController::isPause);
    EXPECT_FALSE(w.shown("pausePanel"));
    EXPECT_EQ(w.scale(), 1.0f);
    EXPECT_EQ(w.ads(), std::vector<int>{});
}

TEST(WaveController, escape_asks_for_sequence_0_per_press_unless_ads_are_off) {
    // Only the exact text "true" turns these ads off; a capital letter or a leading space leaves
    // them on.
    struct Case {
        const char* noAds;
        std::vector<int> asked;
    } cases[] = {{"", {0, 0}}, {"True", {0, 0}}, {" true", {0, 0}}, {"true", {}}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::string("NoAds = \"") + c.noAds + "\"");
        Level w({}, [&](ProfileStore& p) { p.setString("NoAds", c.noAds); });
        w.frames(1);
        for (int press = 0; press < 2; ++press) {
            w.engine->input().next().keysDown[0] = true;
            // Two frames follow a single press, so a controller that asked again while merely
            // paused would give more than the two requests expected for two presses.
            w.frames(2);
        }
        EXPECT_TRUE(w.shown("pausePanel"));
        EXPECT_EQ(w.ads(), c.asked);
        w.controller().Pause();
        // The pause control asks for sequence 2 where Escape asks for 0. The ads() call above has
        // already emptied the list, so only this request remains.
        EXPECT_EQ(w.ads(), c.asked.empty() ? std::vector<int>{} : std::vector<int>{2});
    }
}

TEST(WaveController, escape_pauses_until_resume_and_pause_control_does_the_same) {
    for (int sound : {0, 1}) {
        SCOPED_TRACE("Sound = " + std::to_string(sound));
        Level w({}, [&](ProfileStore& p) { p.setInt("Sound", sound); });
        w.frames(1);
        w.engine->input().next().keysDown[0] = true;
        w.frames(1);
        EXPECT_TRUE(WaveController::isPause);
        EXPECT_TRUE(w.shown("pausePanel"));
        EXPECT_FALSE(w.shown("gamePanel"));
        EXPECT_EQ(w.scale(), 0.0f);
        EXPECT_EQ(w.engine->listenerVolume(), 0.0f);
        // the pause is re-applied every frame: something else lifting the scale does not end it
        w.engine->setTimeScale(1);
        w.frames(1);
        EXPECT_EQ(w.scale(), 0.0f);

        // Resume must clear isPause as well as restore the panels; otherwise the frame that
        // follows would apply the pause again.
        w.controller().Resume();
        w.frames(1);
        EXPECT_FALSE(w.shown("pausePanel"));
        EXPECT_TRUE(w.shown("gamePanel"));
        EXPECT_EQ(w.scale(), 1.0f);
        // Resuming restores the player's sound setting, not simply full volume: Sound 0 gives 1,
        // Sound 1 stays silent.
        EXPECT_EQ(w.engine->listenerVolume(), sound ? 0.0f : 1.0f);

        w.controller().Pause();
        // isPause belongs to the Escape route. The pause control shows the panel and freezes time
        // directly, without raising the flag and without waiting for a frame.
        EXPECT_FALSE(WaveController::isPause);
        EXPECT_TRUE(w.shown("pausePanel"));
        EXPECT_EQ(w.scale(), 0.0f);
        w.controller().Resume();
        w.frames(1);
        EXPECT_FALSE(w.shown("pausePanel"));
        EXPECT_EQ(w.scale(), 1.0f);
    }
}

// --- game over ----------------------------------------------------------------------------------

TEST(WaveController, death_shows_failed_popup_then_fail_screen_two_game_seconds_later) {
    Level w({.playerFields = R"("hitPoints": 30,)"});
    w.frames(1);
    w.player().damage(29.5f); // 0.5 left: below 1 is dead
    EXPECT_TRUE(w.player().dead());
    EXPECT_TRUE(w.shown("popupObject"));
    EXPECT_EQ(w.text("PopUpHeading"), "Failed!");
    EXPECT_EQ(w.text("PopUpDesc"), "Don't worry Soldier!!, Boost your skills and Try Again!");
    EXPECT_FALSE(w.shown("gameControls"));

    // frozen time (a popup, a pause) holds the fail screen back
    w.engine->setTimeScale(0);
    // Ten seconds' worth of frames at 60 a second, yet the two-second delay does not advance,
    // because it counts game time.
    w.frames(600);
    EXPECT_FALSE(w.shown("failPanel"));
    w.engine->setTimeScale(1);

    w.frames(119); // the first of the 2 s ran with the death frame's clock: not yet
    EXPECT_FALSE(w.shown("failPanel"));
    EXPECT_TRUE(w.shown("popupObject"));
    // Frame 121 after the death completes the delay and raises isGameOver; the fail screen itself
    // comes from the controller's step one frame later.
    w.frames(2);
    EXPECT_TRUE(WaveController::isGameOver);
    EXPECT_FALSE(w.shown("PopUp")); // the popup's object goes with the fail screen
    w.frames(1);
    EXPECT_TRUE(w.shown("failPanel"));
    EXPECT_FALSE(w.shown("gamePanel"));
    EXPECT_EQ(w.scale(), 0.0f);
    EXPECT_EQ(w.engine->listenerVolume(), 0.0f);
}

TEST(WaveController, game_over_beats_the_pause_and_runs_once) {
    Level w;
    w.frames(1);
    w.engine->input().next().keysDown[0] = true;
    w.frames(1);
    ASSERT_TRUE(WaveController::isPause);
    w.controller().cancelhealth(); // fails the level while the Escape pause is on
    // Drops the request made by the Escape press, so the sequence 0 seen below can only come from
    // the game-over step.
    w.ads();
    w.frames(1);
    EXPECT_TRUE(w.shown("failPanel"));
    EXPECT_FALSE(w.shown("gamePanel"));
    EXPECT_EQ(w.scale(), 0.0f);
    EXPECT_EQ(w.engine->listenerVolume(), 0.0f);
    EXPECT_EQ(w.ads(), std::vector<int>{0});
    w.frames(30);
    EXPECT_EQ(w.ads(), std::vector<int>{}); // once, though isGameOver stays set
    // isGameOver stays set, but the step ran: nothing is silenced or frozen again
    w.engine->setListenerVolume(1);
    w.engine->setTimeScale(1);
    w.frames(1);
    EXPECT_EQ(w.engine->listenerVolume(), 1.0f);
    EXPECT_EQ(w.scale(), 1.0f);
}

// An id without a text skips the popup but still starts the same delay: 121 frames until
// isGameOver, one more until the fail screen.
TEST(WaveController, other_ids_show_no_popup_but_still_end_the_level) {
    for (int id : {0, 1, 6, -3}) {
        SCOPED_TRACE(id);
        Level w;
        w.frames(1);
        w.controller().showGameOverPopUp(id);
        EXPECT_FALSE(w.shown("popupObject"));
        w.frames(121);
        EXPECT_TRUE(WaveController::isGameOver);
        w.frames(1);
        EXPECT_TRUE(w.shown("failPanel"));
    }
}

TEST(WaveController, failure_kinds_2_3_5_show_their_texts) {
    struct Row {
        int id;
        const char* desc;
    } rows[] = {{2, "You have killed an innocent, improve your skills and play again!"},
                {3, "You have missed him! Wait Until you got the right suspect."},
                {5, "Enemy has killed an innocents. Kill him before he gets alert!"}};
    for (auto& r : rows) {
        Level w;
        w.frames(1);
        w.controller().showGameOverPopUp(r.id);
        EXPECT_EQ(w.text("PopUpHeading"), "Failed!");
        EXPECT_EQ(w.text("PopUpDesc"), r.desc);
        // The handler keeps the kind it was shown with, and its enum values equal the ids passed
        // in, which is why a plain cast compares them.
        EXPECT_EQ(w.get<PopUpHandler>("PopUp").popupType,
                  static_cast<PopUpHandler::PopUpType>(r.id));
    }
}

// With no PopUpHandler in the scene the death cannot be announced, yet the delayed failure must
// still run. The 122 frames are the 121 of the delay plus the one that shows the panel.
TEST(WaveController, no_popup_handler_still_fails_the_level) {
    World w;
    w.open(R"({"name": "L", "objects": [
        {"name": "LevelController", "components": [{"type": "WaveController", "failPanel": "failPanel"}]},
        {"name": "failPanel", "active": false},
        {"name": "Player", "components": [{"type": "PlayerVitals"}]}]})");
    w.frames(1);
    w.get<PlayerVitals>("Player").damage(500);
    w.frames(122);
    EXPECT_TRUE(w.obj("failPanel").shown());
}

// --- refills ------------------------------------------------------------------------------------

TEST(WaveController, empty_weapon_freezes_the_level_until_refilled_or_declined) {
    struct Case {
        // Rack slot put in hand, with the reserve it should hold after a refill: 60 rounds for
        // slots 6 and 0, 20 for slots 3 and 7.
        int slot;
        int refill;
    } cases[] = {{6, 60}, {0, 60}, {3, 20}, {7, 20}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.slot);
        Level w({}, [](ProfileStore& p) {
            // Slots 0 and 6 come owned with the small level; the other two in the table need guns
            // bought, slot 7 through Gun4.
            p.setInt("Gun1", 1);
            p.setInt("Gun4", 1);
        });
        w.frames(1);
        ASSERT_TRUE(w.rack().switchTo(c.slot));
        // Reserve and magazine must both be empty for the shot to return nothing and raise
        // outOfAmmo, the flag the controller's next step reacts to.
        w.inHand().ammo = 0;
        w.inHand().magazine = 0;
        EXPECT_EQ(w.inHand().fire(), nullptr);
        EXPECT_TRUE(w.inHand().outOfAmmo);
        w.frames(1);
        EXPECT_TRUE(w.shown("buyAmmoPopUp"));
        EXPECT_EQ(w.scale(), 0.0f);
        w.engine->setTimeScale(1);
        w.frames(1);
        EXPECT_EQ(w.scale(), 0.0f); // held every frame while the flag is up

        w.profile().setString("NoAds", "true"); // rewarded videos are asked for all the same
        w.ads();
        // Asking for the video only stores which reward is due and requests sequence 1. The popup
        // stays and no rounds arrive until addAmmos is called.
        w.controller().FreeAmmos();
        EXPECT_EQ(w.profile().getString("RewardType"), "AmmoReward");
        EXPECT_EQ(w.ads(), std::vector<int>{1});
        w.frames(1);
        EXPECT_TRUE(w.shown("buyAmmoPopUp"));

        w.inHand().ammo = 500; // replaced, not added to
        w.controller().addAmmos();
        EXPECT_TRUE(w.logged("added ammoo" + std::to_string(c.refill)));
        EXPECT_EQ(w.inHand().ammo, c.refill);
        EXPECT_FALSE(w.inHand().outOfAmmo);
        // A frame runs before the check because a flag still raised would bring the popup and the
        // freeze back in this step.
        w.frames(1);
        EXPECT_FALSE(w.shown("buyAmmoPopUp"));
        EXPECT_EQ(w.scale(), 1.0f);
    }
}

// Declining lowers the flag without adding rounds, so the level runs on with an empty weapon until
// firing it raises the flag again.
TEST(WaveController, declining_ammo_gives_none_and_the_next_shot_asks_again) {
    Level w;
    w.frames(1);
    w.inHand().ammo = 0;
    w.inHand().magazine = 0;
    w.inHand().fire();
    w.frames(1);
    w.controller().cancelamo();
    w.frames(1);
    EXPECT_FALSE(w.shown("buyAmmoPopUp"));
    EXPECT_EQ(w.scale(), 1.0f);
    EXPECT_EQ(w.inHand().ammo, 0);
    w.inHand().fire();
    w.frames(1);
    EXPECT_TRUE(w.shown("buyAmmoPopUp"));
    EXPECT_EQ(w.scale(), 0.0f);
}

TEST(WaveController, low_health_popup_until_the_video_refill) {
    Level w;
    w.frames(1);
    // 100 - 85 leaves 15, under the limit of 20 that raises the low-health flag.
    w.player().damage(85); // 15 left
    w.frames(1);           // the kit raises its flag after the controller's step of this frame
    EXPECT_TRUE(w.player().healthPopup);
    w.frames(1);
    EXPECT_TRUE(w.shown("WatchADHealth"));
    EXPECT_EQ(w.scale(), 0.0f);
    w.profile().setString("NoAds", "true");
    w.ads();
    w.controller().freehealth();
    EXPECT_EQ(w.profile().getString("RewardType"), "HealthReward");
    EXPECT_EQ(w.ads(), std::vector<int>{1});
    w.frames(1);
    EXPECT_TRUE(w.shown("WatchADHealth"));

    w.controller().watchAdhealth();
    // The refill sets 110 rather than adding to what is left: 15 becomes 110 here, and 10 becomes
    // 110 in the fail screen test below.
    EXPECT_EQ(w.player().hitPoints, 110.0f);
    w.frames(1);
    EXPECT_FALSE(w.player().healthPopup);
    EXPECT_FALSE(w.shown("WatchADHealth"));
    EXPECT_EQ(w.scale(), 1.0f);
    // Width is not capped at the 161 of full health: 110 hit points give about 177.1.
    EXPECT_EQ(w.get<Rect>("healthBar").width, 110.0f * 1.61f);
}

// cancelhealth acts at once: fail panel up, health popup down, time running. It does not heal, so
// with 10 hit points left the next frame shows the popup again, now over the fail screen, and
// freezes time.
TEST(WaveController, declining_health_fails_the_level_and_the_popup_comes_back) {
    Level w;
    w.frames(1);
    w.player().hitPoints = 10;
    w.frames(1);
    w.controller().cancelhealth();
    EXPECT_TRUE(WaveController::isGameOver);
    EXPECT_TRUE(w.shown("failPanel"));
    EXPECT_FALSE(w.shown("WatchADHealth"));
    EXPECT_EQ(w.scale(), 1.0f);
    w.frames(1);
    EXPECT_TRUE(w.shown("WatchADHealth")); // still below 20
    EXPECT_TRUE(w.shown("failPanel"));
    EXPECT_EQ(w.scale(), 0.0f);
}

// The fail screen is final: whichever popup is closed over it, game time stays frozen. A health
// video watched there still grants its hit points.
TEST(WaveController, no_popup_closed_over_the_fail_screen_lets_time_run_again) {
    // Pointers to the four calls that close a popup and would normally let time run, so that one
    // body can try them in turn.
    const std::pair<const char*, void (WaveController::*)()> ways[] = {
        {"watchAdhealth", &WaveController::watchAdhealth},
        {"cancelhealth", &WaveController::cancelhealth},
        {"addAmmos", &WaveController::addAmmos},
        {"cancelamo", &WaveController::cancelamo},
    };
    for (auto& [name, op] : ways) {
        SCOPED_TRACE(name);
        Level w;
        w.frames(1);
        w.player().hitPoints = 10;
        w.frames(1);
        w.controller().cancelhealth();
        // Lets the game-over step run and the health popup return over the fail screen, the state
        // in which the call under test is made.
        w.frames(2);
        ASSERT_TRUE(w.shown("failPanel"));
        (w.controller().*op)();
        // The game clock is compared as well as the scale: a scale lifted for even one frame and
        // then lowered again would show as elapsed time.
        double t = w.engine->time().time;
        w.frames(30);
        EXPECT_EQ(w.scale(), 0.0f);
        EXPECT_EQ(w.engine->time().time, t);
        EXPECT_TRUE(w.shown("failPanel"));
        if (op == &WaveController::watchAdhealth) {
            EXPECT_EQ(w.player().hitPoints, 110.0f);
            EXPECT_FALSE(w.shown("WatchADHealth"));
        }
    }
}

TEST(WaveController, health_pack_uses_the_stored_count) {
    // A pack sets hit points to exactly 100, so 150 drops to 100. With a stored count of 0 or less
    // nothing is spent and nobody is healed; -2 stays -2.
    struct Case {
        int stored;
        float hpBefore;
        int after;
        float hpAfter;
    } cases[] = {{3, 40, 2, 100}, {1, 150, 0, 100}, {0, 40, 0, 40}, {-2, 40, -2, 40}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Level w;
        w.frames(1);
        w.player().hitPoints = c.hpBefore;
        w.profile().setInt("PlayerHealth", c.stored);
        w.controller().healPlayer();
        EXPECT_EQ(w.profile().getInt("PlayerHealth"), c.after);
        EXPECT_EQ(w.player().hitPoints, c.hpAfter);
    }
}

TEST(WaveController, health_pack_before_the_first_frame_stores_one_less_than_stored) {
    // the frame's copy is 0 before any frame ran: storing copy - 1 would write -1
    Level w({}, [](ProfileStore& p) { p.setInt("PlayerHealth", 3); });
    w.controller().healPlayer();
    EXPECT_EQ(w.profile().getInt("PlayerHealth"), 2);
    w.controller().healPlayer(); // a second use in the same frame counts from the store too
    EXPECT_EQ(w.profile().getInt("PlayerHealth"), 1);
    w.frames(1);
    EXPECT_EQ(w.text("playerheal"), "x 1");
}

// Unlike the video refill, a pack leaves healthPopup raised. The player goes from 5 to 100 hit
// points, but the controller follows the flag, so the popup and the freeze remain.
TEST(WaveController, health_pack_leaves_the_popup_flag_and_time_alone) {
    Level w({}, [](ProfileStore& p) { p.setInt("PlayerHealth", 2); });
    w.frames(1);
    w.player().hitPoints = 5;
    w.frames(1);
    w.controller().healPlayer();
    EXPECT_TRUE(w.player().healthPopup);
    w.frames(1);
    EXPECT_TRUE(w.shown("WatchADHealth"));
    EXPECT_EQ(w.scale(), 0.0f);
}

// --- winning ------------------------------------------------------------------------------------

const char* kTwoEnemies = R"(
      {"name": "Soldier", "layer": 13, "position": [0, 0, 10], "components": [{"type": "KitEnemy", "speed": 0}]},
      {"name": "Sentry", "layer": 13, "position": [0, 1.6, 20], "components": [{"type": "EnemyDamage"},
          {"type": "Collider", "size": [1, 1, 1]}]},)";

// The two targets differ in kind, one a KitEnemy and the other an EnemyDamage with a collider, and
// both must count towards clearing the level. Winning needs two conditions together: the finalWave
// marker active and no enemy left.
TEST(WaveController, last_enemy_after_the_last_stage_opens_wins_the_level) {
    Level w({.extra = kTwoEnemies});
    w.frames(1);
    // Enough for one hit to kill either target. Calling hit on the object itself leaves aim and
    // rounds out of the test.
    w.rack().current()->damage = 100;
    w.rack().current()->hit(w.obj("Soldier"));
    w.frames(1);
    w.obj("finalWave").setActive(true);
    w.frames(1);
    EXPECT_FALSE(w.controller().levelWon()); // the sentry still stands
    w.rack().current()->hit(w.obj("Sentry"));
    // No frame lies between the last kill and this check: the kill itself triggers the test for
    // victory.
    EXPECT_TRUE(w.controller().levelWon());
    EXPECT_TRUE(w.shown("popupObject"));
    EXPECT_EQ(w.text("PopUpHeading"), "Congratulations!!");
    EXPECT_EQ(w.text("PopUpDesc"),
              "Well Done. keep up the good work and improve your shooting skills.");
    EXPECT_FALSE(w.shown("rewardPanel"));
    // The summary waits the same two game seconds as the fail screen, 121 frames, while the
    // congratulation stays up; then it replaces the popup and freezes time.
    w.frames(121);
    EXPECT_TRUE(w.shown("rewardPanel"));
    EXPECT_FALSE(w.shown("gamePanel"));
    EXPECT_FALSE(w.shown("PopUp"));
    EXPECT_EQ(w.scale(), 0.0f);
    EXPECT_EQ(w.text("killsText"), "2");
    EXPECT_EQ(w.profile().getInt("KILLS"), 2);
    EXPECT_FALSE(WaveController::IsGameStart);
}

// The reverse order of the test above. No kill remains to trigger the victory check, so the
// controller's step has to notice that the marker has become active.
TEST(WaveController, a_clear_level_wins_when_the_last_stage_opens) {
    Level w({.extra = kTwoEnemies});
    w.frames(1);
    w.rack().current()->damage = 100;
    w.rack().current()->hit(w.obj("Soldier"));
    w.rack().current()->hit(w.obj("Sentry"));
    w.frames(1);
    EXPECT_FALSE(w.controller().levelWon());
    w.obj("finalWave").setActive(true);
    w.frames(1);
    EXPECT_TRUE(w.controller().levelWon());
}

TEST(WaveController, a_failed_level_cannot_be_won) {
    Level w({.extra = kTwoEnemies});
    w.frames(1);
    w.obj("finalWave").setActive(true);
    w.frames(1);
    // Fails the level while the last stage is open and both enemies stand, so the two kills that
    // follow would otherwise complete a victory.
    w.controller().cancelhealth();
    w.rack().current()->damage = 100;
    w.rack().current()->hit(w.obj("Soldier"));
    w.rack().current()->hit(w.obj("Sentry"));
    EXPECT_FALSE(w.controller().levelWon());
    EXPECT_NE(w.text("PopUpHeading"), "Congratulations!!");
}

TEST(WaveController, instance_is_searched_again_once_the_stored_one_is_gone) {
    // Kept for comparing addresses while its world lives; it must not be dereferenced after the
    // inner scope ends.
    WaveController* first = nullptr;
    {
        Level w;
        first = WaveController::Instance();
        EXPECT_EQ(first, &w.controller());
        EXPECT_EQ(WaveController::Instance(), first);
    }
    // The static handle reads as null once its controller is destroyed, which makes the next
    // Instance() call search again instead of returning a stale pointer.
    EXPECT_EQ(WaveController::instance.get(), nullptr);
    Level w2;
    EXPECT_EQ(WaveController::Instance(), &w2.controller());
    w2.engine->destroy(w2.obj("LevelController"));
    // The frame lets the destruction finish before Instance() searches the scene again.
    w2.frames(1);
    EXPECT_EQ(WaveController::Instance(), nullptr);
}

} // namespace
} // namespace garrison::testing

namespace garrison::testing {
namespace {

// The shipped level, opened as the game opens it: by its build index.
struct ShippedLevel : World {
    ShippedLevel() : World(GARRISON_SOURCE_DIR "/content") {}
    void openLevel() { engine->openScene(engine->buildIndexOf("VovOvo")); }
    std::vector<int> ads() { return Services::of(*engine).takeAdRequests(); }
};

TEST(WaveController, restart_reloads_the_level_afresh_and_menu_leaves_it) {
    for (const char* noAds : {"", "true"}) {
        SCOPED_TRACE(noAds);
        ShippedLevel w;
        w.profile().setString("NoAds", noAds);
        w.openLevel();
        w.frames(1);
        // Half health and frozen time are marks of the old run; a fresh level must show neither.
        w.get<PlayerVitals>("Player").hitPoints = 50;
        w.engine->setTimeScale(0);
        w.ads();
        WaveController::Instance()->Restart();
        EXPECT_EQ(w.ads(), std::string(noAds) == "true" ? std::vector<int>{} : std::vector<int>{2});
        // Time is restored inside the call, while the scene change waits for the next frame. That
        // gap is why a gun bought after Restart still reaches the new level's loadout.
        EXPECT_EQ(w.engine->timeScale(), 1.0f);
        w.profile().setInt("Gun4",
                           1); // bought meanwhile: the reloaded level equips from the profile
        w.frames(1);
        EXPECT_EQ(w.engine->currentScene()->name(), "VovOvo");
        EXPECT_EQ(w.get<PlayerVitals>("Player").hitPoints, 100.0f);
        EXPECT_TRUE(w.get<WeaponRack>("WeaponRack").slot(7)->owned);
        w.frames(1);
        EXPECT_FALSE(WaveController::isGameOver);

        w.engine->setTimeScale(0);
        WaveController::Instance()->Menu();
        EXPECT_EQ(w.engine->timeScale(), 1.0f);
        w.frames(1);
        EXPECT_EQ(w.engine->currentScene()->name(), "MainMenu");
        // The menu scene has no controller, so the search finds nothing once the level is gone.
        EXPECT_EQ(WaveController::Instance(), nullptr);
    }
}

} // namespace
} // namespace garrison::testing

namespace garrison::testing {
namespace {

TEST(WaveController, leaving_from_under_a_popup_does_not_freeze_the_next_scene) {
    for (bool restart : {true, false}) {
        SCOPED_TRACE(restart ? "Restart" : "Menu");
        ShippedLevel w;
        w.openLevel();
        w.frames(1);
        w.get<PlayerVitals>("Player").hitPoints = 10;
        // The first frame lets the kit raise its low-health flag, the second lets the controller
        // show the popup.
        w.frames(2);
        w.get<WaveController>("LevelController").cancelhealth();
        w.frames(1);
        ASSERT_EQ(w.engine->timeScale(), 0.0f); // the health popup holds the fail screen frozen
        // the button's click comes before the frame's steps, which must not freeze time again
        w.engine->input().next().taps.emplace_back(
            &w.obj(restart ? "Canvas/failPanel/RestartButton" : "Canvas/failPanel/MenuButton"));
        w.frames(1);
        EXPECT_EQ(w.engine->currentScene()->name(), restart ? "VovOvo" : "MainMenu");
        // The tap's frame changes the scene; one more runs the new scene's own steps, so a freeze
        // carried over from the old level would show in the scale below.
        w.frames(1);
        EXPECT_EQ(w.engine->timeScale(), 1.0f);
    }
}

} // namespace
} // namespace garrison::testing
