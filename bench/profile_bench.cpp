// Profile store costs: a read (goal <= 20 ns, served from memory) and a store written through
// to SQLite on a real file (goal <= 20 us).
#include "platform/profile/profile_store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A profile file in a fresh temporary folder, removed when done.
struct TempProfile {
    TempProfile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "garrison-bench-XXXXXX");
        if (!::mkdtemp(pattern.data()))
            std::abort();
        dir = pattern;
        store = garrison::ProfileStore::open((dir / "profile.db").string(), nullptr);
        // Roughly the keys a played profile holds.
        store->setInt("coins", 4200);
        for (int gun = 0; gun <= 12; ++gun)
            store->setInt("Gun" + std::to_string(gun), gun % 2);
        store->setInt("SelectedGun", 4);
        store->setInt("Sound", 0);
        store->setInt("Music", 1);
        store->setString("NoAds", "false");
        store->setString("RewardType", "CoinReward");
        store->setInt("KILLS", 17);
        store->setInt("PlayerHealth", 3);
    }
    ~TempProfile() {
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::filesystem::path dir;
    std::unique_ptr<garrison::ProfileStore> store;
};

void profile_read_int(benchmark::State& state) {
    TempProfile profile;
    const garrison::ProfileStore& store = *profile.store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.getInt("coins"));
}
BENCHMARK(profile_read_int);

void profile_read_string(benchmark::State& state) {
    TempProfile profile;
    const garrison::ProfileStore& store = *profile.store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.getString("NoAds"));
}
BENCHMARK(profile_read_string);

void profile_store_int(benchmark::State& state) {
    TempProfile profile;
    int coins = 0;
    for (auto _ : state)
        profile.store->setInt("coins", ++coins);
    benchmark::DoNotOptimize(profile.store->getInt("coins"));
}
BENCHMARK(profile_store_int)->Unit(benchmark::kMicrosecond);

void profile_store_string(benchmark::State& state) {
    TempProfile profile;
    bool flip = false;
    for (auto _ : state)
        profile.store->setString("RewardType", (flip = !flip) ? "AmmoReward" : "HealthReward");
}
BENCHMARK(profile_store_string)->Unit(benchmark::kMicrosecond);

// A purchase: the gun and the new balance in one transaction.
void profile_commit_purchase(benchmark::State& state) {
    TempProfile profile;
    int coins = 1 << 30;
    int gun = 0;
    for (auto _ : state)
        profile.store->commit(garrison::ProfileStore::Batch()
                                  .setInt("Gun" + std::to_string(gun++ % 12 + 1), 1)
                                  .setInt("coins", --coins));
}
BENCHMARK(profile_commit_purchase)->Unit(benchmark::kMicrosecond);

// Stores refused while another program holds the write lock for minutes (the sqlite3 shell in a
// transaction): the first waits its 10 ms, the rest give up at once. A burst of kills' coins in
// one frame must not stall it (goal: a refused store after the first <= 100 us).
void profile_store_refused_under_a_held_lock(benchmark::State& state) {
    TempProfile profile;
    sqlite3* other = nullptr;
    sqlite3_open((profile.dir / "profile.db").c_str(), &other);
    sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    int refused = 0;
    for (auto _ : state) {
        try {
            profile.store->setInt("coins", refused);
        } catch (const garrison::StoreError&) {
            ++refused;
        }
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    if (refused != static_cast<int>(state.iterations()))
        state.SkipWithError("a store went through under the lock");
}
BENCHMARK(profile_store_refused_under_a_held_lock)->Unit(benchmark::kMicrosecond);

} // namespace
