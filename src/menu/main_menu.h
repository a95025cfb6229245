#pragma once
// The main menu's controller: the menu screens, the settings toggles, the links, the update and
// error popups, quitting, and the garage of thirteen guns bought with coins, from which the player
// enters the war zone.
//
// Every frame it refreshes, in this order: the two coin labels (and the balance it keeps), the
// Escape step, the gun display, the loading progress. The garage display is re-applied every
// frame from the selection and the profile, so the screen never holds a state of its own.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"
#include "profile/keys.h"

namespace garrison {

class MainMenu : public Component {
public:
    static constexpr int gunCount = keys::gunCount;

    // --- screens ---------------------------------------------------------------------------
    ObjectRef MainPanel;
    ObjectRef topBarPanel;
    ObjectRef GaragePanel;
    ObjectRef GarageTD; // shown and hidden with the garage panel; hidden under a result panel
    ObjectRef SettingPanel;
    ObjectRef soundOffButton;
    ObjectRef soundOnButton;
    ObjectRef musicOffButton;
    ObjectRef musicOnButton;
    Ref<AudioSource> menuSound; // the menu's own sound, whose volume the sound toggle sets
    ObjectRef ErrorPanel;
    ObjectRef UpdatePopup;
    ObjectRef hiddenUnderPopup; // hidden while the update popup is shown
    ObjectRef ExitPanel;        // the question before quitting: Yes quits, No stays
    std::string RateLink;
    std::string MoreLink;
    ObjectRef Loading;
    ObjectRef InsuffCoinsPanel;
    ObjectRef PurchasedPanel;
    // Shown when the profile refused a store (profile/saving.h): by the garage's controls for a
    // purchase, a reward, a video asked for or entering the war zone; in the settings for a
    // toggle. Hidden by the next store that goes through there.
    ObjectRef GarageNotSaved;
    ObjectRef SettingNotSaved;

    // --- garage ----------------------------------------------------------------------------
    std::vector<ObjectRef> Gun;          // gun n's model in the garage
    std::vector<ObjectRef> HighlightGun; // gun n's highlight in the selector
    std::vector<ObjectRef> GunInfo;      // gun n's information
    std::vector<int> GunPrices;          // gun n's price in coins
    Ref<Text> RemainingCoins;
    Ref<Text> cashLabel;
    Ref<Text> GunPriceTxt;
    // What the garage shows beside the rules' price label: each selector entry's "Owned" or
    // price (dimmed while the balance is short of it), and the words shown in place of the price
    // for an owned gun. The buy control looks out of reach while the balance is short; it still
    // answers with the insufficient-coins panel.
    std::vector<Ref<Text>> GunState;
    ObjectRef GunOwnedTxt;
    ObjectRef BuyButton;
    ObjectRef SelectButton;
    Ref<Slider> ProgressBar;

    // The menu found by the latest call of Instance(); never owns it.
    static Ref<MainMenu> instance;
    // Searches the loaded scenes on every call: none while no menu is loaded (in the level).
    static MainMenu* Instance();

    // --- screen operations -----------------------------------------------------------------
    void Garage();
    void Setting();
    void Back();
    void MoreGames();
    void Rate();
    void SoundOff();
    void SoundOn();
    void MusicOff();
    void MusicOn();
    void Error404(); // also raised when a rewarded video cannot be shown
    void ErrorOk();
    void ExitYes();
    void ExitAsk();
    void ExitNo();
    void showpopup();
    void offpopup();

    // --- garage operations -----------------------------------------------------------------
    void Buy();
    void FreeCoins();
    void RewardCoins(); // a finished coin video: +1000 on the stored balance
    void Skip();
    void PurchasedOk();
    void LoadWarZone();
    // The garage's gun selectors: the scene's operations GunNumer0 ... GunNumer12, one per gun.
    void selectGun(int n);

    int selectedGun() const { return GunNumber; }
    int balance() const { return Coins; }

    void awake() override;
    void start() override;
    void update() override;
    static void describe(Describer<MainMenu>& d);

private:
    void leaveGarage();
    // Stores a sound or music toggle (muted or not) and shows the face that undoes it; false,
    // with nothing changed, when the profile refused the store.
    bool toggle_(IntKey key, bool muted, const ObjectRef& offButton, const ObjectRef& onButton);
    void showGunDisplay(int n);
    void showGunStates();
    Routine LoadALevel(std::string levelName);

    int GunNumber = 0;
    int Coins = 0; // "coins" as read by the latest frame; for the labels only
    std::shared_ptr<AsyncLoad> async;
};

} // namespace garrison
