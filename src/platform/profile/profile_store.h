#pragma once
// The player profile: ints and strings under string keys, kept in one SQLite file.
//
// Reads come from an in-memory table and never touch the file, so the game can read keys every
// frame. Every store is written to SQLite before it returns (WAL, synchronous=NORMAL): a killed
// process loses nothing, only a power cut can lose the last stores. A player action that changes
// several keys (a purchase) commits them as one Batch: the file holds all of them or none.
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace garrison {

// The profile cannot be opened or saved. The message names the file and the reason.
class ProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A store the file refused: another program holds the profile's write lock (a backup tool, the
// sqlite3 shell) or the disk is full. Nothing changed, neither in the file nor in what reads
// return, and the store can be tried again later; the game refuses the player's action that
// made it and goes on (profile/saving.h).
class StoreError : public ProfileError {
public:
    using ProfileError::ProfileError;
};

class ProfileStore {
public:
    using Value = std::variant<int, std::string>;
    using Log = std::function<void(std::string_view)>;

    // Stores gathered for `commit`, which writes them all in one transaction. Later stores of
    // the same key win.
    class Batch {
    public:
        Batch& setInt(std::string_view key, int value);
        Batch& setString(std::string_view key, std::string_view value);
        bool empty() const { return changes_.empty(); }

    private:
        friend class ProfileStore;
        std::vector<std::pair<std::string, Value>> changes_;
    };

    // Opens (creating when absent, folders included) the SQLite file at `path`, or an in-memory
    // store for ":memory:". Folders it creates are 0700 and the file 0600: the profile is the
    // player's own. A path that names something other than a regular file (a FIFO, a device, a
    // folder, or a link to one) is refused at once, untouched. A file that cannot be read as a
    // profile (not a database, damaged, not our table) keeps its mode and is moved aside, exactly
    // as found, to "<path>.damaged" (or ".damaged.1", ".2", ..., never overwriting one) with its
    // -wal/-shm companions, an error naming the file goes to `log`, and a fresh profile is made
    // at `path`; when `path` is a link, the link is what moves aside and the file it leads to is
    // left alone. A single row whose value is no 32-bit integer and no string (a real number,
    // NULL, a 64-bit integer) reads as absent, with one line naming it on `log`, and stays in the
    // file until the key is stored again. Throws
    // ProfileError when another running game holds the file, or when even a fresh store cannot
    // be made.
    static std::unique_ptr<ProfileStore> open(const std::string& path, const Log& log);

    // Opens an existing profile for reading only: never creates, repairs, moves or writes a
    // file (not even a -wal or -shm beside it), so it works beside a running game and in a
    // read-only folder. A path that is no regular file is refused without being opened. Odd rows
    // read as absent, as with `open`, and are reported on `log`. Throws ProfileError when the file
    // is absent or cannot be read as a profile. Stores throw.
    static std::unique_ptr<ProfileStore> openReadOnly(const std::string& path,
                                                      const Log& log = nullptr);

    ~ProfileStore();
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    // 0 when absent or stored as a string.
    int getInt(std::string_view key) const;
    // "" when absent or stored as an int. The view stays valid until the key is stored again
    // or removed.
    std::string_view getString(std::string_view key) const;

    // Written through before returning; storing the other kind replaces the value. Throws
    // StoreError (and keeps the previous value) when the file cannot be written. A store waits
    // at most kStoreWaitMs for another program's write lock, so a refused store costs less than
    // a frame.
    void setInt(std::string_view key, int value);
    void setString(std::string_view key, std::string_view value);

    // Writes every store of `batch` in one transaction. When any part cannot be written, throws
    // StoreError and changes nothing, neither in the file nor in what reads return.
    void commit(const Batch& batch);

    bool has(std::string_view key) const;
    // Throws StoreError (and keeps the key) when the file cannot be written.
    void remove(std::string_view key);

    // How long a store waits for a write lock another program holds, in milliseconds: long
    // enough for another writer's short transaction to end, well inside one 60 Hz frame. Once a
    // store has waited in vain, the next ones do not wait until one goes through: a lock held
    // for minutes costs each refused store nothing, however many come in one frame.
    static constexpr int kStoreWaitMs = 10;

    // Called after every store, batch and removal that reached the file (not after a refused
    // one): a front end whose file system is a copy (the browser's, in memory) writes the file
    // out to lasting storage then. Null: nothing is called.
    void onWritten(std::function<void()> hook) { written_ = std::move(hook); }

    // Every key with its value, sorted by key (bytewise).
    std::vector<std::pair<std::string, Value>> entries() const;

    const std::string& path() const { return path_; }

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using Table = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    enum class Mode { ReadWrite, ReadOnly };

    // What SQLite opens for the profile at `path`: the path itself, a URI made for it, or a
    // private copy of it.
    struct Source {
        std::string name;
        bool uri = false;
    };

    ProfileStore(std::string path, Mode mode);
    static std::unique_ptr<ProfileStore> tryOpen(const std::string& path, Mode mode,
                                                 const Source& source, const Log& log);
    static bool recognise(const std::string& path);
    void check();
    void load(std::vector<std::string>& notes);
    void settle();
    void store(std::string_view key, const Value& value);
    int write(std::string_view key, const Value& value, std::string& reason);
    void remember(std::string_view key, const Value& value);
    void waitForLocks(bool wait);

    std::string path_;
    Mode mode_;
    bool hasTable_ = false;
    // Held for as long as the connection is open (see `open`); closed after it, since closing
    // any descriptor of the file drops SQLite's own locks on it.
    int lockFd_ = -1;
    bool waitsForLocks_ = true;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    Table table_;
    std::function<void()> written_;
};

// $XDG_DATA_HOME/garrison/profile.db, else ~/.local/share/garrison/profile.db.
std::string defaultProfilePath();

} // namespace garrison
