/*
 * Prepares a fuzzing process and ends it when a check fails. installHeadlessEngine() wires the
 * engine up once, with returningHandler() as its assert handler; from then on a fatal error only
 * raises a counter and stores its message, which targets can read through fatalErrorCount() and
 * lastFatalError() and clear with resetFatalErrors() before the next input. The scratch folder
 * helpers build on scratchDir(), whose first call also registers the folder's removal at normal
 * exit. fail() aborts, which skips exit handlers, so it removes the folder itself.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/backend/headless/headless_audio.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/core/assert.h"
#include "engine/runtime/director.h"
#include "engine/runtime/gl_view.h"
#include "engine/runtime/log.h"
#include "engine/scene/scene.h"

namespace fuzz {

namespace fs = std::filesystem;

namespace {

int gFatalCount = 0;
std::string gLastFatal;

// Only the latest message is kept: after two errors the count is 2 and the text is the second
// one's.
void returningHandler(const char*, int, const std::string& message) {
  if (verbose()) std::fprintf(stderr, "fatal: %s\n", message.c_str());
  ++gFatalCount;
  gLastFatal = message;
}

void removeScratch() {
  std::error_code ec;
  // With the error code a failed removal does not throw, which inside an exit handler would end in
  // std::terminate.
  fs::remove_all(scratchDir(), ec);
}

}  // namespace

const std::string& scratchDir() {
  // Never destroyed: the exit handler that removes the folder needs it.
  static const std::string* dir = [] {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                              ? fs::path("/dev/shm")
                              : fs::temp_directory_path();
    // Folders of runs that crashed (no exit handler ran) go first.
    const std::string prefix = "tellarune-fuzz-";
    for (const auto& entry : fs::directory_iterator(base, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) != 0) continue;
      // A folder counts as abandoned when its suffix is all digits and /proc has no such process,
      // so the folders of parallel runs still alive stay.
      const std::string pid = name.substr(prefix.size());
      if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
      if (!fs::exists("/proc/" + pid, ec)) fs::remove_all(entry.path(), ec);
    }
    const fs::path path = base / (prefix + std::to_string(getpid()));
    fs::create_directories(path);
    std::atexit(removeScratch);
    return new std::string(path.string());
  }();
  return *dir;
}

std::string scratchSubdir(const std::string& name) {
  const fs::path path = fs::path(scratchDir()) / name;
  fs::create_directories(path);
  return path.string() + "/";
}

void writeFile(const std::string& path, std::string_view data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  if (!out) fail("cannot write " + path);
}

void removeFolderContents(const std::string& folder) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
}

std::string pngHeader(uint32_t width, uint32_t height) {
  std::string png = "\x89PNG\r\n\x1a\n";
  // The explicit length keeps the leading zero bytes, at which a plain literal would end: 4 bytes
  // of chunk length (13) and 4 of chunk type, after the 8-byte signature.
  png += std::string("\0\0\0\x0dIHDR", 8);
  for (uint32_t v : {width, height}) {
    // Highest byte first, as PNG stores numbers: 32 becomes 00 00 00 20 in hex.
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xff);
  }
  return png;
}

void installHeadlessEngine() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  engine::setAssertHandler(&returningHandler);
  // The engine's messages would drown libFuzzer's output; they show with
  // TELLARUNE_FUZZ_VERBOSE=1 (for replaying one input).
  if (!verbose())
    engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
  static auto* backend = new engine::HeadlessBackend(engine::Size(1366, 768));
  backend->install();
  backend->getHeadlessAudio().setRecording(false);
  engine::Director* director = engine::Director::getInstance();
  static engine::Ptr<engine::GLView> view = engine::GLView::create("fuzz");
  view->setDesignResolutionSize(1366, 768, engine::ResolutionPolicy::NO_BORDER);
  director->setOpenGLView(view);
  director->runWithScene(engine::Scene::create());
  director->stepFrame(0);
}

bool verbose() {
  // The environment is read on the first call only, so a later change has no effect.
  static const bool on = std::getenv("TELLARUNE_FUZZ_VERBOSE") != nullptr;
  return on;
}

int fatalErrorCount() {
  return gFatalCount;
}
const std::string& lastFatalError() {
  return gLastFatal;
}
void resetFatalErrors() {
  gFatalCount = 0;
  gLastFatal.clear();
}

void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz: property broken: %s\n", what.c_str());
  removeScratch();
  std::fflush(stderr);
  std::abort();
}

}  // namespace fuzz
