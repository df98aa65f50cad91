#include "desktop_host.h"

#include <signal.h>
#include <stdlib.h>

#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "app/scene_router.h"
#include "autoplay.h"
#include "draw_digest.h"
#include "engine/assets/file_utils.h"
#include "engine/backend/headless/headless_audio.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/runtime/application.h"
#include "engine/runtime/director.h"
#include "engine/runtime/log.h"
#include "engine/scene/scene.h"
#include "engine/services/audio.h"
#include "engine/services/settings.h"
#include "engine_input.h"
#include "game/game_layer.h"
#include "play_session.h"
#include "replay.h"
#include "replay_recorder.h"
#include "sdl_recording_tap.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kBestKey = "BestScore1";

// The signal (SIGINT, SIGTERM) that asked the session to end; 0: none. The
// one piece of process-wide state here, since a signal handler can only
// leave a note for the frame loop to read.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void noteStopSignal(int signal) {
  stopSignal = signal;
}

// SIGINT and SIGTERM end the session after the frame in play, so that a
// recording gets its end line and the store its checkpoint. Installed before
// SDL starts, which then leaves them to us. A second one stops the program
// at once.
void catchStopSignals() {
  struct sigaction action {};
  action.sa_handler = noteStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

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
  if (sdl_) sdl_->setInputTap(nullptr);
  sdl_.reset();
  headless_.reset();
  if (!replayStore_.empty()) {
    std::error_code ignored;
    fs::remove_all(replayStore_, ignored);
  }
}

std::string DesktopHost::findAssetsDir(const char* argv0) {
  // Those next to the program come first, so that an installed copy plays
  // its own assets even while the build tree it came from is still there.
  std::vector<fs::path> candidates;
  const fs::path dir = programDir(argv0);
  candidates.push_back(dir / "assets");
  candidates.push_back(dir.parent_path() / "assets");
  candidates.push_back(dir.parent_path() / "share" / "tellarune" / "assets");
#ifdef TELLARUNE_INSTALL_ASSET_DIR
  candidates.emplace_back(TELLARUNE_INSTALL_ASSET_DIR);
#endif
#ifdef TELLARUNE_ASSET_DIR
  candidates.emplace_back(TELLARUNE_ASSET_DIR);
#endif
  for (const fs::path& candidate : candidates) {
    if (isDirectory(candidate)) return fs::weakly_canonical(candidate).string();
  }
  return "";
}

bool DesktopHost::start(std::string& error) {
  catchStopSignals();
  if (!options_.replay.empty() && !startReplay(error)) return false;
  if (!options_.record.empty() && !options_.seed) {
    // The recording must know the seed the clock would have given.
    options_.seed = static_cast<long>(std::time(nullptr));
  }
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
  if (replay_ && replay_->header.best > 0) {
    engine::Settings::getInstance()->setIntegerForKey(kBestKey, replay_->header.best);
  }

  if (options_.headless) {
    headless_ = std::make_unique<engine::HeadlessBackend>(options_.window);
    headless_->install();
  } else {
    engine::SdlBackend::Options sdl;
    sdl.frameSize = options_.window;
    if (options_.fullscreen && !options_.windowGiven) sdl.frameSize = engine::Size();
    sdl.fullscreen = options_.fullscreen;
    sdl.offscreen = options_.offscreen;
    sdl.audio = !options_.offscreen;
    // The window itself opens on first use, after the application has asked
    // for its surface formats.
    sdl_ = std::make_unique<engine::SdlBackend>(sdl);
    sdl_->install();
    sdl_->setDecodingWatch(decodingWatch_);
    if (replay_) sdl_->setLiveInput(false);
  }
  engineInput_ = std::make_unique<EngineInput>();
  if (!options_.record.empty() && !startRecording(error)) return false;
  if (options_.autoplay) {
    Autoplay::Options bot;
    bot.seed = static_cast<uint32_t>(options_.seed.value_or(1));
    bot.mischief = options_.mischief;
    bot.runnerOnly = options_.runnerOnly;
    autoplay_ = std::make_unique<Autoplay>(bot);
  }
  return true;
}

bool DesktopHost::startReplay(std::string& error) {
  replay_ = std::make_unique<Replay>();
  if (!Replay::read(options_.replay, *replay_, error)) return false;
  const Replay::Header& h = replay_->header;
  const std::string fault =
      HostOptions::frameFault(static_cast<uint64_t>(h.width), static_cast<uint64_t>(h.height));
  if (!fault.empty()) {
    error = options_.replay + ": window " + std::to_string(h.width) + "x" +
            std::to_string(h.height) + " " + fault;
    return false;
  }
  options_.seed = h.seed;
  options_.window = engine::Size(static_cast<float>(h.width), static_cast<float>(h.height));
  options_.windowGiven = true;
  options_.scene = h.scene == "default" ? "" : h.scene;
  std::string pattern = (fs::temp_directory_path() / "tellarune_replay_XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    error = "--replay: cannot make a settings folder for it";
    return false;
  }
  replayStore_ = pattern;
  options_.dataDir = replayStore_;
  return true;
}

bool DesktopHost::startRecording(std::string& error) {
  Replay::Header header;
  header.seed = *options_.seed;
  const engine::Size frame = headless_ ? headless_->getFrameSize() : sdl_->getFrameSize();
  header.width = static_cast<int>(frame.width);
  header.height = static_cast<int>(frame.height);
  header.scene = options_.scene.empty() ? "default" : options_.scene;
  header.best = engine::Settings::getInstance()->getIntegerForKey(kBestKey);
  recorder_ = std::make_unique<ReplayRecorder>(*engineInput_);
  if (!recorder_->open(options_.record, header, error)) return false;
  if (sdl_) {
    tap_ = std::make_unique<SdlRecordingTap>(*recorder_);
    sdl_->setInputTap(tap_.get());
  }
  return true;
}

int DesktopHost::run() {
  engine::Application* app = engine::Application::getInstance();
  if (!app) {
    engine::logMessage(engine::LogPriority::ERROR, "host", "no application to run");
    return 1;
  }
  engine::Backend* backend = headless_ ? static_cast<engine::Backend*>(headless_.get())
                                       : static_cast<engine::Backend*>(sdl_.get());
  int code = app->launch() ? 0 : 1;
  Replay::Ending ending;
  if (code == 0) {
    PlaySession::Options session;
    session.fixedClock = headless_ != nullptr;
    // A replay brings its own clock: with nobody watching, it runs flat out.
    session.paced = !(replay_ && options_.offscreen);
    session.frameLimit = options_.frames;
    session.autoplay = autoplay_.get();
    session.recorder = recorder_.get();
    session.replay = replay_.get();
    session.afterFrame = [this](uint64_t frame) {
      if (options_.report) report(frame);
      // The headless backend logs every sound for tests to read; in a
      // session nobody does, and an endless log would grow all day.
      if (headless_) headless_->getHeadlessAudio().clearEvents();
      return stopSignal == 0;
    };
    PlaySession loop(*backend, session);
    loop.run();
    if (recorder_ || replay_) ending = loop.ending();
  }
  if (sdl_ && !sdl_->isOpen()) {
    engine::logMessage(engine::LogPriority::ERROR, "host",
                       "cannot open a window (try --offscreen or --headless)");
    code = 1;
  }
  if (code == 0) {
    std::string error;
    if (recorder_ && !recorder_->finish(ending, error)) {
      engine::logMessage(engine::LogPriority::ERROR, "host", error + " (the recording is lost)");
      code = 1;
    }
    if (sdl_ && !options_.screenshot.empty() && !sdl_->saveScreenshot(options_.screenshot)) {
      code = 1;
    }
    if (replay_ && code == 0) code = checkReplay(ending);
  }
  // Stopped by a signal: the exit code says which, as if it had ended the
  // program, once everything above is done.
  if (stopSignal != 0 && code == 0) code = 128 + stopSignal;
  // Nothing is checkpointed during play; the exit is one of the moments it is.
  engine::Settings::getInstance()->flush();
  if (engine::Audio* audio = engine::Audio::getInstance()) audio->end();
  engine::Settings::getInstance()->close();
  return code;
}

int DesktopHost::checkReplay(const Replay::Ending& got) const {
  switch (Replay::reportEnding(got, replay_->ending)) {
    case Replay::Verdict::AS_RECORDED:
      return 0;
    case Replay::Verdict::DIFFERS:
      return kReplayDiffers;
    case Replay::Verdict::UNCHECKED:
      break;
  }
  return kReplayUnchecked;
}

void DesktopHost::report(uint64_t frame) const {
  // One line a frame, flushed, so a reader sees it even if the process is
  // killed right after.
  const GameLayer* layer = SceneRouter::runningGameLayer();
  const uint64_t picture = DrawDigest::of(engine::Director::getInstance()->getDrawList());
  std::printf("frame %" PRIu64 " score %d best %d picture %016" PRIx64 "\n", frame,
              layer ? layer->getScore() : -1, layer ? layer->getBestScore() : -1, picture);
  std::fflush(stdout);
}
