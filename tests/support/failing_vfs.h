#pragma once
// A SQLite VFS for tests that hunt for half-done writes: it passes everything to the real VFS
// and counts the steps that change a file (write, truncate, sync). Armed with `failAt(n, how)`,
// step n either fails with an I/O error or a full disk, or kills the process (after writing the
// first half of the buffer, as a crash mid-write would). Installed as the default VFS, so every
// connection opened afterwards goes through it; until armed it only counts.
#include <sqlite3.h>

#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace garrison::testing {

class FailingVfs {
public:
    enum class How { IoError, DiskFull, Kill };
    // The exit status of a process killed at the armed step.
    static constexpr int kKilledStatus = 77;

    // Registers the VFS once per process as the default.
    static void install() {
        static bool done = [] {
            sqlite3_initialize();
            State& s = state();
            s.real = sqlite3_vfs_find(nullptr);
            if (!s.real)
                throw std::runtime_error("no default SQLite VFS");
            s.vfs = *s.real;
            s.vfs.zName = "garrison-failing";
            s.vfs.szOsFile = static_cast<int>(sizeof(File)) + s.real->szOsFile;
            s.vfs.xOpen = &openFile;
            s.vfs.pNext = nullptr;
            if (sqlite3_vfs_register(&s.vfs, 1) != SQLITE_OK)
                throw std::runtime_error("cannot register the failing VFS");
            return true;
        }();
        (void)done;
    }

    // From now on, the nth changing step (1 = the next one) does `how`; the others pass.
    static void failAt(long n, How how) {
        state().countdown = n;
        state().how = how;
        state().steps = 0;
        state().fired = false;
    }
    // Counts from now on without failing.
    static void count() { failAt(0, How::IoError); }
    // Changing steps since the last failAt or count.
    static long steps() { return state().steps; }
    // Whether the armed step has been reached.
    static bool fired() { return state().fired; }
    static void disarm() {
        state().countdown = 0;
        state().fired = false;
    }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real; // lives right after this struct
    };
    struct State {
        sqlite3_vfs vfs{};
        sqlite3_vfs* real = nullptr;
        long countdown = 0;
        long steps = 0;
        How how = How::IoError;
        bool fired = false;
    };
    static State& state() {
        static State s;
        return s;
    }

    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    // SQLITE_OK when the step may go ahead; otherwise the error to return. Kills here.
    static int step(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        State& s = state();
        ++s.steps;
        if (s.countdown <= 0 || s.steps != s.countdown)
            return SQLITE_OK;
        s.fired = true;
        switch (s.how) {
        case How::Kill:
            if (data && amount > 1)
                real(f)->pMethods->xWrite(real(f), data, amount / 2, offset);
            ::_exit(kKilledStatus);
        case How::DiskFull:
            return SQLITE_FULL;
        case How::IoError:
            break;
        }
        return data ? SQLITE_IOERR_WRITE : SQLITE_IOERR_FSYNC;
    }

    static int close(sqlite3_file* f) {
        const int rc = real(f)->pMethods->xClose(real(f));
        f->pMethods = nullptr;
        return rc;
    }
    static int read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
        return real(f)->pMethods->xRead(real(f), out, amount, offset);
    }
    static int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        if (const int rc = step(f, data, amount, offset); rc != SQLITE_OK)
            return rc;
        return real(f)->pMethods->xWrite(real(f), data, amount, offset);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (const int rc = step(f, nullptr, 0, 0); rc != SQLITE_OK)
            return rc == SQLITE_IOERR_FSYNC ? SQLITE_IOERR_TRUNCATE : rc;
        return real(f)->pMethods->xTruncate(real(f), size);
    }
    static int sync(sqlite3_file* f, int flags) {
        if (const int rc = step(f, nullptr, 0, 0); rc != SQLITE_OK)
            return rc;
        return real(f)->pMethods->xSync(real(f), flags);
    }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) {
        return real(f)->pMethods->xFileSize(real(f), size);
    }
    static int lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
    static int unlock(sqlite3_file* f, int level) {
        return real(f)->pMethods->xUnlock(real(f), level);
    }
    static int checkReservedLock(sqlite3_file* f, int* out) {
        return real(f)->pMethods->xCheckReservedLock(real(f), out);
    }
    static int fileControl(sqlite3_file* f, int op, void* arg) {
        return real(f)->pMethods->xFileControl(real(f), op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
    static int deviceCharacteristics(sqlite3_file* f) {
        return real(f)->pMethods->xDeviceCharacteristics(real(f));
    }
    static int shmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    }
    static void shmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
    static int shmUnmap(sqlite3_file* f, int deleteFlag) {
        return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
    }

    static int openFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags,
                        int* outFlags) {
        static const sqlite3_io_methods methods = {
            2, // no memory-mapped I/O: every page change goes through write
            &close,
            &read,
            &write,
            &truncate,
            &sync,
            &fileSize,
            &lock,
            &unlock,
            &checkReservedLock,
            &fileControl,
            &sectorSize,
            &deviceCharacteristics,
            &shmMap,
            &shmLock,
            &shmBarrier,
            &shmUnmap,
            nullptr,
            nullptr,
        };
        File* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        std::memset(file->real, 0, static_cast<std::size_t>(state().real->szOsFile));
        const int rc = state().real->xOpen(state().real, name, file->real, flags, outFlags);
        // SQLite calls xClose only on a file whose methods are set.
        f->pMethods = rc == SQLITE_OK && file->real->pMethods ? &methods : nullptr;
        return rc;
    }
};

} // namespace garrison::testing
