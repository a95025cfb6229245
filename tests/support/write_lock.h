#pragma once
// Another program in the middle of a write to the profile, as the sqlite3 shell after
// `BEGIN IMMEDIATE;` or a backup tool is: while it holds the file's write lock, no store of the
// game's can reach the file.
#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace garrison::testing {

class HeldWriteLock {
public:
    explicit HeldWriteLock(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path + ": " + sqlite3_errmsg(db_));
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot lock " + path + ": " + sqlite3_errmsg(db_));
    }
    ~HeldWriteLock() { release(); }
    HeldWriteLock(const HeldWriteLock&) = delete;
    HeldWriteLock& operator=(const HeldWriteLock&) = delete;

    // The other program is done and wrote nothing.
    void release() {
        if (!db_)
            return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

} // namespace garrison::testing
