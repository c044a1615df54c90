/*
 * Puts a layer between SQLite and the system's file access that can refuse work as a full, failing
 * or read-only disk would. While a FaultyDisk exists it is the default VFS: Open wraps each system
 * handle in a File, and the functions in kMethods either refuse with an SQLite error code or pass
 * the call on. The mode is looked up at each call, so a change also reaches files already open,
 * but whether a file belongs to the failing folder is settled when it is opened. Refusals and
 * syncs are counted for the tests.
 */
#include "FaultyDisk.h"

#include <sqlite3.h>

#include <cstring>
#include <string_view>

namespace vb::test {

// The mode and the counters are atomic, so database work on another thread can use them. The
// folder is a plain string: set it while no other thread opens or deletes files.
std::atomic<FaultyDisk::Mode> FaultyDisk::s_mode{FaultyDisk::Mode::Healthy};
std::atomic<int> FaultyDisk::s_refusals{0};
std::atomic<int> FaultyDisk::s_syncs{0};
std::string FaultyDisk::s_folder;

void FaultyDisk::Set(Mode mode, const std::filesystem::path& folder) {
    // With no folder the prefix is empty, and since every name starts with that, the mode applies
    // to all named files.
    s_folder = folder.empty() ? std::string() : (folder / "").string();
    s_mode = mode;
}

namespace {

using Mode = FaultyDisk::Mode;

// SQLite keeps the pointer it is given at registration, so the VFS has to live in static storage.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_faulty;

// Our file handle, with the system's handle right behind it.
struct File {
    // Must stay the first member: SQLite only knows the sqlite3_file, and the functions below cast
    // that pointer to File.
    sqlite3_file base;
    sqlite3_file* real;
    bool faulty;  // under the failing folder
};

// SQLite opens some temporary files without a name; those never count as under the folder.
bool Under(const char* name) {
    return name && std::string_view(name).starts_with(FaultyDisk::s_folder);
}

Mode ModeOf(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->faulty ? FaultyDisk::s_mode.load() : Mode::Healthy;
}

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

// Counts the refusal and returns the code, so that a caller can refuse in one statement.
int Refuse(int rc) {
    ++FaultyDisk::s_refusals;
    return rc;
}

int Close(sqlite3_file* f) {
    return Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
}
int Read(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    return Real(f)->pMethods->xRead(Real(f), buf, amount, offset);
}
// Each failing mode has its own error code, and a refused write never reaches the system's file.
int Write(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
    switch (ModeOf(f)) {
        case Mode::Full:
            return Refuse(SQLITE_FULL);
        case Mode::IoError:
            return Refuse(SQLITE_IOERR_WRITE);
        case Mode::ReadOnly:
            return Refuse(SQLITE_READONLY);
        case Mode::Healthy:
            break;
    }
    return Real(f)->pMethods->xWrite(Real(f), buf, amount, offset);
}
// A full disk still allows this, since cutting a file needs no more space.
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    const Mode mode = ModeOf(f);
    if (mode == Mode::IoError) return Refuse(SQLITE_IOERR_TRUNCATE);
    if (mode == Mode::ReadOnly) return Refuse(SQLITE_READONLY);
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
// Only IoError refuses a sync. The count covers files outside the folder too and leaves out
// refused syncs.
int Sync(sqlite3_file* f, int flags) {
    if (ModeOf(f) == Mode::IoError) return Refuse(SQLITE_IOERR_FSYNC);
    ++FaultyDisk::s_syncs;
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
    return Real(f)->pMethods->xUnfetch(Real(f), offset, p);
}

// Version 3 tells SQLite that the shared memory and Fetch entries exist, so the system's handle
// must offer them as well. The order is fixed by sqlite3_io_methods.
const sqlite3_io_methods kMethods = {3,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     Fetch,
                                     Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    // While this is null SQLite does not call xClose, so it is set only once the system's open has
    // succeeded.
    file->base.pMethods = nullptr;
    // The system's handle uses the bytes right behind File, which szOsFile reserves in the
    // constructor.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->real->pMethods = nullptr;
    file->faulty = Under(name);
    if (file->faulty && FaultyDisk::s_mode.load() == Mode::ReadOnly) {
        int exists = 0;
        g_real->xAccess(g_real, name, SQLITE_ACCESS_EXISTS, &exists);
        if (!exists) return Refuse(SQLITE_CANTOPEN);
        // An existing file can still be read: a request to read, write and create becomes
        // read-only, while a missing file was refused above.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    if (rc == SQLITE_OK) file->base.pMethods = &kMethods;
    return rc;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    if (Under(name) && FaultyDisk::s_mode.load() == Mode::ReadOnly) return Refuse(SQLITE_IOERR_DELETE);
    return g_real->xDelete(g_real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int what, int* out) {
    // The system answers first; only the question whether the file is writable is then overruled,
    // so existence is still reported truthfully.
    const int rc = g_real->xAccess(g_real, name, what, out);
    if (what == SQLITE_ACCESS_READWRITE && Under(name) && FaultyDisk::s_mode.load() == Mode::ReadOnly)
        *out = 0;
    return rc;
}

}  // namespace

FaultyDisk::FaultyDisk() {
    Set(Mode::Healthy);
    s_refusals = 0;
    // Finds the present default, so this has to come before registering ours. With a second
    // FaultyDisk alive, it would find g_faulty and the calls would go round in circles.
    g_real = sqlite3_vfs_find(nullptr);
    // The copy keeps the system's functions for everything not replaced below, such as path names
    // and time.
    g_faulty = *g_real;
    g_faulty.zName = "voxburg-faulty-disk";
    // SQLite allocates this many bytes for each open file: our File plus whatever the system's
    // handle needs.
    g_faulty.szOsFile = static_cast<int>(sizeof(File)) + g_real->szOsFile;
    g_faulty.xOpen = Open;
    g_faulty.xDelete = Delete;
    g_faulty.xAccess = Access;
    // As the default it serves databases opened from now on without a named VFS; those already
    // open keep theirs.
    sqlite3_vfs_register(&g_faulty, /*makeDflt=*/1);
}

FaultyDisk::~FaultyDisk() {
    sqlite3_vfs_unregister(&g_faulty);
    sqlite3_vfs_register(g_real, /*makeDflt=*/1);
    // A file still open through our handle is passed straight on to the system from here.
    s_mode = Mode::Healthy;
}

}  // namespace vb::test
