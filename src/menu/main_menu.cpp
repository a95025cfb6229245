#include "menu/main_menu.h"

#include <array>
#include <charconv>
#include <limits>

#include "ads/ad_manager.h"
#include "platform/core/codecs.h"
#include "platform/core/object.h"
#include "platform/profile/profile_store.h"

namespace garrison {

namespace {

// "Gun1" ... "Gun12"; built once so the per-frame ownership read allocates nothing.
const std::string& gunKey(int n) {
    static const std::array<std::string, MainMenu::gunCount> keys = [] {
        std::array<std::string, MainMenu::gunCount> k;
        for (int i = 0; i < MainMenu::gunCount; ++i)
            k[static_cast<size_t>(i)] = "Gun" + std::to_string(i);
        return k;
    }();
    return keys[static_cast<size_t>(n)];
}

const std::string coinsKey = "coins";

void setShown(const ObjectRef& ref, bool on) {
    if (Object* o = ref.get())
        o->setActive(on);
}

bool isShown(const ObjectRef& ref) {
    Object* o = ref.get();
    return o && o->shown();
}

// Writes a number into a label, reusing the label's storage.
void showNumber(const Ref<Text>& label, int value) {
    Text* t = label.get();
    if (!t)
        return;
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    t->text.assign(buf, res.ptr);
}

// Entry n shown, every other entry hidden.
void showOnly(const std::vector<ObjectRef>& list, int n) {
    for (size_t i = 0; i < list.size(); ++i)
        setShown(list[i], static_cast<int>(i) == n);
}

// A run without an ad manager simply shows no ad.
void requestAds(int sequence) {
    if (AdManager* ads = AdManager::Instance())
        ads->ShowSequence(sequence);
}

} // namespace

Ref<MainMenu> MainMenu::instance;

MainMenu* MainMenu::Instance() {
    // no caching: inside the level there is no menu, and a stale menu must never be reached
    instance = Engine::exists() ? garrison::engine().findOne<MainMenu>() : nullptr;
    return instance.get();
}

void MainMenu::awake() {
    engine().setCursorVisible(true);
}

void MainMenu::start() {
    setShown(Loading, false);
    setShown(MainPanel, true);
    setShown(TOpBarPanel, true);
    setShown(GaragePanel, false);
    setShown(GarageTD, false);
    setShown(InsuffCoinsPanel, false);
    setShown(PurchasedPanel, false);
    GunNumber = 0;
}

void MainMenu::update() {
    Coins = engine().profile().getInt(coinsKey);
    showNumber(RemainingCoins, Coins);
    showNumber(CurentCash, Coins);

    if (engine().input().keyDown(Key::Escape) && isShown(GaragePanel))
        leaveGarage();

    if (GunNumber >= 0 && GunNumber < gunCount)
        showGunDisplay(GunNumber);

    if (async) {
        if (Slider* bar = ProgressBar.get())
            bar->setValue(async->progress() + 0.1f);
    }
}

void MainMenu::showGunDisplay(int n) {
    showOnly(Gun, n);
    showOnly(HighlightGun, n);
    if (static_cast<size_t>(n) < GunPrices.size())
        showNumber(GunPriceTxt, GunPrices[static_cast<size_t>(n)]);
    showOnly(GunInfo, n);
    bool owned = n == 0 || engine().profile().getInt(gunKey(n)) == 1;
    setShown(BuyButton, !owned);
    setShown(SelectButton, owned);
}

// --- screens ---------------------------------------------------------------------------------

void MainMenu::Garage() {
    setShown(MainPanel, false);
    setShown(GaragePanel, true);
    setShown(GarageTD, true);
}

void MainMenu::Setting() {
    setShown(MainPanel, false);
    setShown(SettingPanel, true);
    setShown(GaragePanel, false);
    setShown(GarageTD, false);
}

void MainMenu::leaveGarage() {
    setShown(GaragePanel, false);
    setShown(GarageTD, false);
    setShown(MainPanel, true);
    if (engine().profile().getString("NoAds") != "true")
        requestAds(0);
}

void MainMenu::Back() {
    if (isShown(GaragePanel)) {
        leaveGarage();
    } else if (isShown(SettingPanel)) {
        setShown(MainPanel, true);
        setShown(SettingPanel, false);
    }
}

void MainMenu::MoreGames() {
    engine().openLink(MoreLink);
}
void MainMenu::Rate() {
    engine().openLink(RateLink);
}

void MainMenu::SoundOff() {
    engine().profile().setInt("Sound", 0);
    setShown(soundOffButton, false);
    setShown(soundOnButton, true);
    if (AudioSource* a = _audio.get())
        a->volume = 1.0f;
}

void MainMenu::SoundOn() {
    engine().profile().setInt("Sound", 1);
    setShown(soundOffButton, true);
    setShown(soundOnButton, false);
    if (AudioSource* a = _audio.get())
        a->volume = 0.0f;
}

void MainMenu::MusicOff() {
    engine().profile().setInt("Music", 0);
    setShown(MusicbuttonOff, false);
    setShown(MusicButtonOn, true);
    engine().setListenerVolume(1.0f);
}

void MainMenu::MusicOn() {
    engine().profile().setInt("Music", 1);
    setShown(MusicbuttonOff, true);
    setShown(MusicButtonOn, false);
    engine().setListenerVolume(0.0f);
}

void MainMenu::Error404() {
    setShown(ErrorPanel, true);
}
void MainMenu::ErrorOk() {
    setShown(ErrorPanel, false);
}

// The profile is written through on every store, so there is nothing to save first.
void MainMenu::ExitYes() {
    engine().quit();
}

// A quit is asked once before it happens; a scene without the question quits at once.
void MainMenu::ExitAsk() {
    if (!ExitPanel.get()) {
        ExitYes();
        return;
    }
    setShown(ExitPanel, true);
}

void MainMenu::ExitNo() { setShown(ExitPanel, false); }

void MainMenu::showpopup() {
    setShown(UpdatePopup, true);
    setShown(grage2, false);
}

void MainMenu::offpopup() {
    setShown(UpdatePopup, false);
    setShown(grage2, true);
}

// --- garage ----------------------------------------------------------------------------------

void MainMenu::GunNumer6() {
    GunNumber = 6;
    engine().log("hello");
}

void MainMenu::Buy() {
    const int n = GunNumber;
    ProfileStore& profile = engine().profile();
    bool buyable = n >= 1 && n < gunCount && static_cast<size_t>(n) < GunPrices.size();
    if (buyable && profile.getInt(gunKey(n)) == 1) {
        // The buy control is the previous frame's picture: a selection made in this same frame
        // can reach an owned gun. Charging for it again would only take the player's coins.
        engine().log("gun " + std::to_string(n) + " is already owned");
        return;
    }
    // Decide and debit from the stored balance, not the frame's copy: coins granted since the
    // last frame (a finished reward video) must not be overwritten.
    const int balance = profile.getInt(coinsKey);
    if (buyable && balance >= GunPrices[static_cast<size_t>(n)]) {
        // the gun and its price reach the file together: a crash or a full disk between two
        // stores would leave the gun owned and the coins not taken
        profile.commit(ProfileStore::Batch()
                           .setInt(gunKey(n), 1)
                           .setInt(coinsKey, balance - GunPrices[static_cast<size_t>(n)]));
        setShown(PurchasedPanel, true);
        setShown(GarageTD, false);
    } else {
        setShown(InsuffCoinsPanel, true);
        setShown(GarageTD, false);
    }
}

void MainMenu::FreeCoins() {
    engine().profile().setString("RewardType", "CoinReward");
    requestAds(1);
}

void MainMenu::RewardCoins() {
    ProfileStore& profile = engine().profile();
    const int stored = profile.getInt(coinsKey);
    // a balance at the top of the range stays there rather than wrapping to a debt
    const int reward = 1000;
    profile.setInt(coinsKey, stored > std::numeric_limits<int>::max() - reward
                                 ? std::numeric_limits<int>::max()
                                 : stored + reward);
}

void MainMenu::Skip() {
    setShown(GarageTD, true);
    setShown(InsuffCoinsPanel, false);
}

void MainMenu::PurchasedOk() {
    setShown(PurchasedPanel, false);
}

void MainMenu::LoadWarZone() {
    engine().profile().setInt("SelectedGun", GunNumber);
    setShown(Loading, true);
    setShown(GaragePanel, false);
    setShown(GarageTD, false);
    // one load at a time: a second press while the level loads must not start another
    if (async && !async->failed())
        return;
    startRoutine(LoadALevel("VovOvo"));
}

Routine MainMenu::LoadALevel(std::string levelName) {
    async = engine().loadSceneAsync(levelName);
    co_await waitUntil([this] { return async->isDone() || async->failed(); });
    if (async->failed()) {
        // The level cannot be loaded: hand the garage back rather than leave the player on a
        // loading screen that never ends. The engine has logged why.
        engine().log("cannot enter " + levelName);
        async.reset();
        setShown(Loading, false);
        setShown(GaragePanel, true);
        setShown(GarageTD, true);
    }
}

void MainMenu::describe(Describer<MainMenu>& d) {
    d.field("MainPanel", &MainMenu::MainPanel)
        .field("TOpBarPanel", &MainMenu::TOpBarPanel)
        .field("GaragePanel", &MainMenu::GaragePanel)
        .field("GarageTD", &MainMenu::GarageTD)
        .field("SettingPanel", &MainMenu::SettingPanel)
        .field("soundOffButton", &MainMenu::soundOffButton)
        .field("soundOnButton", &MainMenu::soundOnButton)
        .field("MusicbuttonOff", &MainMenu::MusicbuttonOff)
        .field("MusicButtonOn", &MainMenu::MusicButtonOn)
        .field("_audio", &MainMenu::_audio)
        .field("ErrorPanel", &MainMenu::ErrorPanel)
        .field("UpdatePopup", &MainMenu::UpdatePopup)
        .field("grage2", &MainMenu::grage2)
        .field("ExitPanel", &MainMenu::ExitPanel)
        .field("RateLink", &MainMenu::RateLink)
        .field("MoreLink", &MainMenu::MoreLink)
        .field("Loading", &MainMenu::Loading)
        .field("InsuffCoinsPanel", &MainMenu::InsuffCoinsPanel)
        .field("PurchasedPanel", &MainMenu::PurchasedPanel)
        .field("Gun", &MainMenu::Gun)
        .field("HighlightGun", &MainMenu::HighlightGun)
        .field("GunInfo", &MainMenu::GunInfo)
        .field("GunPrices", &MainMenu::GunPrices)
        .field("RemainingCoins", &MainMenu::RemainingCoins)
        .field("CurentCash", &MainMenu::CurentCash)
        .field("GunPriceTxt", &MainMenu::GunPriceTxt)
        .field("BuyButton", &MainMenu::BuyButton)
        .field("SelectButton", &MainMenu::SelectButton)
        .field("ProgressBar", &MainMenu::ProgressBar)
        .hidden("GunNumber", &MainMenu::GunNumber)
        .hidden("Coins", &MainMenu::Coins)
        .hidden("async", &MainMenu::async)
        .shared("instance", &MainMenu::instance, false);
    d.op("Instance", &MainMenu::Instance)
        .op("Garage", &MainMenu::Garage)
        .op("Setting", &MainMenu::Setting)
        .op("Back", &MainMenu::Back)
        .op("MoreGames", &MainMenu::MoreGames)
        .op("Rate", &MainMenu::Rate)
        .op("SoundOff", &MainMenu::SoundOff)
        .op("SoundOn", &MainMenu::SoundOn)
        .op("MusicOff", &MainMenu::MusicOff)
        .op("MusicOn", &MainMenu::MusicOn)
        .op("Error404", &MainMenu::Error404)
        .op("ErrorOk", &MainMenu::ErrorOk)
        .op("ExitYes", &MainMenu::ExitYes)
        .op("ExitAsk", &MainMenu::ExitAsk)
        .op("ExitNo", &MainMenu::ExitNo)
        .op("showpopup", &MainMenu::showpopup)
        .op("offpopup", &MainMenu::offpopup)
        .op("Buy", &MainMenu::Buy)
        .op("FreeCoins", &MainMenu::FreeCoins)
        .op("RewardCoins", &MainMenu::RewardCoins)
        .op("Skip", &MainMenu::Skip)
        .op("PurchasedOk", &MainMenu::PurchasedOk)
        .op("LoadWarZone", &MainMenu::LoadWarZone)
        .op("GunNumer0", &MainMenu::GunNumer0)
        .op("GunNumer1", &MainMenu::GunNumer1)
        .op("GunNumer2", &MainMenu::GunNumer2)
        .op("GunNumer3", &MainMenu::GunNumer3)
        .op("GunNumer4", &MainMenu::GunNumer4)
        .op("GunNumer5", &MainMenu::GunNumer5)
        .op("GunNumer6", &MainMenu::GunNumer6)
        .op("GunNumer7", &MainMenu::GunNumer7)
        .op("GunNumer8", &MainMenu::GunNumer8)
        .op("GunNumer9", &MainMenu::GunNumer9)
        .op("GunNumer10", &MainMenu::GunNumer10)
        .op("GunNumer11", &MainMenu::GunNumer11)
        .op("GunNumer12", &MainMenu::GunNumer12);
}

} // namespace garrison
