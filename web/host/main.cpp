// tellarune in a web page: reads the options the page passes (its address's
// query, turned into the desktop host's options by pre.js), starts the web
// host and returns; the browser's animation frame runs the game from then on.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host_options.h"
#include "web_host.h"

extern "C" {
void web_host_error(const char* message);
}

namespace {

// The one host of the page, for the page's status calls.
WebHost* host = nullptr;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* tellarune_web_status() {
  static std::string text;
  text = host ? host->describe() : "{\"scene\":\"loading\",\"running\":false}";
  return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* tellarune_web_button(const char* name) {
  static std::string text;
  text = host ? host->buttonRect(name) : "null";
  return text.c_str();
}

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  HostOptions options;
  std::string error;
  if (!HostOptions::parse(args, HostOptions::Program::GAME, options, error)) {
    web_host_error(("tellarune: " + error).c_str());
    return 2;
  }
  static std::unique_ptr<WebHost> started;
  started = std::make_unique<WebHost>(options);
  if (!started->start(error)) {
    web_host_error(("tellarune: " + error).c_str());
    return 1;
  }
  host = started.get();
  return 0;
}
