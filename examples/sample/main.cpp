// engine-sample: the SDL backend's features on one scene.
#include <cstdio>
#include <string>
#include <vector>

#include "desktop_host.h"
#include "host_options.h"
#include "sample_application.h"

// Returns 2 when the arguments are refused and 1 when the host cannot start, with the reason on
// stderr. Help goes to stdout and returns 0 before a host is made. The parsed list leaves out the
// program's own name.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  HostOptions options;
  std::string error;
  if (!HostOptions::parse(args, HostOptions::Program::SAMPLE, options, error)) {
    std::fprintf(stderr, "engine-sample: %s\nTry 'engine-sample --help'.\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(HostOptions::usage(HostOptions::Program::SAMPLE).c_str(), stdout);
    return 0;
  }
  DesktopHost host(options, argv[0]);
  if (!host.start(error)) {
    std::fprintf(stderr, "engine-sample: %s\n", error.c_str());
    return 1;
  }
  SampleApplication app;
  return host.run();
}
