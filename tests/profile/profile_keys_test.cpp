// The profile keys as stored: the names a player's profile already holds, and the pending
// reward read back exactly as the game has always written it.
#include "profile/keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

namespace garrison {
namespace {

// A key does not turn back into a bare name, so the store cannot read it with the other type,
// and it stores only values of its own type, straight away or in a batch.
static_assert(
    !std::is_invocable_v<decltype(&ProfileStore::getString), const ProfileStore&, IntKey>);
static_assert(
    !std::is_invocable_v<decltype(&ProfileStore::getInt), const ProfileStore&, StringKey>);
template <class Key, class Target, class Value>
constexpr bool canSet = requires(Key key, Target& target, Value value) {
    key.set(target, value);
};
static_assert(canSet<IntKey, ProfileStore::Batch, int> &&
              canSet<StringKey, ProfileStore, const char*>);
static_assert(!canSet<StringKey, ProfileStore, int> &&
              !canSet<StringKey, ProfileStore::Batch, int>);
static_assert(!canSet<IntKey, ProfileStore, const char*> &&
              !canSet<IntKey, ProfileStore::Batch, const char*>);

std::unique_ptr<ProfileStore> memoryStore() {
    return ProfileStore::open(":memory:", [](std::string_view) {});
}

TEST(ProfileKeys, gun_keys_are_gun_and_the_decimal_number) {
    for (int n = 0; n < keys::gunCount; ++n)
        EXPECT_EQ(keys::gun(n).name, "Gun" + std::to_string(n)) << n;
}

TEST(ProfileKeys, the_pending_reward_is_stored_by_its_name_and_read_back) {
    const struct {
        RewardType type;
        const char* stored;
    } cases[] = {
        {RewardType::Coins, "CoinReward"},
        {RewardType::Ammo, "AmmoReward"},
        {RewardType::Health, "HealthReward"},
    };
    for (const auto& c : cases) {
        auto store = memoryStore();
        setPendingReward(*store, c.type);
        EXPECT_EQ(store->getString("RewardType"), c.stored);
        EXPECT_EQ(pendingReward(*store), c.type) << c.stored;
    }
}

TEST(ProfileKeys, only_the_exact_names_are_a_pending_reward) {
    for (const char* stored :
         {"", "coinreward", "CoinReward ", " AmmoReward", "Health", "HealthRewards"}) {
        auto store = memoryStore();
        store->setString("RewardType", stored);
        EXPECT_EQ(pendingReward(*store), RewardType::None) << '"' << stored << '"';
    }
    EXPECT_EQ(pendingReward(*memoryStore()), RewardType::None); // never asked for
}

} // namespace
} // namespace garrison
