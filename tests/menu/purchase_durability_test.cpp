// A purchase reaches the profile file whole or not at all: killed or refused at any write.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "menu/main_menu.h"
#include "platform/profile/profile_store.h"
#include "tests/profile/profile_fixture.h"
#include "tests/support/failing_vfs.h"
#include "tests/support/fixture.h"

namespace garrison {
namespace {

using testing::FailingVfs;

constexpr int kGun = 4;
constexpr int kChange = 5; // coins left after the purchase

// A scratch folder of its own, as the profile store's tests have (`dir`, `path`).
class PurchaseDurability : public testing::ProfileFolder {
protected:
    void SetUp() override {
        FailingVfs::install();
        ProfileFolder::SetUp();
        // the gun's price, as the shipped garage has it
        testing::World w(GARRISON_SOURCE_DIR "/content");
        w.engine->openScene(1);
        price = MainMenu::Instance()->GunPrices.at(kGun);
    }
    void TearDown() override {
        FailingVfs::disarm();
        ProfileFolder::TearDown();
    }

    // A profile that can just pay for the gun, with a key of its own that must never change.
    void freshProfile() {
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path + suffix);
        auto store = ProfileStore::open(path, nullptr);
        store->setInt("coins", price + kChange);
        store->setString("RewardType", "CoinReward");
    }

    // The menu on the file profile, in the garage with the gun selected and one frame run.
    struct Garage {
        explicit Garage(const std::string& path) : w(GARRISON_SOURCE_DIR "/content", path) {
            w.engine->openScene(1);
            w.frames(1);
            menu = MainMenu::Instance();
            if (!menu)
                throw std::runtime_error("no menu in the menu scene");
            menu->selectGun(4);
        }
        testing::World w;
        MainMenu* menu = nullptr;
    };

    // What a game opening the file now finds: the whole purchase, or none of it.
    void expectWholeOrNone(const std::string& when, bool mustBeBought) {
        std::vector<std::string> log;
        auto store =
            ProfileStore::open(path, [&log](std::string_view line) { log.emplace_back(line); });
        const bool bought = store->getInt("Gun" + std::to_string(kGun)) == 1;
        if (bought)
            EXPECT_EQ(store->getInt("coins"), kChange) << when;
        else
            EXPECT_EQ(store->getInt("coins"), price + kChange) << when;
        EXPECT_FALSE(mustBeBought && !bought) << when << ": the purchase was lost";
        EXPECT_EQ(store->getString("RewardType"), "CoinReward") << when;
        EXPECT_TRUE(log.empty()) << when << ": " << log.front();
    }

    int price = 0;
};

// The purchase runs in a child process that dies at its nth write (half of it written), for
// every n the purchase makes; the parent then opens the file as the next run of the game would.
TEST_F(PurchaseDurability, a_kill_at_any_write_leaves_the_whole_purchase_or_none) {
    long n = 1;
    for (;; ++n) {
        ASSERT_LT(n, 200) << "the purchase never finished";
        freshProfile();
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            try {
                Garage garage(path);
                FailingVfs::failAt(n, FailingVfs::How::Kill);
                garage.menu->Buy();
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0); // no clean close: the file is left as a kill right after would leave it
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "write " << n;
        const int code = WEXITSTATUS(status);
        ASSERT_TRUE(code == 0 || code == FailingVfs::kKilledStatus)
            << "write " << n << ": " << code;
        expectWholeOrNone("killed at write " + std::to_string(n), code == 0);
        if (code == 0)
            break;
    }
    EXPECT_GT(n, 1) << "the purchase wrote nothing";
}

// The same in one process, with the nth write refused: the purchase fails as a whole, the garage
// says it was not saved, the game goes on reading the profile it had, and a later purchase goes
// through.
TEST_F(PurchaseDurability, a_failed_write_changes_neither_the_file_nor_what_the_game_reads) {
    for (const FailingVfs::How how : {FailingVfs::How::IoError, FailingVfs::How::DiskFull}) {
        const std::string kind = how == FailingVfs::How::IoError ? "I/O error" : "full disk";
        for (long n = 1;; ++n) {
            ASSERT_LT(n, 200) << "the purchase never finished";
            const std::string when = kind + " at write " + std::to_string(n);
            freshProfile();
            bool failed = false;
            {
                Garage garage(path);
                ProfileStore& profile = garage.w.profile();
                FailingVfs::failAt(n, how);
                garage.menu->Buy(); // a refused purchase is the garage's to report, not thrown
                failed = garage.w.obj("GarageNotSaved").activeSelf();
                if (failed) {
                    ASSERT_FALSE(garage.w.log.empty()) << when;
                    EXPECT_NE(garage.w.log.back().find(path), std::string::npos) << when;
                }
                EXPECT_EQ(failed, FailingVfs::fired()) << when;
                FailingVfs::disarm();
                if (failed) {
                    EXPECT_FALSE(profile.has("Gun" + std::to_string(kGun))) << when;
                    EXPECT_EQ(profile.getInt("coins"), price + kChange) << when;
                    EXPECT_FALSE(garage.w.obj("PurchasedPanel").activeSelf()) << when;
                    garage.menu->Buy(); // the disk has room again
                    EXPECT_EQ(profile.getInt("Gun" + std::to_string(kGun)), 1) << when;
                    EXPECT_EQ(profile.getInt("coins"), kChange) << when;
                }
            }
            expectWholeOrNone(when, true);
            if (!failed)
                break;
        }
    }
}

} // namespace
} // namespace garrison
