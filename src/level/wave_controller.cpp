#include "level/wave_controller.h"

#include <array>
#include <string>

#include "ads/ad_manager.h"
#include "level/complete_reward.h"
#include "level/enemy_damage.h"
#include "level/popup_handler.h"
#include "platform/core/codecs.h"
#include "platform/engine/engine.h"
#include "platform/profile/profile_store.h"
#include "profile/keys.h"
#include "profile/saving.h"

namespace garrison {

bool WaveController::isPause = false;
bool WaveController::isGameOver = false;
bool WaveController::IsGameStart = false;
Ref<WaveController> WaveController::instance;

namespace {

// Garage gun number to the kit's weapon slot. Slots 0 and 2 belong to no gun.
constexpr std::array<int, 13> kGunSlot = {6, 3, 5, 1, 7, 4, 8, 9, 10, 11, 12, 13, 14};

// An empty reference is passed over without a log line, so a scene may leave panels out.
void show(ObjectRef& o, bool on) {
    if (Object* x = o.get())
        x->setActive(on);
}

PopUpHandler* findPopUpHandler() {
    return engine().findOne<PopUpHandler>();
}

} // namespace

void WaveController::describe(Describer<WaveController>& d) {
    d.field("gamePanel", &WaveController::gamePanel)
        .field("pausePanel", &WaveController::pausePanel)
        .field("failPanel", &WaveController::failPanel)
        .field("WatchADHealth", &WaveController::WatchADHealth)
        .field("buyAmmoPopUp", &WaveController::buyAmmoPopUp)
        .field("healthBar", &WaveController::healthBar)
        .hidden("Coins", &WaveController::Coins)
        .field("RemainingCoins", &WaveController::RemainingCoins)
        .hidden("abAds", &WaveController::gameOverLatch_)
        .field("gameControls", &WaveController::gameControls)
        .hidden("fpsPlayer", &WaveController::fpsPlayer)
        .field("weapon", &WaveController::weapon)
        .field("playerheal", &WaveController::healthPackLabel)
        .field("playerhealing", &WaveController::healthPacks)
        .field("autoStart", &WaveController::autoStart)
        .field("finalWave", &WaveController::finalWave)
        .field("rewardPanel", &WaveController::rewardPanel)
        .field("NotSaved", &WaveController::NotSaved)
        .hidden("won", &WaveController::won_)
        .shared("isPause", &WaveController::isPause)
        .shared("isGameOver", &WaveController::isGameOver)
        .shared("IsGameStart", &WaveController::IsGameStart)
        .shared("instance", &WaveController::instance, false)
        .op("Instance", &WaveController::Instance)
        .op("StartLevel", &WaveController::StartLevel)
        .op("GameStart", &WaveController::GameStart)
        .op("Pause", &WaveController::Pause)
        .op("Resume", &WaveController::Resume)
        .op("Restart", &WaveController::Restart)
        .op("Menu", &WaveController::Menu)
        .op("showGameOverPopUp", &WaveController::showGameOverPopUp)
        .op("showGameOverUI", &WaveController::showGameOverUI)
        .op("LevelFailed", &WaveController::LevelFailed)
        .op("LevelComplete", &WaveController::LevelComplete)
        .op("FreeAmmos", &WaveController::FreeAmmos)
        .op("addAmmos", &WaveController::addAmmos)
        .op("cancelamo", &WaveController::cancelamo)
        .op("healPlayer", &WaveController::healPlayer)
        .op("freehealth", &WaveController::freehealth)
        .op("watchAdhealth", &WaveController::watchAdhealth)
        .op("cancelhealth", &WaveController::cancelhealth);
}

// Keeps using the cached controller until its object is gone or being destroyed, then searches
// again. The result can be null, so callers must test it.
WaveController* WaveController::Instance() {
    if (WaveController* w = instance.get(); w && !w->object().destroying())
        return w;
    // A static method has no component of its own to ask, so the free engine() is named in full;
    // the bare name would find the member.
    instance = garrison::engine().findOne<WaveController>();
    return instance.get();
}

// --- creation: the loadout --------------------------------------------------------------------

void WaveController::awake() {
    Engine& e = engine();
    // objects are not shown yet while a scene is being created, so search inactive ones too
    fpsPlayer = static_cast<PlayerVitals*>(e.findOne(*typeInfoOf<PlayerVitals>(), false));
    // A rack found in the level replaces the one wired by the scene; if none is found, the wired
    // one stays.
    if (auto* rack = static_cast<WeaponRack*>(e.findOne(*typeInfoOf<WeaponRack>(), false)))
        weapon = rack;
    if (!fpsPlayer)
        e.log("WaveController: the level has no PlayerVitals; health and death are not shown");
    WeaponRack* rack = weapon.get();
    if (!rack) {
        e.log("WaveController: the level has no WeaponRack; the loadout is skipped");
        return;
    }
    ProfileStore& p = e.profile();
    for (size_t gun = 0; gun < kGunSlot.size(); ++gun) {
        // Only a stored value of exactly 1 counts as owned. Gun 0 then marks slot 6, and gun 3
        // marks slot 1.
        if (keys::gun(static_cast<int>(gun)).get(p) != 1)
            continue;
        if (RackWeapon* w = rack->slot(kGunSlot[gun]))
            w->owned = true;
        else
            e.log("WaveController: gun " + std::to_string(gun) + " is owned but weapon slot " +
                  std::to_string(kGunSlot[gun]) + " holds no weapon");
    }
    // A stored number outside 0 to 12 leaves the rack's own firstWeapon in place. A selection of 4
    // makes it slot 7.
    int selected = keys::selectedGun.get(p);
    if (selected >= 0 && selected < static_cast<int>(kGunSlot.size()))
        rack->firstWeapon = kGunSlot[static_cast<size_t>(selected)];
}

// --- level start and the frame ----------------------------------------------------------------

void WaveController::start() {
    gameOverLatch_ = 1;
    isPause = false;
    isGameOver = false;
    IsGameStart = false;
    CompleteReward::resetCounters();
    setVolumeFromSound_();
    if (!finalWave)
        engine().log("WaveController: no finalWave; the level cannot be won");
}

void WaveController::setVolumeFromSound_() {
    // The stored value acts as a mute switch: 0 gives full volume, any other value silence.
    engine().setListenerVolume(keys::sound.get(engine().profile()) != 0 ? 0.0f : 1.0f);
}

void WaveController::update() {
    Engine& e = engine();
    // Leaving: the scene switches after this frame. Re-freezing time under a popup now would
    // carry a frozen game-time scale into the next scene.
    if (leaving_)
        return;
    if (firstFrame_) {
        firstFrame_ = false;
        if (autoStart) {
            StartLevel();
            GameStart();
        }
    }
    PlayerVitals* player = fpsPlayer.get();

    // 1-2: the kit's flags hold the level frozen under their popups
    if (player && player->healthPopup) {
        e.setTimeScale(0);
        show(WatchADHealth, true);
    }
    RackWeapon* inHand = weapon ? weapon->current() : nullptr;
    if (inHand && inHand->outOfAmmo) {
        e.setTimeScale(0);
        show(buyAmmoPopUp, true);
    }

    // 3-4: coins and the health bar
    ProfileStore& p = e.profile();
    Coins = keys::coins.get(p);
    // short numbers fit std::string's inline buffer: rewriting the labels allocates nothing
    if (Text* t = RemainingCoins.get())
        t->text = std::to_string(Coins);
    if (Rect* bar = healthBar.get(); bar && player)
        bar->setSize(player->hitPoints * 1.61f, 11.9f);

    // 5: Escape (the device Back key) pauses once play has begun
    if (e.input().keyDown(Key::Escape) && IsGameStart) {
        isPause = true;
        requestAd(0);
    }

    // 6: game over wins over the pause
    if (isGameOver) {
        if (gameOverLatch_ == 1) {
            e.setListenerVolume(0);
            show(gamePanel, false);
            show(failPanel, true);
            requestAd(0);
            e.setTimeScale(0);
            gameOverLatch_ = 2;
        }
    } else if (isPause) {
        show(pausePanel, true);
        show(gamePanel, false);
        e.setListenerVolume(0);
        e.setTimeScale(0);
    }

    // 7: stored health packs
    healthPacks = keys::playerHealth.get(p);
    if (Text* t = healthPackLabel.get()) {
        t->text = "x ";
        t->text += std::to_string(healthPacks);
    }

    // the last stage has just opened: it may already be clear
    if (!finalSeen_ && finalWave && finalWave->shown()) {
        finalSeen_ = true;
        checkForWin_();
    }
}

// --- controls ----------------------------------------------------------------------------------

void WaveController::StartLevel() {
    show(gameControls, true);
}

void WaveController::GameStart() {
    IsGameStart = true;
}

// Applies the pause directly and leaves isPause alone, so update() does not re-apply it as it does
// after Escape.
void WaveController::Pause() {
    show(pausePanel, true);
    show(gamePanel, false);
    engine().setListenerVolume(0);
    engine().setTimeScale(0);
    requestAd(2);
}

void WaveController::Resume() {
    // Must be cleared, or the next update() would freeze the level and show pausePanel again.
    isPause = false;
    engine().setTimeScale(1);
    show(pausePanel, false);
    show(gamePanel, true);
    // Goes back to the stored setting rather than to full volume, so a muted game stays muted.
    setVolumeFromSound_();
}

void WaveController::Menu() {
    // Stays false when the build list has no MainMenu, so update() goes on working if the level is
    // not left.
    leaving_ = engine().buildIndexOf("MainMenu") >= 0;
    engine().setTimeScale(1);
    engine().loadScene("MainMenu");
}

void WaveController::Restart() {
    Engine& e = engine();
    // A negative index sends the restart to the scene's file. With neither an index nor a file
    // nothing is reloaded, and leaving_ stays false so that update() keeps running.
    int index = e.currentSceneIndex();
    if (index >= 0) {
        e.loadScene(index);
        leaving_ = true;
    } else if (Scene* s = e.currentScene(); s && !s->file().empty()) {
        e.loadSceneFile(s->file()); // opened from a file, not from the build list
        leaving_ = true;
    }
    requestAd(2);
    e.setTimeScale(1);
}

// --- outcomes ----------------------------------------------------------------------------------

void WaveController::showGameOverPopUp(int id) {
    show(gameControls, false);
    PopUpHandler* handler = findPopUpHandler();
    // Code 1 is the win and is refused here. Both fields are set first because showPopUp() ignores
    // a code that does not match them; the player's death, for example, arrives as 4 and selects
    // playerDetected. Any other id still fails the level, just without a text.
    if (id >= 2 && id <= 5 && handler) {
        handler->gameScreen = PopUpHandler::GameScreen::levelFailed;
        handler->popupType = static_cast<PopUpHandler::PopUpType>(id);
        handler->showPopUp(id);
    }
    showGameOverUI();
}

void WaveController::showGameOverUI() {
    // The delay counts game time, so a popup that freezes the level also holds back the failure.
    invoke("LevelFailed", 2.0);
}

void WaveController::LevelFailed() {
    if (PopUpHandler* handler = findPopUpHandler())
        handler->object().setActive(false);
    // Only the flag is set; the next update() raises the fail screen.
    isGameOver = true;
}

void WaveController::enemyKilled() {
    checkForWin_();
}

void WaveController::checkForWin_() {
    // A win is declared once, not before finalWave has been shown and not after a game over.
    if (won_ || !finalSeen_ || isGameOver)
        return;
    Engine& e = engine();
    for (Component* c : e.all(*typeInfoOf<KitEnemy>())) {
        auto* k = static_cast<KitEnemy*>(c);
        // Only a living, shown enemy that is not being destroyed blocks the win; hidden ones do
        // not count.
        if (!k->dead() && k->object().shown() && !k->object().destroying())
            return;
    }
    // The game's own enemies are a separate type from the kit's, and both kinds must be cleared.
    for (Component* c : e.all(*typeInfoOf<EnemyDamage>())) {
        auto* k = static_cast<EnemyDamage*>(c);
        if (!k->dead() && k->object().shown() && !k->object().destroying())
            return;
    }
    // Set before the timer starts, so a further kill within the 2 seconds cannot schedule a second
    // LevelComplete.
    won_ = true;
    e.log("level complete");
    show(gameControls, false);
    if (PopUpHandler* handler = findPopUpHandler()) {
        // This pair matches the table row of action 1; with other values showPopUp() would show
        // nothing.
        handler->gameScreen = PopUpHandler::GameScreen::levelComplete;
        handler->popupType = PopUpHandler::PopUpType::EnemyDied;
        handler->showPopUp(1);
    }
    invoke("LevelComplete", 2.0);
}

void WaveController::LevelComplete() {
    // The method can also be called by its registered name, so a call without a win is ignored.
    if (!won_)
        return;
    if (PopUpHandler* handler = findPopUpHandler())
        handler->object().setActive(false);
    IsGameStart = false; // play is over: Escape no longer pauses
    show(gamePanel, false);
    if (rewardPanel)
        show(rewardPanel, true);
    else
        engine().log("WaveController: no rewardPanel to show the reward summary on");
    engine().setTimeScale(0);
}

// --- refills -----------------------------------------------------------------------------------

// A closed popup lets the level run again, unless the level has failed: the popups outlive the
// fail screen (the low-health one comes back while the hit points stay below 20), but the fail
// screen is final and keeps game time frozen under it. A health video watched there still
// grants its 110 hit points and closes the popup; the player just stays where the level ended.
void WaveController::backToPlay_() {
    if (!isGameOver)
        engine().setTimeScale(1);
}

void WaveController::FreeAmmos() {
    requestRewardedVideo(RewardType::Ammo, NotSaved);
}

void WaveController::addAmmos() {
    Engine& e = engine();
    if (RackWeapon* w = weapon ? weapon->current() : nullptr) {
        // Cleared before time runs again, or the next update() would freeze the level and reopen
        // the popup.
        w->outOfAmmo = false;
        int slot = weapon->currentWeapon;
        // The count is set, not added to: 5 rounds left become 60, or 20 in slots 3 and 7, which
        // belong to guns 1 and 4.
        w->ammo = (slot == 3 || slot == 7) ? 20 : 60;
        e.log("added ammoo" + std::to_string(w->ammo));
    } else {
        e.log("WaveController: no weapon in hand to refill");
    }
    show(buyAmmoPopUp, false);
    backToPlay_();
}

void WaveController::cancelamo() {
    // Clears the flag without giving ammunition, so that this popup can close.
    if (RackWeapon* w = weapon ? weapon->current() : nullptr)
        w->outOfAmmo = false;
    show(buyAmmoPopUp, false);
    backToPlay_();
}

void WaveController::healPlayer() {
    ProfileStore& p = engine().profile();
    int packs = keys::playerHealth.get(p);
    if (packs <= 0)
        return;
    // from the stored count: the frame's copy is stale before the first frame or after a store;
    // a pack that cannot be taken off the count heals nobody
    if (!saveFor("using a health pack", NotSaved, [&] { keys::playerHealth.set(p, packs - 1); }))
        return;
    if (PlayerVitals* player = fpsPlayer.get())
        player->hitPoints = 100;
}

void WaveController::freehealth() {
    requestRewardedVideo(RewardType::Health, NotSaved);
}

void WaveController::watchAdhealth() {
    if (PlayerVitals* player = fpsPlayer.get()) {
        player->hitPoints = 110;
        // Without this, update() would show the popup and stop time again.
        player->healthPopup = false;
    }
    show(WatchADHealth, false);
    backToPlay_();
}

void WaveController::cancelhealth() {
    backToPlay_();
    // Declining fails the level without the 2-second wait. If abAds is still 1, the next update()
    // adds the mute, the hidden gamePanel and the freeze.
    isGameOver = true;
    show(failPanel, true);
    show(WatchADHealth, false);
}

} // namespace garrison
