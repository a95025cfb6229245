#include "platform/profile/profile_show.h"

#include "profile_fixture.h"

#include <csignal>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace garrison::testing {
namespace {

using ProfileShowTest = ProfileFolder;

TEST_F(ProfileShowTest, lists_keys_sorted_with_strings_quoted) {
    {
        auto store = open();
        store->setInt("coins", 1500);
        store->setInt("Gun4", 1);
        store->setString("RewardType", "CoinReward");
        store->setString("NoAds", " true");
        store->setString("note", "say \"hi\"\n");
        store->setString("empty", "");
        store->setInt("two words", -3);
    }
    std::ostringstream out, err;
    EXPECT_EQ(showProfile(path, out, err), 0);
    EXPECT_EQ(out.str(), "Gun4 1\n"
                         "NoAds \" true\"\n"
                         "RewardType \"CoinReward\"\n"
                         "coins 1500\n"
                         "empty \"\"\n"
                         "note \"say \\\"hi\\\"\\n\"\n"
                         "\"two words\" -3\n");
    EXPECT_EQ(err.str(), "");
}

TEST_F(ProfileShowTest, an_empty_profile_prints_nothing) {
    open();
    for (const std::string& where : {path, std::string(":memory:")}) {
        std::ostringstream out, err;
        EXPECT_EQ(showProfile(where, out, err), 0) << where;
        EXPECT_EQ(out.str(), "") << where;
    }
}

// After a crash the stores live only in the WAL file; showing must still find them.
TEST_F(ProfileShowTest, shows_stores_of_a_killed_game) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto store = ProfileStore::open(path, nullptr);
        store->setInt("coins", 77);
        store->setString("RewardType", "AmmoReward");
        const char done = 1;
        if (::write(fds[1], &done, 1) != 1)
            ::_exit(3);
        ::pause();
        ::_exit(0);
    }
    char done = 0;
    ASSERT_EQ(::read(fds[0], &done, 1), 1);
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(fds[0]);
    ::close(fds[1]);

    std::ostringstream out, err;
    EXPECT_EQ(showProfile(path, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "RewardType \"AmmoReward\"\ncoins 77\n");
}

// Showing is read-only: a missing file is not created and a damaged one is left where it is.
TEST_F(ProfileShowTest, missing_or_damaged_profile_fails_and_is_left_alone) {
    std::ostringstream out, err;
    EXPECT_EQ(showProfile(path, out, err), 1);
    EXPECT_NE(err.str().find(path), std::string::npos) << err.str();
    EXPECT_FALSE(exists(path));

    write(path, "definitely not a database, just some text that is long enough to matter");
    std::ostringstream out2, err2;
    EXPECT_EQ(showProfile(path, out2, err2), 1);
    EXPECT_EQ(out2.str(), "");
    EXPECT_NE(err2.str().find(path), std::string::npos) << err2.str();
    EXPECT_EQ(read(path),
              "definitely not a database, just some text that is long enough to matter");
    EXPECT_FALSE(exists(path + ".damaged"));
}

} // namespace
} // namespace garrison::testing
