#include "platform/profile/profile_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/numbers.h"

namespace garrison {

namespace {

namespace fs = std::filesystem;

// Marks files made by this store, so a stranger's SQLite database is never taken for a profile.
constexpr int kApplicationId = 0x47415252; // "GARR"

// The file is there but is not a readable profile; `open` moves it aside and starts afresh.
struct DamagedProfile {
    std::string reason;
};

bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string describe(sqlite3* db, int code) {
    std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    if (reason.empty())
        reason = sqlite3_errstr(code);
    return reason;
}

// Throws DamagedProfile for damage and ProfileError for everything else (locks, permissions,
// I/O), which moving the file aside would not cure.
[[noreturn]] void fail(sqlite3* db, int code, const std::string& path, const char* doing) {
    std::string reason = describe(db, code);
    if (isDamage(code))
        throw DamagedProfile{reason};
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
        throw ProfileError("profile " + path + " is in use by another running game");
    throw ProfileError("profile " + path + ": cannot " + doing + ": " + reason);
}

void exec(sqlite3* db, const char* sql, const std::string& path, const char* doing) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string reason = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        if (isDamage(rc))
            throw DamagedProfile{reason};
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            throw ProfileError("profile " + path + " is in use by another running game");
        throw ProfileError("profile " + path + ": cannot " + doing + ": " + reason);
    }
}

// A statement that finalizes itself, for the queries run once while opening.
class Query {
public:
    Query(sqlite3* db, const char* sql, const std::string& path) : db_(db), path_(path) {
        const int rc = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
        if (rc != SQLITE_OK)
            fail(db, rc, path, "read it");
    }
    ~Query() { sqlite3_finalize(stmt_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        fail(db_, rc, path_, "read it");
    }
    sqlite3_stmt* get() const { return stmt_; }
    std::string text(int column) const {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        const int size = sqlite3_column_bytes(stmt_, column);
        return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
    }

private:
    sqlite3* db_;
    const std::string& path_;
    sqlite3_stmt* stmt_ = nullptr;
};

// sqlite3_bind_text reads a null pointer as SQL NULL; an empty view must still be "".
const char* bytes(std::string_view text) {
    return text.data() ? text.data() : "";
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// rename(2) that refuses to replace an existing file, so no earlier damaged copy is ever lost
// (even to another process moving a file aside at the same moment).
bool renameNoReplace(const std::string& from, const std::string& to, int& error) {
#if defined(__EMSCRIPTEN__)
    // A WebAssembly module has no renameat2; a hard link fails as that does when `to` exists.
    // Its file systems have no hard links at all (emscripten answers EMLINK), and the browser's
    // is this page's own: nobody else can take the free name between the check and the rename.
    if (::link(from.c_str(), to.c_str()) == 0 && ::unlink(from.c_str()) == 0)
        return true;
    if (errno == EMLINK) {
        if (exists(to)) {
            errno = EEXIST;
        } else if (::rename(from.c_str(), to.c_str()) == 0) {
            return true;
        }
    }
#else
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
#endif
    error = errno;
    return false;
}

// Moves `path` and its companions aside to the first free "<path>.damaged[.N]"; returns it.
std::string moveAside(const std::string& path) {
    static constexpr const char* companions[] = {"-wal", "-shm", "-journal"};
    for (int n = 0;; ++n) {
        std::string target = path + ".damaged";
        if (n > 0)
            target += "." + std::to_string(n);
        bool taken = exists(target);
        for (const char* suffix : companions)
            taken = taken || exists(target + suffix);
        if (taken)
            continue;
        int error = 0;
        // the messages are built once, on the way out
        // NOLINTBEGIN(performance-inefficient-string-concatenation)
        if (!renameNoReplace(path, target, error)) {
            if (error == EEXIST)
                continue;
            throw ProfileError("profile " + path + " is damaged and cannot be moved aside to " +
                               target + ": " + std::strerror(error));
        }
        for (const char* suffix : companions) {
            if (exists(path + suffix) && !renameNoReplace(path + suffix, target + suffix, error))
                throw ProfileError("profile " + path + ": cannot move " + path + suffix +
                                   " aside to " + target + suffix + ": " + std::strerror(error));
        }
        // NOLINTEND(performance-inefficient-string-concatenation)
        return target;
    }
}

// Text read from the file, fit for one log line: at most 80 characters, control bytes, quotes
// and backslashes escaped, so a planted value can neither flood the log nor forge a line.
std::string storedTextForLog(std::string_view text) {
    constexpr std::size_t limit = 80;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte < 0x20 || byte == 0x7f) {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        } else {
            out += static_cast<char>(byte);
        }
    }
    out += '"';
    if (text.size() > limit)
        out += "...";
    return out;
}

// Makes the missing folders above the profile, 0700 each as the XDG base-directory rules ask:
// the profile is the player's own. Folders that exist are left as they are.
void makeFolders(const fs::path& folder, const std::string& path) {
    std::vector<fs::path> missing;
    std::error_code error;
    for (fs::path at = folder; !at.empty() && !fs::exists(fs::symlink_status(at, error));
         at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path())
            break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
            throw ProfileError("profile " + path + ": cannot create its folder " + it->string() +
                               ": " + std::strerror(errno));
    }
    if (!fs::is_directory(folder, error))
        throw ProfileError("profile " + path + ": cannot create its folder " + folder.string() +
                           ": " + (error ? error.message() : "a file is in the way"));
}

// What a file that is not a regular file is, for the message that refuses it.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe (FIFO)";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    return "not a regular file";
}

// A profile is a regular file, or a link to one. Anything else is refused before it is opened
// (opening a FIFO blocks until a writer comes) and before its mode is touched: it is not ours.
// A link with nothing at its end is followed as SQLite would, and the file made there.
void refuseOddFile(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return;
    if (S_ISLNK(st.st_mode)) {
        if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
            return;
        std::error_code error;
        const std::string target = fs::read_symlink(path, error).string();
        throw ProfileError("profile " + path + " is a link to " + target + ", " +
                           kindOf(st.st_mode) + ", not a profile file; both are left as they are");
    }
    if (!S_ISREG(st.st_mode))
        throw ProfileError("profile " + path + " is " + kindOf(st.st_mode) +
                           ", not a profile file; it is left as it is");
}

// One game owns its profile while it runs: reads are served from memory, so a second writer
// would never be seen and its stores would be overwritten. The claim is an flock(2) on the file
// itself, which leaves SQLite's own (fcntl) locks to SQLite, so readers such as
// `profile show` still get in beside the game. Creates the file 0600 when it is absent.
// A process opens its profile once: closing a second descriptor of the file (a refused claim)
// would drop the fcntl locks SQLite holds on it for the first.
int claimFile(const std::string& path) {
    // O_NONBLOCK: should the file have been swapped for a FIFO since it was looked at, the open
    // returns at once and the check below refuses it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0)
        throw ProfileError("profile " + path + ": cannot open it: " + std::strerror(errno));
    struct stat st;
    if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw ProfileError("profile " + path + " is " + kindOf(st.st_mode) +
                           ", not a profile file; it is left as it is");
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            throw ProfileError("profile " + path + " is in use by another running game");
        throw ProfileError("profile " + path + ": cannot lock it: " + std::strerror(error));
    }
    return fd;
}

// Where SQLite keeps the -wal and -shm of `path`: beside the file a link leads to.
std::string companionBase(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string base = real;
    std::free(real);
    return base;
}

// A profile made before files were kept private, or -wal/-shm files made from it, are made
// 0600. Only once the file is known to be a profile (or a fresh one): a stranger's file keeps
// its mode.
void keepPrivate(int fd, const std::string& path) {
    struct stat st;
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0)
        ::fchmod(fd, 0600);
    const std::string base = companionBase(path);
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string companion = base + suffix;
        if (::lstat(companion.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
            ::chmod(companion.c_str(), 0600);
    }
}

// A URI naming `path` as an immutable file: SQLite then needs neither locks nor -shm, and makes
// no file beside it.
std::string immutableUri(const std::string& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 0xf];
        }
    }
    return uri + "?immutable=1";
}

// How to read a profile without making or changing any file beside it.
enum class ReadPlan {
    // No -wal and no -journal: the file alone holds the whole profile and no game is writing it
    // (a running game keeps its -wal), so it is read as an immutable file, with no locks and no
    // -shm.
    Immutable,
    // A -wal with its -shm (a running game, or one that was killed): SQLite reads through them
    // and makes nothing new. A -journal is read the same way.
    Shared,
    // A -wal without its -shm (deleted by hand after a crash): reading it in place would make a
    // -shm, so a private copy of the two files is read instead.
    Copy,
};

ReadPlan readPlan(const std::string& path) {
    const std::string base = companionBase(path);
    if (exists(base + "-wal"))
        return exists(base + "-shm") ? ReadPlan::Shared : ReadPlan::Copy;
    return exists(base + "-journal") ? ReadPlan::Shared : ReadPlan::Immutable;
}

// A private folder for the copy of ReadPlan::Copy, removed with everything in it.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& path) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/garrison-show-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw ProfileError("profile " + path +
                               ": cannot make a folder to read a copy in: " + std::strerror(errno));
        folder_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
};

std::string oddValueNote(const std::string& path, const std::string& key, const std::string& held) {
    return "profile " + path + ": key " + storedTextForLog(key) + " holds " + held +
           ", neither a 32-bit integer nor a string; it reads as absent (0 or \"\") until it is "
           "stored again";
}

} // namespace

ProfileStore::ProfileStore(std::string path, Mode mode) : path_(std::move(path)), mode_(mode) {}

ProfileStore::~ProfileStore() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_close(db_);
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

ProfileStore::Batch& ProfileStore::Batch::setInt(std::string_view key, int value) {
    changes_.emplace_back(std::string(key), Value(value));
    return *this;
}

ProfileStore::Batch& ProfileStore::Batch::setString(std::string_view key, std::string_view value) {
    changes_.emplace_back(std::string(key), Value(std::string(value)));
    return *this;
}

std::unique_ptr<ProfileStore> ProfileStore::open(const std::string& path, const Log& log) {
    if (path.empty())
        throw ProfileError("profile path is empty");
    if (path != ":memory:") {
        const fs::path folder = fs::path(path).parent_path();
        if (!folder.empty())
            makeFolders(folder, path);
    }
    if (path != ":memory:")
        refuseOddFile(path);
    try {
        return tryOpen(path, Mode::ReadWrite, Source{path, false}, log);
    } catch (const DamagedProfile& damage) {
        // The failed store is gone by now: its connection and its claim on the file closed.
        std::error_code error;
        const std::string linked =
            fs::is_symlink(path, error) ? fs::read_symlink(path, error).string() : "";
        const std::string target = moveAside(path);
        if (log && linked.empty())
            log("profile " + path + " cannot be read (" + damage.reason + "); moved it to " +
                target + " and started a fresh profile");
        else if (log)
            log("profile " + path + " is a link to " + linked + ", which cannot be read (" +
                damage.reason + "); moved the link to " + target + ", left " + linked +
                " as it is and started a fresh profile");
    }
    try {
        return tryOpen(path, Mode::ReadWrite, Source{path, false}, log);
    } catch (const DamagedProfile& damage) {
        throw ProfileError("profile " + path +
                           ": a fresh profile cannot be made: " + damage.reason);
    }
}

std::unique_ptr<ProfileStore> ProfileStore::openReadOnly(const std::string& path, const Log& log) {
    if (path == ":memory:")
        return tryOpen(path, Mode::ReadOnly, Source{path, false}, log);
    if (!exists(path))
        throw ProfileError("no profile at " + path);
    refuseOddFile(path);
    try {
        switch (readPlan(path)) {
        case ReadPlan::Immutable:
            return tryOpen(path, Mode::ReadOnly, Source{immutableUri(path), true}, log);
        case ReadPlan::Shared:
            return tryOpen(path, Mode::ReadOnly, Source{path, false}, log);
        case ReadPlan::Copy:
            break;
        }
        // Nothing reads the file once it is loaded, so the copy can go at once.
        const ScratchFolder scratch(path);
        const std::string copy = scratch.folder() + "/profile.db";
        const std::string base = companionBase(path);
        std::error_code error;
        if (!fs::copy_file(base, copy, error) ||
            !fs::copy_file(base + "-wal", copy + "-wal", error))
            throw ProfileError(
                "profile " + path +
                ": cannot read it: cannot copy it with its -wal: " + error.message());
        return tryOpen(path, Mode::ReadOnly, Source{copy, false}, log);
    } catch (const DamagedProfile& damage) {
        throw ProfileError("profile " + path + " cannot be read: " + damage.reason);
    }
}

// Checks the file read-only with the plan of `openReadOnly`, so that a file which is no profile
// is found out before anything is made beside it or its mode is touched. True when the file
// passed; false when it could not be checked that way (a -wal without its -shm, a lock, a
// journal to roll back), which leaves the check to the writable connection. Throws
// DamagedProfile.
bool ProfileStore::recognise(const std::string& path) {
    try {
        switch (readPlan(path)) {
        case ReadPlan::Immutable:
            tryOpen(path, Mode::ReadOnly, Source{immutableUri(path), true}, nullptr);
            return true;
        case ReadPlan::Shared:
            tryOpen(path, Mode::ReadOnly, Source{path, false}, nullptr);
            return true;
        case ReadPlan::Copy:
            return false;
        }
    } catch (const ProfileError&) {
    }
    return false;
}

std::unique_ptr<ProfileStore> ProfileStore::tryOpen(const std::string& path, Mode mode,
                                                    const Source& source, const Log& log) {
    std::unique_ptr<ProfileStore> store(new ProfileStore(path, mode));
    const bool file = mode == Mode::ReadWrite && path != ":memory:";
    bool recognised = false;
    if (file) {
        store->lockFd_ = claimFile(path);
        recognised = recognise(path);
        // Before SQLite opens it, since its -wal and -shm take the file's permissions.
        if (recognised)
            keepPrivate(store->lockFd_, path);
    }
    // SQLITE_OPEN_URI only for the URI made here: a path is always a plain file name, whatever
    // it looks like.
    int flags =
        mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (source.uri)
        flags |= SQLITE_OPEN_URI;
    const int rc =
        sqlite3_open_v2(source.name.c_str(), &store->db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        fail(store->db_, rc, path, "open it");
    sqlite3_extended_result_codes(store->db_, 1);
    // Closing checkpoints the WAL into the file; not before the file has passed its checks, so
    // a damaged profile is moved aside as it was found.
    sqlite3_db_config(store->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // SQLite removes the -wal file when the last connection closes, even for a file it could
    // not read; keep it until the file has passed its checks, so a damaged profile is moved
    // aside whole.
    int keepWal = 1;
    sqlite3_file_control(store->db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keepWal);
    sqlite3_busy_timeout(store->db_, 250);
    // Everything that reads comes before anything that writes, so a file moved aside is
    // byte for byte what was found.
    store->check();
    if (file && !recognised)
        keepPrivate(store->lockFd_, path);
    std::vector<std::string> notes;
    store->load(notes);
    if (mode == Mode::ReadWrite) {
        store->settle();
        sqlite3_db_config(store->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        // Opening may wait longer (no frame runs yet); a store runs inside a frame.
        sqlite3_busy_timeout(store->db_, kStoreWaitMs);
    }
    if (log)
        for (const std::string& note : notes)
            log(note);
    return store;
}

// Checks the file is a sound profile of ours. Reads only, so a stranger's database or a damaged
// file is left as it was found.
void ProfileStore::check() {
    if (mode_ == Mode::ReadWrite && sqlite3_db_readonly(db_, "main") == 1)
        throw ProfileError("profile " + path_ + " is read-only");
    {
        // Reports "ok", or one line per fault after a "*** in database main ***" heading.
        Query check(db_, "PRAGMA quick_check", path_);
        std::string first;
        int faults = 0;
        while (check.step()) {
            std::string result = check.text(0);
            if (result == "ok" || result.rfind("***", 0) == 0)
                continue;
            if (faults++ == 0)
                first = std::move(result);
        }
        if (faults > 0) {
            std::replace(first.begin(), first.end(), '\n', ' ');
            throw DamagedProfile{
                "damaged: " + first +
                (faults > 1 ? " (and " + std::to_string(faults - 1) + " more faults)" : "")};
        }
    }
    int applicationId = 0;
    {
        Query id(db_, "PRAGMA application_id", path_);
        if (id.step())
            applicationId = sqlite3_column_int(id.get(), 0);
    }
    int tables = 0;
    {
        Query count(db_, "SELECT count(*) FROM sqlite_schema", path_);
        if (count.step())
            tables = sqlite3_column_int(count.get(), 0);
    }
    const bool fresh = tables == 0 && applicationId == 0;
    if (!fresh) {
        if (applicationId != kApplicationId)
            throw DamagedProfile{"not a Garrison profile"};
        std::vector<std::string> columns;
        std::vector<int> primary; // each column's place in the primary key, 0 when not in it
        Query info(db_, "SELECT name, pk FROM pragma_table_info('profile') ORDER BY cid", path_);
        while (info.step()) {
            columns.push_back(info.text(0));
            primary.push_back(sqlite3_column_int(info.get(), 1));
        }
        if (columns != std::vector<std::string>{"key", "value"})
            throw DamagedProfile{"the profile table is missing or has other columns"};
        // Every store is an upsert on the key, which SQLite refuses without this.
        if (primary != std::vector<int>{1, 0})
            throw DamagedProfile{"the profile table's primary key is not its key column"};
    }
    hasTable_ = !fresh; // an empty database reads as an empty profile
}

// Makes the table when the file is new and settles the journal; the file has passed `check`.
void ProfileStore::settle() {
    const bool fresh = !hasTable_; // as `check` found it
    // Small pages: a store rewrites one page into the WAL, and a profile is a few hundred bytes.
    // The page size can only be chosen before the file has content and leaves WAL mode.
    if (fresh)
        exec(db_, "PRAGMA page_size=1024", path_, "create it");
    exec(db_, "PRAGMA journal_mode=WAL", path_, "open it");
    exec(db_, "PRAGMA synchronous=NORMAL", path_, "open it");
    if (fresh) {
        const std::string create =
            "CREATE TABLE profile (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
            "PRAGMA application_id=" +
            std::to_string(kApplicationId);
        exec(db_, create.c_str(), path_, "create it");
    }
    hasTable_ = true;
    int keepWal = 0;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keepWal);

    const char* upsert = "INSERT INTO profile (key, value) VALUES (?1, ?2) "
                         "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
    int rc = sqlite3_prepare_v3(db_, upsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK)
        fail(db_, rc, path_, "prepare it");
    rc = sqlite3_prepare_v3(db_, "DELETE FROM profile WHERE key = ?1", -1,
                            SQLITE_PREPARE_PERSISTENT, &delete_, nullptr);
    if (rc != SQLITE_OK)
        fail(db_, rc, path_, "prepare it");
}

// One odd row (what `UPDATE profile SET coins = coins * 1.5` leaves) costs that key only: it
// reads as absent and every other key keeps its value. The row stays in the file until the
// game stores the key again.
void ProfileStore::load(std::vector<std::string>& notes) {
    if (!hasTable_)
        return;
    Query rows(db_, "SELECT key, value FROM profile", path_);
    while (rows.step()) {
        std::string key = rows.text(0);
        switch (sqlite3_column_type(rows.get(), 1)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 value = sqlite3_column_int64(rows.get(), 1);
            if (value < INT_MIN || value > INT_MAX)
                notes.push_back(oddValueNote(path_, key, std::to_string(value)));
            else
                table_.insert_or_assign(std::move(key), Value(static_cast<int>(value)));
            break;
        }
        case SQLITE_FLOAT: {
            char number[32];
            char* end =
                writeShortest(number, number + sizeof number, sqlite3_column_double(rows.get(), 1));
            notes.push_back(
                oddValueNote(path_, key, "the real number " + std::string(number, end)));
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            table_.insert_or_assign(std::move(key), Value(rows.text(1)));
            break;
        default:
            notes.push_back(oddValueNote(path_, key, "NULL"));
            break;
        }
    }
}

int ProfileStore::getInt(std::string_view key) const {
    const auto it = table_.find(key);
    if (it == table_.end())
        return 0;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : 0;
}

std::string_view ProfileStore::getString(std::string_view key) const {
    const auto it = table_.find(key);
    if (it == table_.end())
        return {};
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? std::string_view(*value) : std::string_view();
}

bool ProfileStore::has(std::string_view key) const {
    return table_.find(key) != table_.end();
}

void ProfileStore::setInt(std::string_view key, int value) {
    store(key, Value(value));
}

void ProfileStore::setString(std::string_view key, std::string_view value) {
    store(key, Value(std::string(value)));
}

// Runs the upsert for one key; SQLITE_DONE, or the code with `reason` set.
int ProfileStore::write(std::string_view key, const Value& value, std::string& reason) {
    int rc = sqlite3_bind_text64(upsert_, 1, bytes(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc == SQLITE_OK) {
        if (const int* number = std::get_if<int>(&value)) {
            rc = sqlite3_bind_int(upsert_, 2, *number);
        } else {
            const std::string& text = std::get<std::string>(value);
            rc = sqlite3_bind_text64(upsert_, 2, bytes(text), text.size(), SQLITE_STATIC,
                                     SQLITE_UTF8);
        }
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE)
        reason = describe(db_, rc);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc;
}

// The file first, then the table: when the write fails, memory still matches the file.
void ProfileStore::store(std::string_view key, const Value& value) {
    if (mode_ == Mode::ReadOnly)
        throw ProfileError("profile " + path_ + " is open for reading only");
    std::string reason;
    const int rc = write(key, value, reason);
    waitForLocks((rc & 0xff) != SQLITE_BUSY);
    if (rc != SQLITE_DONE)
        throw StoreError("profile " + path_ + ": cannot save \"" + std::string(key) +
                         "\": " + reason);
    remember(key, value);
    if (written_)
        written_();
}

// A store refused because another program held the write lock for the whole wait stops the
// next stores from waiting; the first store that gets the lock again restores the wait.
void ProfileStore::waitForLocks(bool wait) {
    if (wait == waitsForLocks_)
        return;
    waitsForLocks_ = wait;
    sqlite3_busy_timeout(db_, wait ? kStoreWaitMs : 0);
}

// What reads return for `key` from now on; the file holds it already.
void ProfileStore::remember(std::string_view key, const Value& value) {
    const auto it = table_.find(key);
    if (it != table_.end())
        it->second = value;
    else
        table_.emplace(std::string(key), value);
}

// One transaction, then the table: a kill or a failed write anywhere before the commit is
// recorded leaves the file as it was (the WAL drops a commit that did not reach it whole), and
// the table is only touched once the file holds every store.
void ProfileStore::commit(const Batch& batch) {
    if (mode_ == Mode::ReadOnly)
        throw ProfileError("profile " + path_ + " is open for reading only");
    if (batch.changes_.empty())
        return;
    std::string reason;
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        reason = describe(db_, rc);
    for (std::size_t i = 0; rc == SQLITE_OK && i < batch.changes_.size(); ++i) {
        const auto& [key, value] = batch.changes_[i];
        rc = write(key, value, reason) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            reason = describe(db_, rc);
    }
    waitForLocks((rc & 0xff) != SQLITE_BUSY);
    if (rc != SQLITE_OK) {
        // SQLite rolls some failures back by itself; whatever is left open is undone here.
        if (sqlite3_get_autocommit(db_) == 0)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        std::string keys;
        for (const auto& change : batch.changes_)
            keys += (keys.empty() ? "\"" : ", \"") + change.first + "\"";
        throw StoreError("profile " + path_ + ": cannot save " + keys + ": " + reason);
    }
    for (const auto& [key, value] : batch.changes_)
        remember(key, value);
    if (written_)
        written_();
}

void ProfileStore::remove(std::string_view key) {
    if (mode_ == Mode::ReadOnly)
        throw ProfileError("profile " + path_ + " is open for reading only");
    const auto it = table_.find(key);
    if (it == table_.end())
        return;
    int rc = sqlite3_bind_text64(delete_, 1, bytes(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(delete_);
    const std::string reason = rc == SQLITE_DONE ? std::string() : describe(db_, rc);
    sqlite3_reset(delete_);
    sqlite3_clear_bindings(delete_);
    if (rc != SQLITE_DONE)
        throw StoreError("profile " + path_ + ": cannot remove \"" + std::string(key) +
                         "\": " + reason);
    table_.erase(it);
    if (written_)
        written_();
}

std::vector<std::pair<std::string, ProfileStore::Value>> ProfileStore::entries() const {
    std::vector<std::pair<std::string, Value>> all(table_.begin(), table_.end());
    std::sort(all.begin(), all.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return all;
}

std::string defaultProfilePath() {
    // XDG asks that a relative XDG_DATA_HOME be ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
        return (fs::path(dataHome) / "garrison" / "profile.db").string();
    std::string home;
    if (const char* env = std::getenv("HOME"); env && env[0] != '\0') {
        home = env;
    } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
        home = user->pw_dir;
    }
    if (home.empty())
        throw ProfileError("cannot find the profile folder: neither XDG_DATA_HOME nor HOME is "
                           "set; name a profile with --profile PATH");
    return (fs::path(home) / ".local" / "share" / "garrison" / "profile.db").string();
}

} // namespace garrison
