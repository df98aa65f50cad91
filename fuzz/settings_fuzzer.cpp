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

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/runtime/log.h"
#include "engine/services/settings.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using engine::Settings;

struct Templates {
  std::string clean;      // a checkpointed store
  std::string killed;     // the store file of a process killed after more commits...
  std::string killedWal;  // ...and its write-ahead log, holding those commits
  std::string dir;        // where each input is opened, with a trailing '/'
};

std::string readAll(const std::string& path) {
  std::ostringstream out;
  out << std::ifstream(path, std::ios::binary).rdbuf();
  return out.str();
}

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
    Settings* s = Settings::getInstance();
    const std::string clean = fuzz::scratchSubdir("settings-clean");
    s->setDataDirectory(clean);
    writeKeys(s, 1000);
    s->close();
    made.clean = readAll(s->getStorePath());

    const std::string killed = fuzz::scratchSubdir("settings-killed");
    s->setDataDirectory(killed);
    writeKeys(s, 2000);
    s->flush();
    writeKeys(s, 3000);  // only in the log
    made.killed = readAll(s->getStorePath());
    made.killedWal = readAll(s->getStorePath() + "-wal");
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
  fuzz::removeFolderContents(t.dir);
  const std::string store = t.dir + "settings.sqlite";
  const int mode = size == 0 ? 0 : data[0] % 3;
  const uint8_t* rest = size == 0 ? data : data + 1;
  const size_t restSize = size == 0 ? 0 : size - 1;
  if (mode == 0) {
    fuzz::writeFile(store, std::string_view(reinterpret_cast<const char*>(rest), restSize));
  } else if (mode == 1) {
    fuzz::writeFile(store, patched(t.clean, rest, restSize));
  } else {
    fuzz::writeFile(store, t.killed);
    fuzz::writeFile(store + "-wal", patched(t.killedWal, rest, restSize));
  }

  if (fuzz::verbose()) {  // for a look with the sqlite3 shell
    std::error_code ec;
    fs::copy(t.dir, fuzz::scratchDir() + "/../tellarune-fuzz-settings-input",
             fs::copy_options::overwrite_existing | fs::copy_options::recursive, ec);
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
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(t.dir, ec)) {
    aside = aside || entry.path().filename().string().rfind("settings.sqlite.broken-", 0) == 0;
  }
  if (aside && gMessages == 0) fuzz::fail("a store replaced without a message");
  return 0;
}
