#pragma once

#include <memory>
#include <string>

#include "host_options.h"

namespace engine {
class HeadlessBackend;
class SdlBackend;
}  // namespace engine

// What the desktop programs share around the engine: picks the backend the
// options ask for (an SDL window, SDL offscreen, or headless), points the
// engine at the assets and the settings store, and runs the frame loop of
// the application that the program created.
class DesktopHost {
 public:
  static constexpr double kHeadlessFrame = 1.0 / 60.0;  // seconds per headless frame

  DesktopHost(const HostOptions& options, const char* argv0);
  ~DesktopHost();
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  // Creates and installs the backend and sets the search path and the data
  // directory. False with a message when it cannot.
  bool start(std::string& error);
  // Launches Application::getInstance() and runs it until it ends, the user
  // quits or the frame limit is reached; then releases the engine's
  // resources. Returns the exit code.
  int run();

  const std::string& getAssetsDir() const { return assetsDir_; }
  // The default assets: the build tree's, then those next to the program,
  // then the installed ones. "" when none exists.
  static std::string findAssetsDir(const char* argv0);

 private:
  int runHeadless();

  HostOptions options_;
  std::string argv0_;
  std::string assetsDir_;
  std::unique_ptr<engine::SdlBackend> sdl_;
  std::unique_ptr<engine::HeadlessBackend> headless_;
};
