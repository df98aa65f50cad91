/*
 * Puts a layer between SQLite and the file system that was its default, turning some calls into
 * SQLITE_FULL or read-only opens. The constructor registers the layer; faultyOpen then prepares a
 * record for each file and gives SQLite the method table through which later calls on that file
 * reach the real one. The full flag is read at each call, so it also affects files already open,
 * while the read-only flag counts only at the moment of opening. Open files point back to the
 * disk, so they must be closed before it is destroyed.
 */
#include "faulty_disk.h"

#include <cstddef>

namespace engine::testing {

namespace {

// Our file, with the real one's state right after it.
struct FaultyFile {
  // Must stay the first member: SQLite knows the file only as a sqlite3_file pointer, and of()
  // casts that pointer back.
  sqlite3_file base;
  FaultyDisk* disk;
  // One whole FaultyFile further on, so with 8-byte pointers the real file starts at byte 16. The
  // constructor reserves that room through szOsFile.
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

FaultyFile* of(sqlite3_file* file) {
  return reinterpret_cast<FaultyFile*>(file);
}

// Looked up in the file on each call, since the real file system may give different files
// different tables.
const sqlite3_io_methods* realMethods(sqlite3_file* file) {
  return of(file)->real()->pMethods;
}

int faultyClose(sqlite3_file* file) {
  return realMethods(file)->xClose(of(file)->real());
}
int faultyRead(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
  return realMethods(file)->xRead(of(file)->real(), data, amount, offset);
}
int faultyWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  // The whole write is refused before the real file is touched, even where it would only overwrite
  // existing bytes.
  if (of(file)->disk->full()) return SQLITE_FULL;
  return realMethods(file)->xWrite(of(file)->real(), data, amount, offset);
}
int faultyTruncate(sqlite3_file* file, sqlite3_int64 size) {
  sqlite3_int64 now = 0;
  realMethods(file)->xFileSize(of(file)->real(), &now);
  // Only growth needs room. On a full disk, cutting 4096 bytes to 1024 goes through, while
  // extending them to 8192 fails.
  if (of(file)->disk->full() && size > now) return SQLITE_FULL;
  return realMethods(file)->xTruncate(of(file)->real(), size);
}
int faultySync(sqlite3_file* file, int flags) {
  return realMethods(file)->xSync(of(file)->real(), flags);
}
int faultyFileSize(sqlite3_file* file, sqlite3_int64* size) {
  return realMethods(file)->xFileSize(of(file)->real(), size);
}
int faultyLock(sqlite3_file* file, int level) {
  return realMethods(file)->xLock(of(file)->real(), level);
}
int faultyUnlock(sqlite3_file* file, int level) {
  return realMethods(file)->xUnlock(of(file)->real(), level);
}
int faultyCheckReservedLock(sqlite3_file* file, int* out) {
  return realMethods(file)->xCheckReservedLock(of(file)->real(), out);
}
int faultyFileControl(sqlite3_file* file, int op, void* arg) {
  // Growing a file ahead of its writes is a write too.
  if (op == SQLITE_FCNTL_SIZE_HINT && of(file)->disk->full()) return SQLITE_FULL;
  return realMethods(file)->xFileControl(of(file)->real(), op, arg);
}
int faultySectorSize(sqlite3_file* file) {
  return realMethods(file)->xSectorSize(of(file)->real());
}
int faultyDeviceCharacteristics(sqlite3_file* file) {
  return realMethods(file)->xDeviceCharacteristics(of(file)->real());
}
// With extend at 0 the call is forwarded even on a full disk.
int faultyShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
  // The log's index is a file too: making or growing it needs room.
  if (of(file)->disk->full() && extend) return SQLITE_FULL;
  return realMethods(file)->xShmMap(of(file)->real(), page, size, extend, out);
}
int faultyShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return realMethods(file)->xShmLock(of(file)->real(), offset, n, flags);
}
void faultyShmBarrier(sqlite3_file* file) {
  realMethods(file)->xShmBarrier(of(file)->real());
}
int faultyShmUnmap(sqlite3_file* file, int deleteFlag) {
  return realMethods(file)->xShmUnmap(of(file)->real(), deleteFlag);
}
int faultyFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
  return realMethods(file)->xFetch(of(file)->real(), offset, amount, out);
}
int faultyUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
  return realMethods(file)->xUnfetch(of(file)->real(), offset, page);
}

// The entries are positional and must keep the order of sqlite3_io_methods. Version 3 tells SQLite
// that the table reaches as far as xFetch and xUnfetch.
const sqlite3_io_methods kFaultyMethods = {
    3,
    faultyClose,
    faultyRead,
    faultyWrite,
    faultyTruncate,
    faultySync,
    faultyFileSize,
    faultyLock,
    faultyUnlock,
    faultyCheckReservedLock,
    faultyFileControl,
    faultySectorSize,
    faultyDeviceCharacteristics,
    faultyShmMap,
    faultyShmLock,
    faultyShmBarrier,
    faultyShmUnmap,
    faultyFetch,
    faultyUnfetch,
};

int faultyOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* disk = static_cast<FaultyDisk*>(vfs->pAppData);
  FaultyFile* faulty = of(file);
  // SQLite closes a file after a failed open only if its methods are set, so this stays null until
  // the real open has set its own.
  faulty->base.pMethods = nullptr;
  faulty->disk = disk;
  // Only the main database is affected; journals and logs keep the flags they were asked for.
  if (disk->readOnly() && (flags & SQLITE_OPEN_MAIN_DB)) {
    // The create flag has to go too, as SQLite allows it only together with read-write.
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  }
  sqlite3_vfs* real = disk->real();
  // The real file system gets itself as first argument, not our vfs, whose pAppData means
  // something else. It also fills outFlags, which is how SQLite learns of a read-only open.
  const int rc = real->xOpen(real, name, faulty->real(), flags, outFlags);
  // The real file's methods are set even when opening fails, so that its
  // close is forwarded.
  if (faulty->real()->pMethods) faulty->base.pMethods = &kFaultyMethods;
  return rc;
}

// Forwarded whatever the flags say, so files can be deleted on a full disk.
int faultyDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
  sqlite3_vfs* real = static_cast<FaultyDisk*>(vfs->pAppData)->real();
  return real->xDelete(real, name, syncDir);
}
int faultyAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  sqlite3_vfs* real = static_cast<FaultyDisk*>(vfs->pAppData)->real();
  return real->xAccess(real, name, flags, out);
}
int faultyFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  sqlite3_vfs* real = static_cast<FaultyDisk*>(vfs->pAppData)->real();
  return real->xFullPathname(real, name, size, out);
}
int faultyRandomness(sqlite3_vfs* vfs, int size, char* out) {
  sqlite3_vfs* real = static_cast<FaultyDisk*>(vfs->pAppData)->real();
  return real->xRandomness(real, size, out);
}
int faultySleep(sqlite3_vfs* vfs, int microseconds) {
  sqlite3_vfs* real = static_cast<FaultyDisk*>(vfs->pAppData)->real();
  return real->xSleep(real, microseconds);
}
int faultyCurrentTime(sqlite3_vfs* vfs, double* out) {
  sqlite3_vfs* real = static_cast<FaultyDisk*>(vfs->pAppData)->real();
  return real->xCurrentTime(real, out);
}
int faultyGetLastError(sqlite3_vfs* vfs, int size, char* out) {
  sqlite3_vfs* real = static_cast<FaultyDisk*>(vfs->pAppData)->real();
  return real->xGetLastError(real, size, out);
}
int faultyCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
  sqlite3_vfs* real = static_cast<FaultyDisk*>(vfs->pAppData)->real();
  return real->xCurrentTimeInt64(real, out);
}

}  // namespace

// The default is looked up before our own vfs is registered; afterwards the search would find this
// object and calls would forward to themselves.
FaultyDisk::FaultyDisk() : real_(sqlite3_vfs_find(nullptr)) {
  vfs_.iVersion = 2;
  // SQLite allocates this many bytes for each file, enough for our record and the real state
  // behind it.
  vfs_.szOsFile = static_cast<int>(sizeof(FaultyFile)) + real_->szOsFile;
  vfs_.mxPathname = real_->mxPathname;
  vfs_.zName = "tellarune-faulty-disk";
  // The way back from a C callback to this object, which therefore must not move while registered.
  vfs_.pAppData = this;
  vfs_.xOpen = faultyOpen;
  vfs_.xDelete = faultyDelete;
  vfs_.xAccess = faultyAccess;
  vfs_.xFullPathname = faultyFullPathname;
  vfs_.xRandomness = faultyRandomness;
  vfs_.xSleep = faultySleep;
  vfs_.xCurrentTime = faultyCurrentTime;
  vfs_.xGetLastError = faultyGetLastError;
  vfs_.xCurrentTimeInt64 = faultyCurrentTimeInt64;
  // The 1 makes it the default, so databases opened without naming a vfs come here.
  sqlite3_vfs_register(&vfs_, 1);
}

FaultyDisk::~FaultyDisk() {
  // Ours goes first, then the real one is registered again to make it the default, rather than
  // leaving that choice to SQLite.
  sqlite3_vfs_unregister(&vfs_);
  sqlite3_vfs_register(real_, 1);
}

}  // namespace engine::testing
