#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace proof {

// A scratch folder removed at the end of its scope.
class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tellarune_proof_XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The host program as a child process, its stdout on a pipe read line by
// line, its stderr in a file.
class HostProcess {
 public:
  explicit HostProcess(const std::vector<std::string>& args,
                       const std::string& stderrPath = "/dev/null") {
    int fds[2];
    if (pipe(fds) != 0) return;
    // A small pipe keeps the child at most a few dozen report lines ahead
    // of the reader, so what the reader has seen is nearly the present.
    fcntl(fds[0], F_SETPIPE_SZ, 4096);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], STDOUT_FILENO);
      const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err >= 0) dup2(err, STDERR_FILENO);
      close(fds[0]);
      close(fds[1]);
      std::vector<char*> argv;
      static std::string program = TELLARUNE_HOST_PROGRAM;
      argv.push_back(program.data());
      std::vector<std::string> copy = args;
      for (std::string& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(fds[1]);
    out_ = fdopen(fds[0], "r");
  }

  ~HostProcess() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      wait();
    }
    if (out_) std::fclose(out_);
  }
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  // The next line of stdout without its newline; false at the end.
  bool readLine(std::string& line) {
    line.clear();
    if (!out_) return false;
    int c;
    while ((c = std::fgetc(out_)) != EOF) {
      if (c == '\n') return true;
      line.push_back(static_cast<char>(c));
    }
    return !line.empty();
  }

  std::vector<std::string> readAll() {
    std::vector<std::string> lines;
    std::string line;
    while (readLine(line)) lines.push_back(line);
    return lines;
  }

  void killHard() {
    if (pid_ > 0) kill(pid_, SIGKILL);
  }
  void sendSignal(int signal) {
    if (pid_ > 0) kill(pid_, signal);
  }

  // The exit code, or 128 + the signal that ended it.
  int wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
  }

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::FILE* out_ = nullptr;
};

}  // namespace proof
