#pragma once

#include <string>
#include <vector>

// Runs the host program `tellarune` as a child process and measures it from
// outside, as a player's machine sees it: the time from starting the process
// to its first frame on screen (the host's --report line comes right after
// the frame is presented), and the peak resident memory of the whole run.
class HostProbe {
 public:
  struct Launch {
    double firstFrameMillis = -1;  // -1: no frame was reported
    long peakResidentKb = 0;       // the child's maximum resident set
    double systemSeconds = 0;      // the child's time in the kernel
    long minorFaults = 0;          // the child's page faults served without I/O
    int exitCode = -1;
  };

  explicit HostProbe(std::string program) : program_(std::move(program)) {}

  // Runs the host with `args` and --report, each run with a settings store of
  // its own (a fresh install). False with a message when it cannot start or
  // does not end well.
  bool run(const std::vector<std::string>& args, Launch& out, std::string& error) const;

 private:
  std::string program_;
};
