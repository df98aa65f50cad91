/*
 * Launches the host once and gathers its figures from two sources: the time of the first "frame "
 * line on its stdout, and the resource usage the kernel hands over when the process is reaped. The
 * pipe is read to its end before the wait, and the exit code is judged last, so the figures are
 * filled in even for a run that ended badly.
 */
#include "host_probe.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "scratch_dir.h"

bool HostProbe::run(const std::vector<std::string>& args, Launch& out, std::string& error) const {
  out = Launch{};
  ScratchDir store;
  if (store.path().empty()) {
    error = "cannot make a settings folder";
    return false;
  }
  std::vector<std::string> argv = {program_, "--report", "--data-dir", store.path()};
  argv.insert(argv.end(), args.begin(), args.end());
  // execv wants a null-terminated array of char*; these point into argv's strings, so argv must
  // not change from here on.
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  int fds[2];
  if (pipe(fds) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    error = std::string("fork: ") + std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    execv(cargv[0], cargv.data());
    _exit(127);
  }
  // While the parent held this write end, fgets would never see the end of the output.
  close(fds[1]);

  // The first line is the first frame's; the rest is drained so the child
  // never blocks on a full pipe.
  std::FILE* lines = fdopen(fds[0], "r");
  char line[512];
  while (lines != nullptr && std::fgets(line, sizeof line, lines) != nullptr) {
    if (out.firstFrameMillis < 0 && std::strncmp(line, "frame ", 6) == 0) {
      out.firstFrameMillis =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
              .count();
    }
  }
  if (lines != nullptr) std::fclose(lines);

  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) {
    error = std::string("wait4: ") + std::strerror(errno);
    return false;
  }
  out.peakResidentKb = usage.ru_maxrss;  // kilobytes on Linux
  out.systemSeconds = static_cast<double>(usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
  out.minorFaults = usage.ru_minflt;
  // A signal is folded into the code as a shell does: signal 9 gives 137. An execv that fails
  // shows up as 127.
  out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (out.exitCode != 0) {
    error = program_ + " ended with code " + std::to_string(out.exitCode);
    return false;
  }
  if (out.firstFrameMillis < 0) {
    error = program_ + " reported no frame";
    return false;
  }
  return true;
}
