/*
 * Implements a SQLite file system whose named files are strings in a map. The constructor
 * registers a table of callbacks that lead back to the object through pAppData; memoryOpen() finds
 * or creates the string for a path and binds it to SQLite's handle, on which the file callbacks
 * work until memoryClose(). The store's own calls, such as rename(), use the same map. Map and
 * handles share ownership of a string, so a removed file lives on until its last handle closes.
 */
#include "memory_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace fuzz {

namespace {

// SQLite allocates szOsFile bytes and passes them around as sqlite3_file*, so base must stay the
// first member for the cast in of() to hold.
struct MemoryFile {
  sqlite3_file base;
  MemoryFiles* files;
  MemoryFiles::Content content;
  std::string* name;  // the path it was opened as (for its shared memory); may be null
};

MemoryFile* of(sqlite3_file* file) {
  return reinterpret_cast<MemoryFile*>(file);
}

int memoryClose(sqlite3_file* file) {
  MemoryFile* memory = of(file);
  // SQLite supplies and frees the handle as raw memory, so the shared pointer that memoryOpen()
  // constructed in place has to be destroyed by hand.
  memory->content.~shared_ptr();
  delete memory->name;
  return SQLITE_OK;
}

// SQLite requires the unread rest of the buffer to be zeroed on a short read: 16 bytes at offset
// 92 of a 100-byte file copy 8 and zero 8.
int memoryRead(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
  const std::string& bytes = *of(file)->content;
  const size_t start = static_cast<size_t>(offset);
  const size_t available =
      start < bytes.size() ? std::min(bytes.size() - start, size_t(amount)) : 0;
  if (available > 0) std::memcpy(data, bytes.data() + start, available);
  if (available == static_cast<size_t>(amount)) return SQLITE_OK;
  std::memset(static_cast<char*>(data) + available, 0, static_cast<size_t>(amount) - available);
  return SQLITE_IOERR_SHORT_READ;
}

int memoryWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  std::string& bytes = *of(file)->content;
  const size_t end = static_cast<size_t>(offset) + static_cast<size_t>(amount);
  // Growing fills any gap with zeros: 10 bytes written at offset 4096 of an empty file make it
  // 4106 long.
  if (bytes.size() < end) bytes.resize(end);
  std::memcpy(bytes.data() + offset, data, static_cast<size_t>(amount));
  return SQLITE_OK;
}

int memoryTruncate(sqlite3_file* file, sqlite3_int64 size) {
  std::string& bytes = *of(file)->content;
  if (bytes.size() > static_cast<size_t>(size)) bytes.resize(static_cast<size_t>(size));
  return SQLITE_OK;
}

int memorySync(sqlite3_file*, int) {
  return SQLITE_OK;
}

int memoryFileSize(sqlite3_file* file, sqlite3_int64* size) {
  *size = static_cast<sqlite3_int64>(of(file)->content->size());
  return SQLITE_OK;
}

int memoryLock(sqlite3_file*, int) {
  return SQLITE_OK;
}

int memoryCheckReservedLock(sqlite3_file*, int* out) {
  *out = 0;
  return SQLITE_OK;
}

int memoryFileControl(sqlite3_file*, int, void*) {
  return SQLITE_NOTFOUND;
}

int memorySectorSize(sqlite3_file*) {
  return 4096;
}

int memoryDeviceCharacteristics(sqlite3_file*) {
  return 0;
}

int memoryShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  MemoryFile* memory = of(file);
  *out = nullptr;
  if (!memory->name) return SQLITE_IOERR_SHMMAP;
  auto& regions = memory->files->sharedMemory(*memory->name);
  // Regions count from 0, so asking for region 2 of an empty list adds three. Each is its own
  // allocation, so pointers handed out earlier stay valid when the vector grows.
  while (static_cast<int>(regions.size()) <= region) {
    if (!extend) return SQLITE_OK;
    regions.push_back(std::make_unique<char[]>(static_cast<size_t>(size)));
    std::memset(regions.back().get(), 0, static_cast<size_t>(size));
  }
  *out = regions[static_cast<size_t>(region)].get();
  return SQLITE_OK;
}

int memoryShmLock(sqlite3_file*, int, int, int) {
  return SQLITE_OK;
}

void memoryShmBarrier(sqlite3_file*) {}

int memoryShmUnmap(sqlite3_file* file, int) {
  MemoryFile* memory = of(file);
  // The regions go whatever the delete flag says, which relies on no other connection having them
  // mapped.
  if (memory->name) memory->files->dropSharedMemory(*memory->name);
  return SQLITE_OK;
}

// Version 2 adds the shared-memory callbacks that write-ahead logging uses; the two null entries
// belong to version 3. memoryLock stands twice, for locking and unlocking.
const sqlite3_io_methods kMemoryMethods = {
    2,
    memoryClose,
    memoryRead,
    memoryWrite,
    memoryTruncate,
    memorySync,
    memoryFileSize,
    memoryLock,
    memoryLock,
    memoryCheckReservedLock,
    memoryFileControl,
    memorySectorSize,
    memoryDeviceCharacteristics,
    memoryShmMap,
    memoryShmLock,
    memoryShmBarrier,
    memoryShmUnmap,
    nullptr,
    nullptr,
};

MemoryFiles* filesOf(sqlite3_vfs* vfs) {
  return static_cast<MemoryFiles*>(vfs->pAppData);
}

int memoryOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  MemoryFiles* files = filesOf(vfs);
  MemoryFile* memory = of(file);
  // SQLite calls xClose only when pMethods is set, so it stays null until the handle is complete,
  // and a refused open is never closed.
  memory->base.pMethods = nullptr;
  MemoryFiles::Content content;
  if (!name) {
    content = std::make_shared<std::string>();  // a temporary file of SQLite's own
  } else {
    content = files->find(name);
    if (!content && !(flags & SQLITE_OPEN_CREATE)) return SQLITE_CANTOPEN;
    if (!content) content = files->create(name);
  }
  new (&memory->content) MemoryFiles::Content(std::move(content));
  memory->files = files;
  memory->name = name ? new std::string(name) : nullptr;
  memory->base.pMethods = &kMemoryMethods;
  if (outFlags) *outFlags = flags;
  return SQLITE_OK;
}

int memoryDelete(sqlite3_vfs* vfs, const char* name, int) {
  filesOf(vfs)->remove(name);
  return SQLITE_OK;
}

int memoryAccess(sqlite3_vfs* vfs, const char* name, int, int* out) {
  *out = filesOf(vfs)->exists(name) ? 1 : 0;
  return SQLITE_OK;
}

// Paths pass through unchanged, so the names SQLite uses match the map keys of the store's own
// calls.
int memoryFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  std::snprintf(out, static_cast<size_t>(size), "%s", name);
  return SQLITE_OK;
}

sqlite3_vfs* realVfs() {
  return sqlite3_vfs_find("unix");
}

int memoryRandomness(sqlite3_vfs*, int size, char* out) {
  return realVfs()->xRandomness(realVfs(), size, out);
}
int memorySleep(sqlite3_vfs*, int microseconds) {
  return realVfs()->xSleep(realVfs(), microseconds);
}
int memoryCurrentTime(sqlite3_vfs*, double* out) {
  return realVfs()->xCurrentTime(realVfs(), out);
}
int memoryGetLastError(sqlite3_vfs*, int, char*) {
  return 0;
}

}  // namespace

MemoryFiles::MemoryFiles() {
  vfs_.iVersion = 1;
  vfs_.szOsFile = static_cast<int>(sizeof(MemoryFile));
  vfs_.mxPathname = 1024;
  vfs_.zName = sqliteVfs();
  vfs_.pAppData = this;
  vfs_.xOpen = memoryOpen;
  vfs_.xDelete = memoryDelete;
  vfs_.xAccess = memoryAccess;
  vfs_.xFullPathname = memoryFullPathname;
  vfs_.xRandomness = memoryRandomness;
  vfs_.xSleep = memorySleep;
  vfs_.xCurrentTime = memoryCurrentTime;
  vfs_.xGetLastError = memoryGetLastError;
  // The 0 keeps this from becoming the default file system, so a connection must ask for it by
  // name. SQLite keeps the pointer to vfs_, so the object must not move while registered.
  sqlite3_vfs_register(&vfs_, 0);
}

MemoryFiles::~MemoryFiles() {
  sqlite3_vfs_unregister(&vfs_);
}

std::error_code MemoryFiles::rename(const std::string& from, const std::string& to) {
  const auto it = files_.find(from);
  if (it == files_.end()) return std::make_error_code(std::errc::no_such_file_or_directory);
  // Taking a share before the erase keeps the bytes alive, also when both names are equal. A file
  // already under the new name is replaced.
  Content content = it->second;
  files_.erase(it);
  files_[to] = std::move(content);
  return {};
}

bool MemoryFiles::isEmptyFile(const std::string& path) {
  const Content content = find(path);
  return content && content->empty();
}

std::string MemoryFiles::readStart(const std::string& path, size_t size) {
  const Content content = find(path);
  return content ? content->substr(0, size) : std::string();
}

void MemoryFiles::write(const std::string& path, std::string bytes) {
  files_[path] = std::make_shared<std::string>(std::move(bytes));
}

std::vector<std::string> MemoryFiles::names() const {
  std::vector<std::string> list;
  for (const auto& [name, content] : files_) list.push_back(name);
  return list;
}

MemoryFiles::Content MemoryFiles::find(const std::string& path) const {
  const auto it = files_.find(path);
  return it == files_.end() ? nullptr : it->second;
}

// Replaces an entry of the same name with an empty file, so memoryOpen() calls it only after
// find() returned null.
MemoryFiles::Content MemoryFiles::create(const std::string& path) {
  Content content = std::make_shared<std::string>();
  files_[path] = content;
  return content;
}

}  // namespace fuzz
