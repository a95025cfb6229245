#pragma once
// Every key the game keeps in the profile store, named once. A key carries its type: an IntKey
// is read and written only as an integer and a StringKey only as a string, so a misspelt or
// mistyped key does not compile where a literal would silently read 0 or "".
//
//   int coins = keys::coins.get(engine().profile());
//   keys::selectedGun.set(engine().profile(), 4);
//   ProfileStore::Batch b; keys::coins.set(b, 0); keys::gun(3).set(b, 1); profile.commit(b);
//
// The names are the stored ones and never change: profiles on players' devices hold them.
#include <array>
#include <string_view>

#include "platform/profile/profile_store.h"

namespace garrison {

struct IntKey {
    std::string_view name;
    int get(const ProfileStore& p) const { return p.getInt(name); } // 0 when absent
    void set(ProfileStore& p, int value) const { p.setInt(name, value); }
    void set(ProfileStore::Batch& b, int value) const { b.setInt(name, value); } // for commit()
};

struct StringKey {
    std::string_view name;
    std::string_view get(const ProfileStore& p) const {
        return p.getString(name);
    } // "" when absent
    void set(ProfileStore& p, std::string_view value) const { p.setString(name, value); }
    void set(ProfileStore::Batch& b, std::string_view value) const { b.setString(name, value); }
};

// The reward a finished rewarded video grants: written just before the video is asked for,
// read when it ends, never cleared.
enum class RewardType { None, Coins, Ammo, Health };

namespace keys {

inline constexpr IntKey coins{"coins"};               // the coin balance
inline constexpr IntKey selectedGun{"SelectedGun"};   // the gun number taken into the level
inline constexpr IntKey sound{"Sound"};               // 0 sound on, anything else muted
inline constexpr IntKey music{"Music"};               // 0 music on, 1 muted; only ever written
inline constexpr StringKey noAds{"NoAds"};            // exactly "true" stops the automatic adverts
inline constexpr StringKey rewardType{"RewardType"};  // the pending reward, see pendingReward()
inline constexpr IntKey kills{"KILLS"};               // the latest kill count stored
inline constexpr IntKey playerHealth{"PlayerHealth"}; // stored health packs

// "Gun0" ... "Gun12": 1 when that garage gun is owned (gun 0 is owned without its key).
inline constexpr int gunCount = 13;
inline constexpr std::array<IntKey, gunCount> guns = {{
    {"Gun0"},
    {"Gun1"},
    {"Gun2"},
    {"Gun3"},
    {"Gun4"},
    {"Gun5"},
    {"Gun6"},
    {"Gun7"},
    {"Gun8"},
    {"Gun9"},
    {"Gun10"},
    {"Gun11"},
    {"Gun12"},
}};
// n must be a gun number, 0 to gunCount - 1.
constexpr IntKey gun(int n) {
    return guns[static_cast<size_t>(n)];
}

} // namespace keys

// The pending reward as stored: "CoinReward", "AmmoReward" or "HealthReward", compared exactly.
// Any other text, the empty string included, is RewardType::None and grants nothing.
RewardType pendingReward(const ProfileStore& p);
void setPendingReward(ProfileStore& p, RewardType type);

// The stored name of a reward type ("" for None).
std::string_view rewardTypeName(RewardType type);

} // namespace garrison
