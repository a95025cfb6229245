#include "profile_fixture.h"
#include "tests/support/write_lock.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace garrison::testing {
namespace {

using Store = std::unique_ptr<ProfileStore>;

const char* const kIntKeys[] = {"coins",       "Gun0",  "Gun1",  "Gun7",  "Gun12",
                                "SelectedGun", "Sound", "Music", "KILLS", "PlayerHealth"};
const char* const kStringKeys[] = {"NoAds", "RewardType"};

void expectFresh(const ProfileStore& store) {
    for (const char* key : kIntKeys) {
        EXPECT_EQ(store.getInt(key), 0) << key;
        EXPECT_FALSE(store.has(key)) << key;
    }
    for (const char* key : kStringKeys) {
        EXPECT_EQ(store.getString(key), "") << key;
        EXPECT_FALSE(store.has(key)) << key;
    }
    EXPECT_TRUE(store.entries().empty());
}

using ProfileStoreTest = ProfileFolder;

TEST_F(ProfileStoreTest, fresh_store_reads_zero_and_empty) {
    expectFresh(*open(":memory:"));
    // A new file, in folders that do not exist yet.
    const std::string nested = (dir / "data" / "garrison" / "profile.db").string();
    Store store = open(nested);
    expectFresh(*store);
    EXPECT_EQ(store->path(), nested);
    EXPECT_TRUE(exists(nested));
    EXPECT_TRUE(log.empty());
}

// Strings are stored and compared byte for byte: these must all come back exactly, and must
// not be mistaken for one another.
const std::string kStrings[] = {
    "true",
    "True",
    " true",
    "true ",
    "",
    "Coin Reward with spaces",
    "it's \"quoted\"",
    "'); DROP TABLE profile; --",
    std::string("nul\0inside", 10),
    "unicode: \xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xaf",
    "not utf-8: \xff\xfe\x80",
    std::string(200000, 'x'),
};

TEST_F(ProfileStoreTest, strings_come_back_exactly) {
    {
        Store store = open();
        for (std::size_t i = 0; i < std::size(kStrings); ++i) {
            store->setString("s" + std::to_string(i), kStrings[i]);
            // The same bytes used as keys.
            store->setInt(kStrings[i], static_cast<int>(i) + 1);
        }
        store->setString("NoAds", "True");
        for (std::size_t i = 0; i < std::size(kStrings); ++i) {
            EXPECT_EQ(store->getString("s" + std::to_string(i)), kStrings[i]) << i;
            EXPECT_EQ(store->getInt(kStrings[i]), static_cast<int>(i) + 1) << i;
        }
        EXPECT_NE(store->getString("NoAds"), "true");
        EXPECT_FALSE(store->has("noads"));
    }
    Store reopened = open();
    for (std::size_t i = 0; i < std::size(kStrings); ++i) {
        EXPECT_EQ(reopened->getString("s" + std::to_string(i)), kStrings[i]) << i;
        EXPECT_EQ(reopened->getInt(kStrings[i]), static_cast<int>(i) + 1) << i;
    }
    EXPECT_EQ(reopened->getString("NoAds"), "True");
    EXPECT_EQ(reopened->getInt("Noads"), 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(ProfileStoreTest, a_key_holds_one_kind_and_removal_sticks) {
    {
        Store store = open();
        store->setInt("coins", INT_MAX);
        store->setInt("min", INT_MIN);
        store->setInt("neg", -1);
        store->setString("swap", "text");
        store->setInt("swap", 7); // the int replaces the string
        store->setInt("swap2", 9);
        store->setString("swap2", "nine"); // and the other way round
        store->setInt("gone", 5);
        store->remove("gone");
        store->remove("never-stored");

        EXPECT_EQ(store->getString("swap"), "");
        EXPECT_EQ(store->getInt("swap"), 7);
        EXPECT_EQ(store->getInt("swap2"), 0);
        EXPECT_FALSE(store->has("gone"));
    }
    Store store = open();
    EXPECT_EQ(store->getInt("coins"), INT_MAX);
    EXPECT_EQ(store->getInt("min"), INT_MIN);
    EXPECT_EQ(store->getInt("neg"), -1);
    EXPECT_EQ(store->getInt("swap"), 7);
    EXPECT_EQ(store->getString("swap"), "");
    EXPECT_EQ(store->getString("swap2"), "nine");
    EXPECT_EQ(store->getInt("swap2"), 0);
    EXPECT_FALSE(store->has("gone"));

    using Value = ProfileStore::Value;
    const std::vector<std::pair<std::string, Value>> expected = {
        {"coins", Value(INT_MAX)}, {"min", Value(INT_MIN)},  {"neg", Value(-1)},
        {"swap", Value(7)},        {"swap2", Value("nine")},
    };
    EXPECT_EQ(store->entries(), expected);
}

// Runs `child` in a forked process, which ends with status 0 when it returns normally.
template <class Body>
pid_t forkChild(Body child) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            child();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    return pid;
}

TEST_F(ProfileStoreTest, store_reaches_another_process) {
    const pid_t pid = forkChild([&] {
        Store store = ProfileStore::open(path, nullptr);
        store->setInt("coins", 1234);
        store->setString("RewardType", "CoinReward");
    });
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    {
        Store store = open();
        EXPECT_EQ(store->getInt("coins"), 1234);
        EXPECT_EQ(store->getString("RewardType"), "CoinReward");
    }

    // The file itself is in WAL mode, which is what makes a killed writer safe.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Reads come from memory, so a second game on the same file would lose stores: it is refused.
TEST_F(ProfileStoreTest, a_profile_in_use_is_refused_and_left_intact) {
    open()->setInt("coins", 50);
    Store first = open(); // held from the moment it opens, before any store
    const pid_t pid = forkChild([&] {
        try {
            ProfileStore::open(path, nullptr);
        } catch (const ProfileError& error) {
            const std::string message = error.what();
            ::_exit(message.find(path) != std::string::npos &&
                            message.find("in use") != std::string::npos
                        ? 0
                        : 4);
        }
        ::_exit(5); // opened a profile another process holds
    });
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    first->setInt("coins", 60);
    first.reset();
    EXPECT_EQ(open()->getInt("coins"), 60);
    EXPECT_FALSE(exists(path + ".damaged"));
}

// Another program in a write transaction: every kind of store is refused as a StoreError naming
// the file and the keys, what reads return and what the file holds stay as they were, and the
// same store goes through once the lock is gone.
TEST_F(ProfileStoreTest, a_store_refused_under_another_writer_changes_nothing) {
    struct Case {
        const char* name;
        const char* key; // named in the refusal
        void (*store)(ProfileStore&);
    };
    const Case cases[] = {
        {"int", "coins", [](ProfileStore& p) { p.setInt("coins", 9); }},
        {"string", "RewardType", [](ProfileStore& p) { p.setString("RewardType", "AmmoReward"); }},
        {"batch", "Gun3",
         [](ProfileStore& p) {
             ProfileStore::Batch b;
             b.setInt("Gun3", 1).setInt("coins", 9);
             p.commit(b);
         }},
        {"removal", "coins", [](ProfileStore& p) { p.remove("coins"); }},
    };
    for (const Case& c : cases) {
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path + suffix);
        Store store = open();
        store->setInt("coins", 50);
        store->setString("RewardType", "CoinReward");
        const auto before = store->entries();
        {
            HeldWriteLock other(path);
            try {
                c.store(*store);
                ADD_FAILURE() << c.name << ": stored under another writer's lock";
            } catch (const StoreError& refused) {
                const std::string message = refused.what();
                EXPECT_NE(message.find(path), std::string::npos) << c.name << ": " << message;
                EXPECT_NE(message.find(std::string("\"") + c.key + "\""), std::string::npos)
                    << c.name << ": " << message;
                EXPECT_NE(message.find("locked"), std::string::npos) << c.name << ": " << message;
            }
            EXPECT_EQ(store->entries(), before) << c.name;
        }
        EXPECT_EQ(ProfileStore::openReadOnly(path)->entries(), before) << c.name;
        c.store(*store);
        EXPECT_NE(store->entries(), before) << c.name;
        EXPECT_EQ(ProfileStore::openReadOnly(path)->entries(), store->entries()) << c.name;
    }
    EXPECT_TRUE(log.empty()) << log.front();
}

// The written hook is how a front end whose files are a copy (the browser's) learns to write the
// file out: it is called once per store, batch or removal, when the file already holds it, and
// never for a store the file refused.
TEST_F(ProfileStoreTest, the_written_hook_hears_each_store_the_file_holds_and_no_refused_one) {
    struct Case {
        const char* name;
        void (*store)(ProfileStore&);
    };
    const Case cases[] = {
        {"int", [](ProfileStore& p) { p.setInt("coins", 9); }},
        {"string", [](ProfileStore& p) { p.setString("RewardType", "AmmoReward"); }},
        {"batch",
         [](ProfileStore& p) {
             ProfileStore::Batch b;
             b.setInt("Gun3", 1).setInt("coins", 9);
             p.commit(b);
         }},
        {"removal", [](ProfileStore& p) { p.remove("RewardType"); }},
    };
    for (const Case& c : cases) {
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path + suffix);
        Store store = open();
        store->setString("RewardType", "CoinReward");
        int heard = 0;
        std::vector<std::pair<std::string, ProfileStore::Value>> onFile;
        store->onWritten([&] {
            ++heard;
            onFile = ProfileStore::openReadOnly(path)->entries();
        });
        {
            HeldWriteLock other(path);
            EXPECT_THROW(c.store(*store), StoreError) << c.name;
        }
        EXPECT_EQ(heard, 0) << c.name << ": a refused store was reported written";
        c.store(*store);
        EXPECT_EQ(heard, 1) << c.name;
        EXPECT_EQ(onFile, store->entries()) << c.name << ": the hook ran before the file held it";
    }
}

// The child stores a counter, reports each value through a pipe once the store has returned,
// and is killed with SIGKILL right after one of those reports: every reported store is there.
TEST_F(ProfileStoreTest, store_survives_kill) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = forkChild([&] {
        ::close(fds[0]);
        Store store = ProfileStore::open(path, nullptr);
        for (int i = 1;; ++i) {
            store->setInt("counter", i);
            store->setString("last", "stored " + std::to_string(i));
            if (::write(fds[1], &i, sizeof i) != sizeof i)
                ::_exit(3);
        }
    });
    ASSERT_GT(pid, 0);
    ::close(fds[1]);
    int reported = 0;
    while (reported < 300) {
        int value = 0;
        ASSERT_EQ(::read(fds[0], &value, sizeof value), static_cast<ssize_t>(sizeof value));
        reported = value;
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    Store store = open();
    const int counter = store->getInt("counter");
    EXPECT_GE(counter, reported);
    // Killed between the two stores of one round at worst.
    const std::string last(store->getString("last"));
    EXPECT_TRUE(last == "stored " + std::to_string(counter) ||
                last == "stored " + std::to_string(counter - 1))
        << last << " with counter " << counter;
    EXPECT_TRUE(log.empty());
}

// Ways a file at the profile's path can fail to be a profile.
struct Damage {
    const char* name;
    void (*make)(const std::string& path);
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

void makeDatabase(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

const Damage kDamages[] = {
    {"garbage_bytes",
     [](const std::string& path) {
         std::string junk;
         for (int i = 0; i < 500; ++i)
             junk += "not a database " + std::to_string(i * 7919 % 1000);
         ProfileFolder::write(path, junk);
     }},
    {"someone_elses_database",
     [](const std::string& path) {
         makeDatabase(path, "CREATE TABLE scores (name TEXT, points INT);"
                            "INSERT INTO scores VALUES ('a', 1);");
     }},
    {"pages_overwritten",
     [](const std::string& path) {
         {
             Store store = ProfileStore::open(path, nullptr);
             for (int i = 0; i < 400; ++i)
                 store->setString("key" + std::to_string(i), std::string(64, 'v'));
         }
         std::string bytes = ProfileFolder::read(path);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         for (std::size_t i = 4096; i < bytes.size(); ++i)
             bytes[i] = static_cast<char>(i * 31 + 7);
         ProfileFolder::write(path, bytes);
     }},
    {"our_table_without_its_primary_key",
     // the right columns, but every store would be refused
     [](const std::string& path) {
         makeDatabase(path, "PRAGMA application_id=1195463250;"
                            "CREATE TABLE profile (key TEXT NOT NULL, value NOT NULL);"
                            "INSERT INTO profile VALUES ('coins', 500);");
     }},
    {"our_profile_without_its_table",
     // passes the first checks, in the rollback journal: moving it aside must not have settled
     // the journal first
     [](const std::string& path) {
         makeDatabase(path, "PRAGMA application_id=1195463250;"
                            "CREATE TABLE settings (name TEXT, value);");
     }},
};

class DamagedProfileTest : public ProfileFolder, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedProfileTest, damaged_file_is_moved_aside_never_overwritten) {
    GetParam().make(path);
    ProfileFolder::write(path + "-wal", "first wal");
    const std::string first = read(path);

    {
        Store store = open();
        EXPECT_TRUE(store->entries().empty());
        store->setInt("coins", 10);
    }
    EXPECT_EQ(read(path + ".damaged"), first);
    EXPECT_EQ(read(path + ".damaged-wal"), "first wal");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(path), std::string::npos) << log[0];
    EXPECT_NE(log[0].find(path + ".damaged"), std::string::npos) << log[0];
    EXPECT_EQ(open()->getInt("coins"), 10); // the fresh profile works and persists

    // Damaged again: the first copy stays, the second goes to .damaged.1.
    ProfileFolder::write(path, "second damage, this time all text");
    ::unlink((path + "-wal").c_str());
    log.clear();
    Store store = open();
    EXPECT_TRUE(store->entries().empty());
    EXPECT_EQ(read(path + ".damaged"), first);
    EXPECT_EQ(read(path + ".damaged.1"), "second damage, this time all text");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(path + ".damaged.1"), std::string::npos) << log[0];
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedProfileTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// A stranger's database left by a killed program still has its changes in the -wal: moving it
// aside must not fold them into the file first.
TEST_F(ProfileStoreTest, a_stranger_with_a_live_wal_is_moved_aside_as_found) {
    const pid_t pid = forkChild([&] {
        sqlite3* db = nullptr;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL; CREATE TABLE notes (text TEXT);"
                         "INSERT INTO notes VALUES ('kept in the wal');",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            ::_exit(3);
        ::_exit(0); // no close: the changes stay in the -wal
    });
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string file = read(path), wal = read(path + "-wal");
    ASSERT_FALSE(wal.empty());

    EXPECT_TRUE(open()->entries().empty());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(read(path + ".damaged"), file);
    EXPECT_EQ(read(path + ".damaged-wal"), wal);
}

mode_t modeOf(const std::string& at) {
    struct stat st {};
    EXPECT_EQ(::lstat(at.c_str(), &st), 0) << at;
    return st.st_mode & 07777;
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Files that are not the game's, at the profile's path or at the end of a link from it. Each is
// set aside as a damaged profile is, but keeps its mode and its contents, and nothing is made
// beside it.
struct Stranger {
    const char* name;
    bool link; // the profile's path is a link to the file
    void (*make)(const std::string& at);
};

void PrintTo(const Stranger& stranger, std::ostream* out) {
    *out << stranger.name;
}

const Stranger kStrangers[] = {
    {"a_text_file", false, [](const std::string& at) { ProfileFolder::write(at, "my notes\n"); }},
    {"a_link_to_a_text_file", true,
     [](const std::string& at) { ProfileFolder::write(at, "my notes\n"); }},
    {"a_link_to_another_database", true,
     [](const std::string& at) {
         makeDatabase(at, "CREATE TABLE scores (name TEXT, points INT);");
     }},
    {"a_link_to_another_closed_wal_database", true,
     [](const std::string& at) {
         makeDatabase(at, "PRAGMA journal_mode=WAL; CREATE TABLE scores (name TEXT, points INT);"
                          "INSERT INTO scores VALUES ('a', 1);");
     }},
};

class StrangerTest : public ProfileFolder, public ::testing::WithParamInterface<Stranger> {};

TEST_P(StrangerTest, a_file_not_ours_keeps_its_mode_and_contents) {
    const Stranger& stranger = GetParam();
    const std::filesystem::path elsewhere = dir / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    const std::string target = stranger.link ? (elsewhere / "notes").string() : path;
    stranger.make(target);
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    if (stranger.link)
        std::filesystem::create_symlink(target, path);
    const std::string bytes = read(target);
    const std::vector<std::string> beside = namesIn(elsewhere);

    {
        Store store = open();
        EXPECT_TRUE(store->entries().empty());
        store->setInt("coins", 3);
    }
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(path + ".damaged"), std::string::npos) << log[0];
    const std::string kept = stranger.link ? target : path + ".damaged";
    EXPECT_EQ(read(kept), bytes);
    EXPECT_EQ(modeOf(kept), 0644u);
    if (stranger.link) {
        // the link is what was set aside; the file it leads to is as it was, alone in its folder
        EXPECT_EQ(std::filesystem::read_symlink(path + ".damaged"), target);
        EXPECT_NE(
            log[0].find("moved the link to " + path + ".damaged, left " + target + " as it is"),
            std::string::npos)
            << log[0];
        EXPECT_EQ(namesIn(elsewhere), beside);
    }
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(modeOf(path), 0600u);
    log.clear();
    EXPECT_EQ(open()->getInt("coins"), 3);
    EXPECT_TRUE(log.empty());
}

INSTANTIATE_TEST_SUITE_P(Strangers, StrangerTest, ::testing::ValuesIn(kStrangers),
                         [](const auto& info) { return std::string(info.param.name); });

// A player may keep the profile elsewhere and link to it: the link is followed.
TEST_F(ProfileStoreTest, a_link_to_a_profile_is_followed) {
    const std::string target = (dir / "kept-elsewhere.db").string();
    {
        Store store = open(target);
        store->setInt("coins", 5);
    }
    ::chmod(target.c_str(), 0644); // made before files were kept private
    std::filesystem::create_symlink(target, path);
    {
        Store store = open();
        EXPECT_EQ(store->getInt("coins"), 5);
        store->setInt("coins", 6);
    }
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(modeOf(target), 0600u);
    EXPECT_EQ(open(target)->getInt("coins"), 6);
}

// A path naming something that is not a file at all is refused at once, by the game and by
// `profile show` alike, naming the path and what it is; nothing is opened, moved or changed.
TEST_F(ProfileStoreTest, a_path_that_is_no_file_is_refused_untouched) {
    struct Odd {
        const char* what;
        const char* kind;                  // as the refusal names it
        std::function<std::string()> make; // makes it at `path`, returns what the path leads to
    };
    const std::string fifo = (dir / "pipe").string();
    const std::string folder = (dir / "folder").string();
    const Odd odds[] = {
        {"a FIFO", "a named pipe (FIFO)",
         [&] {
             EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
             return path;
         }},
        {"a link to a FIFO", "a named pipe (FIFO)",
         [&] {
             EXPECT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
             std::filesystem::create_symlink(fifo, path);
             return std::string(fifo);
         }},
        {"a socket", "a socket",
         [&] {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
             EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
             ::chmod(path.c_str(), 0644);
             return path;
         }},
        {"a link to a folder", "a folder",
         [&] {
             std::filesystem::create_directory(folder);
             ::chmod(folder.c_str(), 0755);
             std::filesystem::create_symlink(folder, path);
             return std::string(folder);
         }},
    };
    for (const Odd& odd : odds) {
        SCOPED_TRACE(odd.what);
        const std::string end = odd.make();
        const mode_t mode = modeOf(end);
        const std::vector<std::string> before = namesIn(dir);
        ::alarm(20); // opening a FIFO blocks until a writer comes: a hang ends the test
        for (const bool readOnly : {false, true}) {
            try {
                readOnly ? ProfileStore::openReadOnly(path) : open();
                ADD_FAILURE() << "opened " << odd.what << (readOnly ? " to read" : "");
            } catch (const ProfileError& error) {
                const std::string message = error.what();
                EXPECT_NE(message.find(path), std::string::npos) << message;
                EXPECT_NE(message.find(odd.kind), std::string::npos) << message;
            }
        }
        ::alarm(0);
        EXPECT_EQ(modeOf(end), mode);
        EXPECT_EQ(namesIn(dir), before);
        EXPECT_TRUE(log.empty());
        std::error_code ignored;
        for (const std::string& made : {path, fifo, folder})
            std::filesystem::remove(made, ignored);
    }
}

// Values the game never stores, planted by hand: each costs its own key only.
struct OddValue {
    const char* name;
    const char* plant; // SQL run on the closed profile
    const char* key;
    const char* held; // how the log line names the value
};

void PrintTo(const OddValue& odd, std::ostream* out) {
    *out << odd.name;
}

// Without NOT NULL on the value, as a hand-made table might be.
#define NULLABLE_TABLE                                                                             \
    "CREATE TABLE p2 (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"                        \
    "INSERT INTO p2 SELECT key, value FROM profile; DROP TABLE profile;"                           \
    "ALTER TABLE p2 RENAME TO profile;"

const OddValue kOddValues[] = {
    {"coins_times_one_and_a_half", "UPDATE profile SET value = value * 1.5 WHERE key = 'coins'",
     "coins", "the real number 1500"},
    {"a_fraction", "UPDATE profile SET value = 2.25 WHERE key = 'coins'", "coins",
     "the real number 2.25"},
    {"null", NULLABLE_TABLE "UPDATE profile SET value = NULL WHERE key = 'coins'", "coins", "NULL"},
    {"above_32_bits", "UPDATE profile SET value = 4294967296 WHERE key = 'coins'", "coins",
     "4294967296"},
    {"below_32_bits", "UPDATE profile SET value = -2147483649 WHERE key = 'coins'", "coins",
     "-2147483649"},
};

class OddValueTest : public ProfileFolder, public ::testing::WithParamInterface<OddValue> {
protected:
    // Runs a query on the file; its single result as text, "" for none.
    std::string query(const std::string& sql) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        std::string result;
        if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return result;
    }
};

TEST_P(OddValueTest, an_odd_value_reads_as_absent_and_the_rest_is_kept) {
    const OddValue& odd = GetParam();
    {
        Store store = open();
        store->setInt("coins", 1000);
        store->setInt("Gun4", 1);
        store->setInt("KILLS", 12);
        store->setString("RewardType", "AmmoReward");
    }
    makeDatabase(path, odd.plant);
    const std::string planted = query("SELECT quote(value) FROM profile WHERE key = 'coins'");

    {
        Store store = open();
        EXPECT_EQ(store->getInt(odd.key), 0);
        EXPECT_EQ(store->getString(odd.key), "");
        EXPECT_FALSE(store->has(odd.key));
        EXPECT_EQ(store->getInt("Gun4"), 1);
        EXPECT_EQ(store->getInt("KILLS"), 12);
        EXPECT_EQ(store->getString("RewardType"), "AmmoReward");
        EXPECT_EQ(store->entries().size(), 3u);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(path), std::string::npos) << log[0];
        EXPECT_NE(log[0].find(std::string("\"") + odd.key + "\""), std::string::npos) << log[0];
        EXPECT_NE(log[0].find(odd.held), std::string::npos) << log[0];
        store->setInt("KILLS", 13); // the game goes on storing other keys
    }
    EXPECT_FALSE(exists(path + ".damaged"));
    // Left in the file as found, for whoever planted it, until the game stores the key.
    EXPECT_EQ(query("SELECT quote(value) FROM profile WHERE key = 'coins'"), planted);
    log.clear();
    {
        Store store = open();
        EXPECT_EQ(store->getInt("KILLS"), 13);
        EXPECT_EQ(log.size(), 1u);
        store->setInt(odd.key, 40);
    }
    log.clear();
    EXPECT_EQ(open()->getInt(odd.key), 40);
    EXPECT_TRUE(log.empty());
}

INSTANTIATE_TEST_SUITE_P(OddValues, OddValueTest, ::testing::ValuesIn(kOddValues),
                         [](const auto& info) { return std::string(info.param.name); });

// A planted key is named in the log, but cut short and with its control bytes escaped, so it
// can neither flood the log nor forge a line of its own.
TEST_F(ProfileStoreTest, an_odd_key_is_named_in_one_bounded_line) {
    open()->setInt("coins", 5);
    const std::string key = "evil\nprofile ok\x1b[2J" + std::string(300, 'k');
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO profile VALUES (?1, 0.5)", -1, &stmt, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
    sqlite3_close(db);

    Store store = open();
    EXPECT_EQ(store->getInt("coins"), 5);
    ASSERT_EQ(log.size(), 1u);
    const std::string& line = log[0];
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
    EXPECT_NE(line.find("\"evil\\x0aprofile ok\\x1b[2Jkkk"), std::string::npos) << line;
    EXPECT_EQ(line.find(std::string(80, 'k')), std::string::npos) << line;
    EXPECT_LT(line.size(), path.size() + 250) << line;
}

// The profile is the player's own: what the store creates is private, whatever the umask.
TEST_F(ProfileStoreTest, made_folders_are_0700_and_the_file_0600) {
    const mode_t before = ::umask(0);
    std::filesystem::create_directory(dir / "shared");
    ::chmod((dir / "shared").c_str(), 0755);
    const std::string nested = (dir / "shared" / "data" / "garrison" / "profile.db").string();
    const auto mode = [](const std::filesystem::path& at) {
        struct stat st {};
        EXPECT_EQ(::stat(at.c_str(), &st), 0) << at;
        return st.st_mode & 07777;
    };
    open(nested)->setInt("coins", 1);
    // A profile made before files were kept private is tightened when it is opened, before
    // its -wal is made from it.
    write(path, "");
    ::chmod(path.c_str(), 0644);
    {
        Store store = open();
        store->setInt("coins", 2);
        EXPECT_EQ(mode(path + "-wal"), 0600u);
    }
    ::umask(before);
    EXPECT_EQ(mode(dir / "shared"), 0755u); // a folder that was there is left as it is
    EXPECT_EQ(mode(dir / "shared" / "data"), 0700u);
    EXPECT_EQ(mode(dir / "shared" / "data" / "garrison"), 0700u);
    EXPECT_EQ(mode(nested), 0600u);
    EXPECT_EQ(mode(path), 0600u);
    EXPECT_EQ(open()->getInt("coins"), 2);
}

// Places where even a fresh profile cannot be made: ProfileError naming the file.
TEST_F(ProfileStoreTest, unusable_location_throws_naming_the_file) {
    write((dir / "plain-file").string(), "x");
    std::filesystem::create_directory(dir / "a-folder");
    std::vector<std::string> places = {
        (dir / "plain-file" / "profile.db").string(), // a file where the folder should be
        (dir / "a-folder").string(),                  // a folder where the file should be
    };
    if (::geteuid() != 0) { // root writes anywhere
        std::filesystem::create_directory(dir / "locked");
        ::chmod((dir / "locked").c_str(), 0500);
        places.push_back((dir / "locked" / "profile.db").string());
    }
    for (const std::string& place : places) {
        try {
            open(place);
            ADD_FAILURE() << "opened " << place;
        } catch (const ProfileError& error) {
            EXPECT_NE(std::string(error.what()).find(place), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(read((dir / "plain-file").string()), "x");
    ::chmod((dir / "locked").c_str(), 0700);
}

// The XDG rule, with the environment put back afterwards.
class DefaultPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(DefaultPathTest, follows_xdg_data_home_else_home) {
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(defaultProfilePath(), "/data/xdg/garrison/profile.db");
    ::setenv("XDG_DATA_HOME", "relative/xdg", 1); // not absolute: ignored
    EXPECT_EQ(defaultProfilePath(), "/home/player/.local/share/garrison/profile.db");
    ::setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(defaultProfilePath(), "/home/player/.local/share/garrison/profile.db");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultProfilePath(), "/home/player/.local/share/garrison/profile.db");
}

} // namespace
} // namespace garrison::testing
