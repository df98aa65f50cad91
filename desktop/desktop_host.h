#pragma once

#include <memory>
#include <string>

#include "host_options.h"
#include "replay.h"

namespace engine {
class Backend;
class DecodingWatch;
class HeadlessBackend;
class SdlBackend;
}  // namespace engine
class Autoplay;
class EngineInput;
class ReplayRecorder;
class SdlRecordingTap;

// What the desktop programs share around the engine: picks the backend the
// options ask for (an SDL window, SDL offscreen, or headless), points the
// engine at the assets and the settings store, and runs the frame loop of
// the application that the program created, with the bot, the recorder or
// a replay when asked.
class DesktopHost {
 public:
  // Exit code of a replay that did not end as recorded.
  static constexpr int kReplayDiffers = 3;
  // Exit code of a replay whose ending could not be checked: the recording
  // has no end line (it was cut short), or the replay stopped before it.
  static constexpr int kReplayUnchecked = 4;

  DesktopHost(const HostOptions& options, const char* argv0);
  ~DesktopHost();
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  // Creates and installs the backend, sets the search path and the data
  // directory, reads a replay or opens a recording. False with a message
  // when it cannot.
  bool start(std::string& error);
  // Launches Application::getInstance() and runs it until it ends, the user
  // quits, the frame limit is reached or a replay is over; then saves the
  // screenshot, ends the recording or checks the replay's ending. Returns
  // the exit code: 0, 1 when something failed (a recording that could not
  // be written), kReplayDiffers, kReplayUnchecked, or 128 + the signal
  // (SIGINT, SIGTERM) that ended the session after its frame in play.
  int run();
  // Told before and after each picture the SDL backend decodes; set before
  // start(). Not owned.
  void setDecodingWatch(engine::DecodingWatch* watch) { decodingWatch_ = watch; }

  // The options after start(): a replay's seed, frame and first scene, a
  // recording's chosen seed.
  const HostOptions& getOptions() const { return options_; }
  const std::string& getAssetsDir() const { return assetsDir_; }
  // The default assets: those next to the program (beside it, or in the
  // share/tellarune/ of its prefix), then the configured install location,
  // then the build tree's. "" when none exists.
  static std::string findAssetsDir(const char* argv0);

 private:
  bool startReplay(std::string& error);
  bool startRecording(std::string& error);
  int checkReplay(const Replay::Ending& got) const;
  void report(uint64_t frame) const;

  HostOptions options_;
  std::string argv0_;
  std::string assetsDir_;
  std::string replayStore_;  // a replay's own settings folder, removed at the end
  std::unique_ptr<engine::SdlBackend> sdl_;
  std::unique_ptr<engine::HeadlessBackend> headless_;
  std::unique_ptr<Replay> replay_;
  std::unique_ptr<ReplayRecorder> recorder_;
  std::unique_ptr<SdlRecordingTap> tap_;
  std::unique_ptr<Autoplay> autoplay_;
  std::unique_ptr<EngineInput> engineInput_;
  engine::DecodingWatch* decodingWatch_ = nullptr;  // not owned; may be null
};
