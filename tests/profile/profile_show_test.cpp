#include "platform/profile/profile_show.h"

#include "profile_fixture.h"

#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <map>
#include <sstream>
#include <sys/stat.h>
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
    // The order is by byte value, so capitals come first: Gun4, NoAds and RewardType stand before
    // coins. String values are always quoted here, which makes the leading space of " true"
    // visible, while a key is quoted only when it needs it, as "two words" does.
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
    // The returned store is a temporary that is destroyed at the end of this statement, leaving a
    // profile file with no entries and no holder.
    open();
    for (const std::string& where : {path, std::string(":memory:")}) {
        std::ostringstream out, err;
        EXPECT_EQ(showProfile(where, out, err), 0) << where;
        EXPECT_EQ(out.str(), "") << where;
    }
}

// Stores in a game that is then killed: they live in its -wal, beside its -shm.
void storeAndKill(const std::string& at) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto store = ProfileStore::open(at, nullptr);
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
}

// After a crash the stores live only in the WAL file; showing must still find them.
TEST_F(ProfileShowTest, shows_stores_of_a_killed_game) {
    ASSERT_NO_FATAL_FAILURE(storeAndKill(path));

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

// A running game holds its profile; showing it beside the game reads what the game stored, and
// the game goes on storing afterwards.
TEST_F(ProfileShowTest, shows_a_profile_a_running_game_holds) {
    // One pipe for each direction lets the two processes take turns: the child stores and reports,
    // the parent shows and answers.
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        try {
            auto store = ProfileStore::open(path, nullptr);
            store->setInt("coins", 77);
            store->setInt("Gun4", 1);
            char step = 1;
            // The child blocks here with its store open, so the parent's first showing meets a
            // held profile with coins at 77.
            if (::write(toParent[1], &step, 1) != 1 || ::read(toChild[0], &step, 1) != 1)
                ::_exit(3);
            store->setInt("coins", 78);
            if (::write(toParent[1], &step, 1) != 1 || ::read(toChild[0], &step, 1) != 1)
                ::_exit(3);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    char step = 0;
    ASSERT_EQ(::read(toParent[0], &step, 1), 1);
    std::ostringstream out, err;
    EXPECT_EQ(showProfile(path, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "Gun4 1\ncoins 77\n");
    EXPECT_EQ(err.str(), "");

    ASSERT_EQ(::write(toChild[1], &step, 1), 1);
    ASSERT_EQ(::read(toParent[0], &step, 1), 1); // the game stored again
    std::ostringstream out2, err2;
    EXPECT_EQ(showProfile(path, out2, err2), 0) << err2.str();
    EXPECT_EQ(out2.str(), "Gun4 1\ncoins 78\n");

    ASSERT_EQ(::write(toChild[1], &step, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Status 0 shows that storing 78 after the first showing did not throw; an exception would
    // give 2 and a broken pipe exchange 3.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        ::close(fd);
}

// A profile in a folder the reader cannot write (a backup, another user's copy). The reader
// runs in a child process; as root it becomes nobody, for whom the permissions hold.
TEST_F(ProfileShowTest, shows_a_profile_in_a_read_only_folder) {
    const std::string folder = (dir / "readonly").string();
    const std::string at = folder + "/profile.db";
    std::filesystem::create_directory(folder);
    {
        auto store = ProfileStore::open(at, nullptr);
        store->setInt("coins", 1500);
        store->setString("NoAds", "true");
    }
    // Closing the last connection folds the WAL into the database and removes it, so the reader
    // starts with the one file.
    ASSERT_FALSE(exists(at + "-wal"));
    ::chmod(dir.c_str(), 0755);
    ::chmod(at.c_str(), 0644);
    ::chmod(folder.c_str(), 0555);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        // The group is changed first, since after setuid the process no longer has the right to
        // change it.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        std::ostringstream out, err;
        const int status = showProfile(at, out, err);
        // Status, listing and errors travel as one text, so an unexpected error message also
        // breaks the comparison below.
        const std::string report = std::to_string(status) + "\n" + out.str() + err.str();
        if (::write(fds[1], report.data(), report.size()) != static_cast<ssize_t>(report.size()))
            ::_exit(4);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string report;
    char buffer[512];
    // The loop ends when read returns 0, which needs every write end closed: the parent's just
    // above, the child's when it exits.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::chmod(folder.c_str(), 0700);
    // The folder is made writable again before this assertion can end the test, or TearDown might
    // fail to empty it.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(report, "0\nNoAds \"true\"\ncoins 1500\n");
    EXPECT_FALSE(exists(at + "-shm"));
    EXPECT_FALSE(exists(at + "-wal"));
}

// Each file of a folder with its mode, and its bytes unless it is a -shm (which a reader may
// update in place).
std::map<std::string, std::string> folderState(const std::filesystem::path& folder) {
    std::map<std::string, std::string> state;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        std::string& about = state[name];
        about = std::to_string(st.st_mode & 07777);
        if (name.size() < 4 || name.compare(name.size() - 4, 4, "-shm") != 0)
            about += " " + ProfileFolder::read(entry.path().string());
    }
    return state;
}

// Showing reads only: whatever state the profile is in, the folder holds the same files with the
// same modes and bytes afterwards (no -wal, no -shm made beside it, no copy left behind), and a
// game that opens the profile later stores as before.
TEST_F(ProfileShowTest, showing_makes_no_file_and_a_later_game_stores) {
    struct Case {
        const char* what;
        void (*make)(const std::string& at);
        mode_t mode;
    };
    const Case cases[] = {
        {"a closed profile",
         [](const std::string& at) {
             auto store = ProfileStore::open(at, nullptr);
             store->setInt("coins", 77);
             store->setString("RewardType", "AmmoReward");
         },
         0600},
        {"a closed profile made read-only",
         [](const std::string& at) {
             auto store = ProfileStore::open(at, nullptr);
             store->setInt("coins", 77);
             store->setString("RewardType", "AmmoReward");
         },
         0400},
        {"a killed game's profile, its stores in the -wal", storeAndKill, 0600},
        {"a killed game's profile whose -shm was deleted by hand",
         [](const std::string& at) {
             storeAndKill(at);
             ::unlink((at + "-shm").c_str());
         },
         0600},
    };
    const std::string scratch = (dir / "tmp").string();
    const char* tmp = std::getenv("TMPDIR");
    const std::string savedTmp = tmp ? tmp : "";
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path folder = dir / std::to_string(n++);
        std::filesystem::create_directories(folder);
        const std::string at = (folder / "profile.db").string();
        c.make(at);
        ::chmod(at.c_str(), c.mode);
        const auto before = folderState(folder);

        std::filesystem::create_directories(scratch);
        ::setenv("TMPDIR", scratch.c_str(), 1);
        std::ostringstream out, err;
        const int status = showProfile(at, out, err);
        if (tmp)
            ::setenv("TMPDIR", savedTmp.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        EXPECT_EQ(status, 0) << err.str();
        EXPECT_EQ(out.str(), "RewardType \"AmmoReward\"\ncoins 77\n");
        EXPECT_EQ(folderState(folder), before);
        EXPECT_TRUE(std::filesystem::is_empty(scratch));

        ::chmod(at.c_str(), 0600);
        {
            auto store = ProfileStore::open(at, nullptr);
            EXPECT_EQ(store->getInt("coins"), 77);
            store->setInt("coins", 78);
        }
        EXPECT_EQ(ProfileStore::open(at, nullptr)->getInt("coins"), 78);
    }
}

// A row the game reads as absent is not listed as if it held a value; it is named on err.
TEST_F(ProfileShowTest, an_odd_row_is_left_out_and_named) {
    {
        auto store = open();
        store->setInt("coins", 1000);
        store->setInt("KILLS", 3);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // 1000 * 1.5 gives the real 1500.0, which is odd for its type although the number is whole.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE profile SET value = value * 1.5 WHERE key = 'coins'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::ostringstream out, err;
    // An odd row does not count as a failure: the result stays 0 and KILLS is still listed.
    EXPECT_EQ(showProfile(path, out, err), 0);
    EXPECT_EQ(out.str(), "KILLS 3\n");
    EXPECT_NE(err.str().find("\"coins\" holds the real number 1500"), std::string::npos)
        << err.str();
}

} // namespace
} // namespace garrison::testing
