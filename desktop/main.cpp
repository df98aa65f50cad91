// tellarune: the desktop host. Creates the backend the options ask for,
// calls the game's native entry point and runs the frame loop.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "desktop_host.h"
#include "host_options.h"

#include "app/game_application.h"
#include "app/native_entry.h"
#include "game/game_layer.h"

namespace {

// Pictures are decoded into buffers of many megabytes that are freed once
// the renderer has its copy. By default glibc raises its mmap threshold after
// the first such free and keeps later ones on the heap, where they stay part
// of the process; a fixed threshold gives every large block back at once.
void returnLargeBlocksToTheSystem() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  returnLargeBlocksToTheSystem();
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
