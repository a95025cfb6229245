/*
 * Converts between RewardType and its stored name through one table used in both directions, so a
 * reward that setPendingReward writes is read back by pendingReward as the same type.
 */
#include "profile/keys.h"

namespace garrison {

namespace {
struct StoredReward {
    RewardType type;
    std::string_view name;
};
// None has no row: its name comes out empty, and an empty stored name matches no row and reads as
// None.
constexpr std::array<StoredReward, 3> kStoredRewards = {{
    {RewardType::Coins, "CoinReward"},
    {RewardType::Ammo, "AmmoReward"},
    {RewardType::Health, "HealthReward"},
}};
} // namespace

RewardType pendingReward(const ProfileStore& p) {
    const std::string_view stored = keys::rewardType.get(p);
    for (const StoredReward& r : kStoredRewards)
        if (stored == r.name)
            return r.type;
    return RewardType::None;
}

void setPendingReward(ProfileStore& p, RewardType type) {
    keys::rewardType.set(p, rewardTypeName(type));
}

std::string_view rewardTypeName(RewardType type) {
    for (const StoredReward& r : kStoredRewards)
        if (r.type == type)
            return r.name;
    return {};
}

} // namespace garrison
