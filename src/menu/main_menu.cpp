#include "menu/main_menu.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "ads/ad_manager.h"
#include "platform/core/codecs.h"
#include "platform/core/object.h"
#include "platform/profile/profile_store.h"
#include "platform/ui/layout.h"
#include "profile/keys.h"
#include "profile/saving.h"

namespace garrison {

namespace {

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

void setDimmed(Object* o, bool dimmed) {
    if (!o)
        return;
    if (Layout* l = o->get<Layout>())
        l->dimmed = dimmed;
}

// Entry n shown, every other entry hidden.
void showOnly(const std::vector<ObjectRef>& list, int n) {
    for (size_t i = 0; i < list.size(); ++i)
        setShown(list[i], static_cast<int>(i) == n);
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
    setShown(topBarPanel, true);
    setShown(GaragePanel, false);
    setShown(GarageTD, false);
    setShown(InsuffCoinsPanel, false);
    setShown(PurchasedPanel, false);
    showNotSaved(GarageNotSaved, false);
    showNotSaved(SettingNotSaved, false);
    GunNumber = 0;
}

void MainMenu::update() {
    Coins = keys::coins.get(engine().profile());
    showNumber(RemainingCoins, Coins);
    showNumber(cashLabel, Coins);

    if (engine().input().keyDown(Key::Escape) && isShown(GaragePanel))
        leaveGarage();

    if (GunNumber >= 0 && GunNumber < gunCount)
        showGunDisplay(GunNumber);
    showGunStates();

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
    bool owned = n == 0 || keys::gun(n).get(engine().profile()) == 1;
    setShown(BuyButton, !owned);
    setShown(SelectButton, owned);
    // the rules' price label keeps the price; an owned gun shows the owned words in its place
    if (Text* price = GunPriceTxt.get(); price && GunOwnedTxt.get())
        price->object().setActive(!owned);
    setShown(GunOwnedTxt, owned);
    const bool priced = static_cast<size_t>(n) < GunPrices.size();
    setDimmed(BuyButton.get(), !priced || Coins < GunPrices[priced ? static_cast<size_t>(n) : 0]);
}

// Every selector entry: "Owned", or its price in coins, dimmed while the balance is short.
void MainMenu::showGunStates() {
    const ProfileStore& profile = engine().profile();
    const size_t count = std::min(GunState.size(), static_cast<size_t>(gunCount));
    for (size_t i = 0; i < count; ++i) {
        Text* t = GunState[i].get();
        if (!t)
            continue;
        const int n = static_cast<int>(i);
        const bool owned = n == 0 || keys::gun(n).get(profile) == 1;
        const bool priced = i < GunPrices.size();
        if (owned || !priced) {
            const char* word = owned ? "Owned" : "";
            if (t->text != word)
                t->text = word;
        } else {
            char digits[16], words[32];
            auto res = std::to_chars(digits, digits + sizeof digits - 1, GunPrices[i]);
            *res.ptr = '\0';
            formatLabel("{} coins", digits, words, sizeof words);
            if (t->text != words)
                t->text = words;
        }
        setDimmed(&t->object(), !owned && (!priced || Coins < GunPrices[i]));
    }
}

// --- screens ---------------------------------------------------------------------------------

// A screen opens without the notice of a store refused the last time it was open.
void MainMenu::Garage() {
    showNotSaved(GarageNotSaved, false);
    setShown(MainPanel, false);
    setShown(GaragePanel, true);
    setShown(GarageTD, true);
}

void MainMenu::Setting() {
    showNotSaved(SettingNotSaved, false);
    setShown(MainPanel, false);
    setShown(SettingPanel, true);
    setShown(GaragePanel, false);
    setShown(GarageTD, false);
}

void MainMenu::leaveGarage() {
    setShown(GaragePanel, false);
    setShown(GarageTD, false);
    setShown(MainPanel, true);
    requestAd(0);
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

// Each toggle is named after the face it belongs to: SoundOff is the "sound is off" button, so it
// turns the sound on and shows the face that turns it off again.
// A refused store leaves the face, the volume and the stored setting as they were.
bool MainMenu::toggle_(IntKey key, bool muted, const ObjectRef& offButton,
                       const ObjectRef& onButton) {
    if (!saveFor(muted ? "muting" : "unmuting", SettingNotSaved,
                 [&] { key.set(engine().profile(), muted ? 1 : 0); }))
        return false;
    setShown(offButton, muted);
    setShown(onButton, !muted);
    return true;
}

void MainMenu::SoundOff() {
    if (!toggle_(keys::sound, false, soundOffButton, soundOnButton))
        return;
    if (AudioSource* a = menuSound.get())
        a->volume = 1.0f;
}

void MainMenu::SoundOn() {
    if (!toggle_(keys::sound, true, soundOffButton, soundOnButton))
        return;
    if (AudioSource* a = menuSound.get())
        a->volume = 0.0f;
}

void MainMenu::MusicOff() {
    if (toggle_(keys::music, false, musicOffButton, musicOnButton))
        engine().setListenerVolume(1.0f);
}

void MainMenu::MusicOn() {
    if (toggle_(keys::music, true, musicOffButton, musicOnButton))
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

void MainMenu::ExitNo() {
    setShown(ExitPanel, false);
}

void MainMenu::showpopup() {
    setShown(UpdatePopup, true);
    setShown(hiddenUnderPopup, false);
}

void MainMenu::offpopup() {
    setShown(UpdatePopup, false);
    setShown(hiddenUnderPopup, true);
}

// --- garage ----------------------------------------------------------------------------------

void MainMenu::selectGun(int n) {
    GunNumber = n;
    if (n == 6)
        engine().log("hello"); // the sixth selector has always said so; session logs look for it
}

void MainMenu::Buy() {
    const int n = GunNumber;
    ProfileStore& profile = engine().profile();
    bool buyable = n >= 1 && n < gunCount && static_cast<size_t>(n) < GunPrices.size();
    if (buyable && keys::gun(n).get(profile) == 1) {
        // The buy control is the previous frame's picture: a selection made in this same frame
        // can reach an owned gun. Charging for it again would only take the player's coins.
        engine().log("gun " + std::to_string(n) + " is already owned");
        return;
    }
    // Decide and debit from the stored balance, not the frame's copy: coins granted since the
    // last frame (a finished reward video) must not be overwritten.
    const int balance = keys::coins.get(profile);
    if (buyable && balance >= GunPrices[static_cast<size_t>(n)]) {
        // the gun and its price reach the file together: a crash or a full disk between two
        // stores would leave the gun owned and the coins not taken
        ProfileStore::Batch purchase;
        keys::gun(n).set(purchase, 1);
        keys::coins.set(purchase, balance - GunPrices[static_cast<size_t>(n)]);
        if (!saveFor("buying a gun", GarageNotSaved, [&] { profile.commit(purchase); }))
            return; // nothing bought, nothing paid: the garage stays as it was
        setShown(PurchasedPanel, true);
        setShown(GarageTD, false);
    } else {
        setShown(InsuffCoinsPanel, true);
        setShown(GarageTD, false);
    }
}

void MainMenu::FreeCoins() {
    requestRewardedVideo(RewardType::Coins, GarageNotSaved);
}

void MainMenu::RewardCoins() {
    ProfileStore& profile = engine().profile();
    const int stored = keys::coins.get(profile);
    // a balance at the top of the range stays there rather than wrapping to a debt
    const int reward = 1000;
    const int total = stored > std::numeric_limits<int>::max() - reward
                          ? std::numeric_limits<int>::max()
                          : stored + reward;
    saveFor("the coins of a rewarded video", GarageNotSaved,
            [&] { keys::coins.set(profile, total); });
}

void MainMenu::Skip() {
    setShown(GarageTD, true);
    setShown(InsuffCoinsPanel, false);
}

void MainMenu::PurchasedOk() {
    setShown(PurchasedPanel, false);
}

void MainMenu::LoadWarZone() {
    // The level equips the player from the stored choice: entering with another gun than the
    // one chosen would be worse than staying in the garage.
    if (!saveFor("entering the war zone", GarageNotSaved,
                 [this] { keys::selectedGun.set(engine().profile(), GunNumber); }))
        return;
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
        .field("TOpBarPanel", &MainMenu::topBarPanel)
        .field("GaragePanel", &MainMenu::GaragePanel)
        .field("GarageTD", &MainMenu::GarageTD)
        .field("SettingPanel", &MainMenu::SettingPanel)
        .field("soundOffButton", &MainMenu::soundOffButton)
        .field("soundOnButton", &MainMenu::soundOnButton)
        .field("MusicbuttonOff", &MainMenu::musicOffButton)
        .field("MusicButtonOn", &MainMenu::musicOnButton)
        .field("_audio", &MainMenu::menuSound)
        .field("ErrorPanel", &MainMenu::ErrorPanel)
        .field("UpdatePopup", &MainMenu::UpdatePopup)
        .field("grage2", &MainMenu::hiddenUnderPopup)
        .field("ExitPanel", &MainMenu::ExitPanel)
        .field("RateLink", &MainMenu::RateLink)
        .field("MoreLink", &MainMenu::MoreLink)
        .field("Loading", &MainMenu::Loading)
        .field("InsuffCoinsPanel", &MainMenu::InsuffCoinsPanel)
        .field("PurchasedPanel", &MainMenu::PurchasedPanel)
        .field("GarageNotSaved", &MainMenu::GarageNotSaved)
        .field("SettingNotSaved", &MainMenu::SettingNotSaved)
        .field("Gun", &MainMenu::Gun)
        .field("HighlightGun", &MainMenu::HighlightGun)
        .field("GunInfo", &MainMenu::GunInfo)
        .field("GunPrices", &MainMenu::GunPrices)
        .field("RemainingCoins", &MainMenu::RemainingCoins)
        .field("CurentCash", &MainMenu::cashLabel)
        .field("GunPriceTxt", &MainMenu::GunPriceTxt)
        .field("GunState", &MainMenu::GunState)
        .field("GunOwnedTxt", &MainMenu::GunOwnedTxt)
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
        .op("LoadWarZone", &MainMenu::LoadWarZone);
    static constexpr std::array<const char*, gunCount> selectors = {
        "GunNumer0", "GunNumer1", "GunNumer2", "GunNumer3",  "GunNumer4",  "GunNumer5", "GunNumer6",
        "GunNumer7", "GunNumer8", "GunNumer9", "GunNumer10", "GunNumer11", "GunNumer12"};
    for (int n = 0; n < gunCount; ++n)
        d.op(selectors[static_cast<size_t>(n)], [n](MainMenu& m) { m.selectGun(n); });
}

} // namespace garrison
