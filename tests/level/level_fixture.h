#pragma once
// A small level for the level's tests: the controller with every screen it drives, the kit
// player with a 15-slot rack (slots 0 and 6 owned, as the real level sets them up), the outcome
// popup, the reward summary, a marker for the last stage and an ad manager. Enemies and other
// objects come in through `extra`.
#include <string>

#include "level/complete_reward.h"
#include "level/enemy_damage.h"
#include "level/popup_handler.h"
#include "level/wave_controller.h"
#include "platform/clients/services.h"
#include "platform/kit/kit.h"
#include "tests/support/fixture.h"

namespace garrison::testing {

struct LevelOptions {
    std::string extra;            // more root objects, JSON, each followed by a comma
    std::string controllerFields; // more WaveController fields, JSON, each followed by a comma
    std::string playerFields;     // PlayerVitals fields, JSON, each followed by a comma
    int firstWeapon = 6;
};

// The reward summary panel with its five labels, as the level and the summary's own tests hold it.
inline const std::string kRewardPanel =
    R"({"name": "rewardPanel", "active": false, "components": [{"type": "CompleteReward",
    "killsText": "killsText", "headkillBText": "headkillBText",
    "MultikillBonusText": "MultikillBonusText", "MissiOnrewardText": "MissiOnrewardText",
    "TotalRewardText": "TotalRewardText"}],
 "children": [{"name": "killsText", "components": [{"type": "Text"}]},
              {"name": "headkillBText", "components": [{"type": "Text"}]},
              {"name": "MultikillBonusText", "components": [{"type": "Text"}]},
              {"name": "MissiOnrewardText", "components": [{"type": "Text"}]},
              {"name": "TotalRewardText", "components": [{"type": "Text"}]}]})";

inline std::string miniLevel(const LevelOptions& o = {}) {
    std::string weapons, slots;
    for (int i = 0; i < 15; ++i) {
        std::string n = "weapons" + std::to_string(i);
        weapons += (i ? ", \"" : "\"") + n + "\"";
        slots += std::string(i ? "," : "") + R"({"name": ")" + n +
                 R"(", "components": [{"type": "RackWeapon")" +
                 (i == 0 || i == 6 ? R"(, "owned": true)" : "") + "}]}";
    }
    return R"({"name": "Level", "objects": [)" + o.extra + R"(
      {"name": "LevelController", "components": [{"type": "WaveController", )" +
           o.controllerFields + R"(
        "gamePanel": "gamePanel", "pausePanel": "pausePanel", "failPanel": "failPanel",
        "WatchADHealth": "WatchADHealth", "buyAmmoPopUp": "buyAmmoPopUp", "healthBar": "healthBar",
        "RemainingCoins": "RemainingCoins", "gameControls": "gameControls", "weapon": "WeaponRack",
        "playerheal": "playerheal", "finalWave": "finalWave", "rewardPanel": "rewardPanel"}]},
      {"name": "Player", "position": [0, 1.6, 0], "components": [{"type": "PlayerVitals" )" +
           (o.playerFields.empty() ? ""
                                   : ", " + o.playerFields.substr(0, o.playerFields.size() - 1)) +
           R"(}],
       "children": [{"name": "WeaponRack", "components": [{"type": "WeaponRack", "firstWeapon": )" +
           std::to_string(o.firstWeapon) + R"(, "weapons": [)" + weapons + R"(]}],
                     "children": [)" +
           slots + R"(]}]},
      {"name": "Canvas", "children": [
        {"name": "gamePanel", "children": [
          {"name": "RemainingCoins", "components": [{"type": "Text"}]},
          {"name": "healthBar", "components": [{"type": "Rect"}]},
          {"name": "playerheal", "components": [{"type": "Text"}]}]},
        {"name": "gameControls", "active": false},
        {"name": "pausePanel", "active": false},
        {"name": "failPanel", "active": false},
        {"name": "WatchADHealth", "active": false},
        {"name": "buyAmmoPopUp", "active": false},
        {"name": "PopUp", "components": [{"type": "PopUpHandler", "PopUpHeading": "PopUpHeading",
                                          "PopUpDesc": "PopUpDesc", "popupObject": "popupObject"}],
         "children": [{"name": "popupObject", "active": false, "children": [
             {"name": "PopUpHeading", "components": [{"type": "Text"}]},
             {"name": "PopUpDesc", "components": [{"type": "Text"}]}]}]},
        )" +
           kRewardPanel + R"(]},
      {"name": "finalWave", "active": false},
      {"name": "AdManager", "components": [{"type": "AdManager"}]}]})";
}

// A world holding the small level, with the profile set up before the level is created.
struct Level : World {
    template <class SetUp>
    explicit Level(const LevelOptions& o, SetUp&& setUp) {
        setUp(profile());
        open(miniLevel(o));
    }
    explicit Level(const LevelOptions& o = {}) { open(miniLevel(o)); }

    WaveController& controller() { return get<WaveController>("LevelController"); }
    PlayerVitals& player() { return get<PlayerVitals>("Player"); }
    WeaponRack& rack() { return get<WeaponRack>("WeaponRack"); }
    RackWeapon& inHand() { return *rack().current(); }
    bool shown(const std::string& name) { return obj(name).shown(); }
    std::string text(const std::string& name) { return get<Text>(name).text; }
    float scale() { return engine->timeScale(); }
    // The ad sequences asked for since the last call.
    std::vector<int> ads() { return Services::of(*engine).takeAdRequests(); }
};

} // namespace garrison::testing
