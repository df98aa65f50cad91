#include "desktop_host.h"

#include <filesystem>
#include <system_error>

#include "engine/assets/file_utils.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/runtime/application.h"
#include "engine/runtime/director.h"
#include "engine/runtime/log.h"
#include "engine/services/audio.h"
#include "engine/services/settings.h"

namespace fs = std::filesystem;

namespace {

bool isDirectory(const fs::path& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

fs::path programDir(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec && argv0) exe = fs::absolute(argv0, ec);
  return exe.parent_path();
}

}  // namespace

DesktopHost::DesktopHost(const HostOptions& options, const char* argv0)
    : options_(options), argv0_(argv0 ? argv0 : "") {}

DesktopHost::~DesktopHost() {
  // Textures go back to the backend before it closes.
  engine::Director::getInstance()->reset();
  sdl_.reset();
  headless_.reset();
}

std::string DesktopHost::findAssetsDir(const char* argv0) {
  std::vector<fs::path> candidates;
#ifdef TELLARUNE_ASSET_DIR
  candidates.emplace_back(TELLARUNE_ASSET_DIR);
#endif
  const fs::path dir = programDir(argv0);
  candidates.push_back(dir / "assets");
  candidates.push_back(dir.parent_path() / "assets");
  candidates.push_back(dir.parent_path() / "share" / "tellarune" / "assets");
#ifdef TELLARUNE_INSTALL_ASSET_DIR
  candidates.emplace_back(TELLARUNE_INSTALL_ASSET_DIR);
#endif
  for (const fs::path& candidate : candidates) {
    if (isDirectory(candidate)) return fs::weakly_canonical(candidate).string();
  }
  return "";
}

bool DesktopHost::start(std::string& error) {
  if (!options_.assetsDir.empty()) {
    if (!isDirectory(options_.assetsDir)) {
      error = "--assets " + options_.assetsDir + ": no such folder";
      return false;
    }
    assetsDir_ = fs::absolute(options_.assetsDir).lexically_normal().string();
  } else {
    assetsDir_ = findAssetsDir(argv0_.c_str());
    if (assetsDir_.empty()) {
      engine::logMessage(engine::LogPriority::WARN, "host",
                         "no generated assets found (build them, or pass --assets DIR)");
    }
  }
  if (!assetsDir_.empty() && assetsDir_.back() != '/') assetsDir_ += '/';
  // The game picks its resolution folder at launch.
  if (!assetsDir_.empty()) engine::FileUtils::getInstance()->setSearchPaths({assetsDir_});
  if (!options_.dataDir.empty()) {
    std::error_code ec;
    fs::create_directories(options_.dataDir, ec);
    if (!isDirectory(options_.dataDir)) {
      error = "--data-dir " + options_.dataDir + ": cannot make that folder";
      return false;
    }
    engine::Settings::getInstance()->setDataDirectory(options_.dataDir);
  }

  if (options_.headless) {
    headless_ = std::make_unique<engine::HeadlessBackend>(options_.window);
    headless_->install();
    return true;
  }
  engine::SdlBackend::Options sdl;
  sdl.frameSize = options_.window;
  if (options_.fullscreen && !options_.windowGiven) sdl.frameSize = engine::Size();
  sdl.fullscreen = options_.fullscreen;
  sdl.offscreen = options_.offscreen;
  sdl.audio = !options_.offscreen;
  sdl.frameLimit = options_.frames;
  sdl.screenshotPath = options_.screenshot;
  // The window itself opens on first use, after the application has asked
  // for its surface formats.
  sdl_ = std::make_unique<engine::SdlBackend>(sdl);
  sdl_->install();
  return true;
}

int DesktopHost::run() {
  engine::Application* app = engine::Application::getInstance();
  if (!app) {
    engine::logMessage(engine::LogPriority::ERROR, "host", "no application to run");
    return 1;
  }
  int code = headless_ ? runHeadless() : app->run();
  if (sdl_ && !sdl_->isOpen()) {
    engine::logMessage(engine::LogPriority::ERROR, "host",
                       "cannot open a window (try --offscreen or --headless)");
    code = 1;
  }
  if (engine::Audio* audio = engine::Audio::getInstance()) audio->end();
  engine::Settings::getInstance()->close();
  return code;
}

int DesktopHost::runHeadless() {
  engine::Application* app = engine::Application::getInstance();
  if (!app->launch()) return 1;
  engine::Director* director = engine::Director::getInstance();
  for (uint64_t frame = 0; !director->isEnded() && headless_->pollEvents(); ++frame) {
    if (options_.frames > 0 && frame >= options_.frames) break;
    headless_->stepFrame(kHeadlessFrame);
  }
  engine::Settings::getInstance()->flush();
  return 0;
}
