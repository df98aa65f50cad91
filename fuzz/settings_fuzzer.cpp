// The settings store opened on a damaged file. The first byte picks what the
// rest is: (0) the whole store file; (1) a patch of a good store holding a
// few keys; (2) a patch of the write-ahead log of a store killed with
// commits still in its log. A patch is an optional cut (a first byte from
// 'a' to 'p' keeps (b - 'a')/16 of the file) then 3-byte edits (offset high,
// offset low, new byte), offsets taken modulo the file size; so the seeds in
// fuzz/corpus/settings/ are plain text.
//
// Whatever the damage, the store opens, every read answers, and what is set
// afterwards reads back, also after a reopen; a store that was replaced was
// reported and kept aside.
//
// The store's files are kept in memory (MemoryFiles), which runs several
// times faster than on disk; TELLARUNE_FUZZ_SETTINGS_ON_DISK=1 runs the same
// inputs on the disk's own file system instead (in the scratch folder).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/runtime/log.h"
#include "engine/services/settings.h"
#include "fuzz_support.h"
#include "memory_files.h"

namespace {

namespace fs = std::filesystem;
using engine::Settings;

// The store's files, in memory or on disk.
class Files {
 public:
  Files() : onDisk_(std::getenv("TELLARUNE_FUZZ_SETTINGS_ON_DISK") != nullptr) {
    if (!onDisk_) Settings::getInstance()->setStoreFiles(&memory_);
  }
  void write(const std::string& path, std::string bytes) {
    if (onDisk_) {
      fuzz::writeFile(path, bytes);
    } else {
      memory_.write(path, std::move(bytes));
    }
  }
  std::string read(const std::string& path) const {
    if (onDisk_) {
      std::ostringstream out;
      out << std::ifstream(path, std::ios::binary).rdbuf();
      return out.str();
    }
    const fuzz::MemoryFiles::Content content = memory_.find(path);
    return content ? *content : std::string();
  }
  // Empties the folder of the inputs (in memory: everything).
  void clear(const std::string& folder) {
    if (onDisk_) {
      fuzz::removeFolderContents(folder);
    } else {
      memory_.clear();
    }
  }
  std::vector<std::string> names(const std::string& folder) const {
    std::vector<std::string> list;
    if (!onDisk_) {
      for (const std::string& name : memory_.names()) {
        if (name.rfind(folder, 0) == 0) list.push_back(name.substr(folder.size()));
      }
      return list;
    }
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      list.push_back(entry.path().filename().string());
    }
    return list;
  }

 private:
  bool onDisk_;
  fuzz::MemoryFiles memory_;
};

Files& files() {
  static Files* theFiles = new Files();  // never destroyed: the store may still use it at exit
  return *theFiles;
}

struct Templates {
  std::string clean;      // a checkpointed store
  std::string killed;     // the store file of a process killed after more commits...
  std::string killedWal;  // ...and its write-ahead log, holding those commits
  std::string dir;        // where each input is opened, with a trailing '/'
};

void writeKeys(Settings* s, int base) {
  for (int i = 0; i < 6; ++i) {
    s->setIntegerForKey("BestScore" + std::to_string(i), base + i * 100);
    s->setFloatForKey("Factor" + std::to_string(i), 0.5f * static_cast<float>(base + i));
    s->setStringForKey("Name" + std::to_string(i),
                       std::string(20 + i * 30, static_cast<char>('a' + i)));
  }
}

int gMessages = 0;

const Templates& templates() {
  static const Templates t = [] {
    fuzz::installHeadlessEngine();
    engine::setLogSink([](engine::LogPriority, const std::string& tag, const std::string& message) {
      ++gMessages;
      if (fuzz::verbose())
        std::fprintf(stderr, "[%d] %s: %s\n", gMessages, tag.c_str(), message.c_str());
    });
    Templates made;
    files();
    Settings* s = Settings::getInstance();
    const std::string clean = fuzz::scratchSubdir("settings-clean");
    s->setDataDirectory(clean);
    writeKeys(s, 1000);
    s->close();
    made.clean = files().read(s->getStorePath());

    const std::string killed = fuzz::scratchSubdir("settings-killed");
    s->setDataDirectory(killed);
    writeKeys(s, 2000);
    s->flush();
    writeKeys(s, 3000);  // only in the log
    made.killed = files().read(s->getStorePath());
    made.killedWal = files().read(s->getStorePath() + "-wal");
    s->close();
    made.dir = fuzz::scratchSubdir("settings");
    if (made.clean.empty() || made.killed.empty() || made.killedWal.empty())
      fuzz::fail("no templates");
    return made;
  }();
  return t;
}

std::string patched(std::string file, const uint8_t* data, size_t size) {
  if (file.empty()) return file;
  size_t at = 0;
  if (size > 0 && data[0] >= 'a' && data[0] <= 'p') {
    file.resize(file.size() * (data[0] - 'a') / 16);
    at = 1;
    if (file.empty()) return file;
  }
  for (; at + 3 <= size; at += 3) {
    const size_t offset = ((size_t{data[at]} << 8) | data[at + 1]) % file.size();
    file[offset] = static_cast<char>(data[at + 2]);
  }
  return file;
}

void checkReadsBack(Settings* s, const char* when) {
  if (s->getIntegerForKey("Fuzz.Integer") != -123456)
    fuzz::fail(std::string("integer lost ") + when);
  if (s->getFloatForKey("Fuzz.Float") != 2.5f) fuzz::fail(std::string("float lost ") + when);
  if (s->getStringForKey("Fuzz.String") != "kept") fuzz::fail(std::string("string lost ") + when);
  if (s->getIntegerForKey("BestScore0") != 77)
    fuzz::fail(std::string("overwritten key lost ") + when);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Templates& t = templates();
  Settings* s = Settings::getInstance();
  s->close();
  files().clear(t.dir);
  const std::string store = t.dir + "settings.sqlite";
  const int mode = size == 0 ? 0 : data[0] % 3;
  const uint8_t* rest = size == 0 ? data : data + 1;
  const size_t restSize = size == 0 ? 0 : size - 1;
  if (mode == 0) {
    files().write(store, std::string(reinterpret_cast<const char*>(rest), restSize));
  } else if (mode == 1) {
    files().write(store, patched(t.clean, rest, restSize));
  } else {
    files().write(store, t.killed);
    files().write(store + "-wal", patched(t.killedWal, rest, restSize));
  }

  if (fuzz::verbose()) {  // for a look with the sqlite3 shell
    const std::string look = fuzz::scratchDir() + "/../tellarune-fuzz-settings-input/";
    std::error_code ec;
    fs::create_directories(look, ec);
    for (const std::string& name : files().names(t.dir)) {
      fuzz::writeFile(look + name, files().read(t.dir + name));
    }
  }
  gMessages = 0;
  const std::string folder = t.dir.substr(0, t.dir.size() - 1);
  s->setDataDirectory(folder);
  for (int i = 0; i < 6; ++i) {
    (void)s->getIntegerForKey("BestScore" + std::to_string(i));
    (void)s->getFloatForKey("Factor" + std::to_string(i));
    (void)s->getStringForKey("Name" + std::to_string(i));
  }
  s->setIntegerForKey("Fuzz.Integer", -123456);
  s->setFloatForKey("Fuzz.Float", 2.5f);
  s->setStringForKey("Fuzz.String", "kept");
  s->setIntegerForKey("BestScore0", 77);
  checkReadsBack(s, "at once");
  s->close();
  s->setDataDirectory(folder);
  checkReadsBack(s, "after a reopen");
  s->close();

  bool aside = false;
  for (const std::string& name : files().names(t.dir)) {
    aside = aside || name.rfind("settings.sqlite.broken-", 0) == 0;
  }
  if (aside && gMessages == 0) fuzz::fail("a store replaced without a message");
  return 0;
}
