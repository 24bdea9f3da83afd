// SQLite's own file system behind a thin layer, made the default one when a test program starts,
// so that every store the test opens can be made to fail or be paused in the middle of a save.
#include "store_faults.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>

namespace eng {
namespace {

std::atomic<int> failuresLeft{0};
std::atomic<int> failureCode{SQLITE_FULL};
std::mutex hookMutex;
std::function<void()> writeHook;

sqlite3_vfs* base = nullptr; // the default file system
sqlite3_vfs layer;

// Our file wraps the base file, which lives right behind it in the same allocation.
struct LayerFile {
    sqlite3_file self;
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<LayerFile*>(f)->real; }

int layerWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(hookMutex);
        hook = writeHook;
    }
    if (hook) hook();
    for (int left = failuresLeft.load(); left > 0;) {
        if (failuresLeft.compare_exchange_weak(left, left - 1)) return failureCode.load();
    }
    return real(f)->pMethods->xWrite(real(f), data, amount, offset);
}

int layerClose(sqlite3_file* f) {
    int rc = real(f)->pMethods->xClose(real(f));
    f->pMethods = nullptr;
    return rc;
}
int layerRead(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
    return real(f)->pMethods->xRead(real(f), data, amount, offset);
}
int layerTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int layerSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int layerFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int layerLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int layerUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int layerCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int layerFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int layerSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int layerDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int layerShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int layerShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void layerShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int layerShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
int layerFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int layerUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return real(f)->pMethods->xUnfetch(real(f), offset, page);
}

// One table of methods per version, so that the layer offers exactly what the base file offers.
sqlite3_io_methods methodsOfVersion(int version) {
    return sqlite3_io_methods{version, layerClose, layerRead, layerWrite, layerTruncate, layerSync,
                              layerFileSize, layerLock, layerUnlock, layerCheckReservedLock, layerFileControl,
                              layerSectorSize, layerDeviceCharacteristics, layerShmMap, layerShmLock,
                              layerShmBarrier, layerShmUnmap, layerFetch, layerUnfetch};
}
const sqlite3_io_methods methods[3] = {methodsOfVersion(1), methodsOfVersion(2), methodsOfVersion(3)};

int layerOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<LayerFile*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->real->pMethods = nullptr;
    int rc = base->xOpen(base, name, file->real, flags, outFlags);
    // SQLite closes a file whose methods are set even when the open failed.
    const sqlite3_io_methods* rm = file->real->pMethods;
    f->pMethods = rm ? &methods[(rm->iVersion < 1 ? 1 : rm->iVersion > 3 ? 3 : rm->iVersion) - 1] : nullptr;
    return rc;
}

void registerLayer() {
    base = sqlite3_vfs_find(nullptr);
    layer = *base; // every call but open goes straight to the base file system
    layer.pNext = nullptr;
    layer.zName = "store-faults";
    layer.szOsFile = static_cast<int>(sizeof(LayerFile)) + base->szOsFile;
    layer.xOpen = layerOpen;
    sqlite3_vfs_register(&layer, 1);
}

// Before main: stores opened at any time go through the layer.
const bool registered = (registerLayer(), true);

} // namespace

void failStoreWrites(int count, StoreFault kind) {
    failureCode = kind == StoreFault::DiskFull ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    failuresLeft = count < 0 ? 0 : count;
}

void setStoreWriteHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(hookMutex);
    writeHook = std::move(hook);
}

} // namespace eng
