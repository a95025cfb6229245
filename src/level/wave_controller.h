#pragma once
// The level's hub: equips the kit's player from the profile when created, resets the level's
// shared state when it starts, and every frame shows the refill popups while the kit's flags
// are up, refreshes the heads-up display and runs pause and game over. The ad adapters and the
// kit reach it through WaveController::Instance().
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/kit/kit.h"
#include "platform/ui/ui.h"

namespace garrison {

class WaveController : public Component {
public:
    // Class-wide level flags: they outlive the scene until the next level start resets them.
    static bool isPause;
    static bool isGameOver;
    static bool IsGameStart;
    static Ref<WaveController> instance;

    ObjectRef gamePanel;
    ObjectRef pausePanel;
    ObjectRef failPanel;
    ObjectRef WatchADHealth;
    ObjectRef buyAmmoPopUp;
    Ref<Rect> healthBar;
    Ref<Text> RemainingCoins;
    ObjectRef gameControls;
    Ref<WeaponRack> weapon;
    Ref<Text> healthPackLabel;
    int healthPacks = 0;

    // Our own additions for the level's flow (see docs/level.md).
    bool autoStart = true; // the first frame calls StartLevel and GameStart
    ObjectRef finalWave;   // shown once the last stage is open
    ObjectRef rewardPanel; // the reward summary screen, shown after a won level
    // Shown over the level when the profile refused a store (profile/saving.h): a health pack,
    // a video asked for, a kill's count or coin. Hidden by the next store that goes through.
    ObjectRef NotSaved;

    // The stored controller, or the one found in the loaded scenes when that is empty or gone.
    static WaveController* Instance();

    void StartLevel();
    void GameStart();
    void Pause();
    void Resume();
    void Restart();
    void Menu();
    void showGameOverPopUp(int id);

    // Refills (buttons of the two popups and the health-pack button; the ad rewards).
    void FreeAmmos();
    void addAmmos();
    void cancelamo();
    void healPlayer();
    void freehealth();
    void watchAdhealth();
    void cancelhealth();

    // A kill of either kind of enemy: shows the success outcome once the last stage is open and
    // no enemy is left standing.
    void enemyKilled();
    bool levelWon() const { return won_; }

    void awake() override;
    void start() override;
    void update() override;
    static void describe(Describer<WaveController>& d);

private:
    void showGameOverUI();
    void LevelFailed();
    void LevelComplete();
    void checkForWin_();
    void setVolumeFromSound_();
    void backToPlay_();

    int Coins = 0;
    int gameOverLatch_ = 0;
    Ref<PlayerVitals> fpsPlayer;
    bool firstFrame_ = true;
    bool finalSeen_ = false;
    bool won_ = false;
    bool leaving_ = false; // Menu or Restart asked for another scene this frame
};

} // namespace garrison
