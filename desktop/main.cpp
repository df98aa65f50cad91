// tellarune: the desktop host. Creates the backend the options ask for,
// calls the game's native entry point and runs the frame loop.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "allocator_policy.h"
#include "app/game_application.h"
#include "app/native_entry.h"
#include "desktop_host.h"
#include "game/game_layer.h"
#include "host_options.h"

int main(int argc, char** argv) {
  // Before anything allocates much; it outlives the host, which tells it
  // when pictures are decoded.
  AllocatorPolicy allocator;
  const std::vector<std::string> args(argv + 1, argv + argc);
  HostOptions options;
  std::string error;
  if (!HostOptions::parse(args, HostOptions::Program::GAME, options, error)) {
    std::fprintf(stderr, "tellarune: %s\nTry 'tellarune --help'.\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(HostOptions::usage(HostOptions::Program::GAME).c_str(), stdout);
    return 0;
  }
  DesktopHost host(options, argv[0]);
  host.setDecodingWatch(&allocator);
  if (!host.start(error)) {
    std::fprintf(stderr, "tellarune: %s\n", error.c_str());
    return 1;
  }

  // A replay's own seed and first scene come out of the host's start.
  const HostOptions& started = host.getOptions();
  if (started.seed) GameLayer::setSeedOverride(*started.seed);
  if (started.scene == "game") {
    GameApplication::setFirstSceneOverride(GameApplication::FirstScene::GAME);
  } else if (started.scene == "menu") {
    GameApplication::setFirstSceneOverride(GameApplication::FirstScene::MENU);
  } else if (started.scene == "tutorial") {
    GameApplication::setFirstSceneOverride(GameApplication::FirstScene::TUTORIAL);
  }
  // The application it makes lives for the rest of the process.
  tellaruneNativeInit();
  return host.run();
}
