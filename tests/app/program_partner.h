// A second workstation beside a run of the real program: a child process
// the program's key script meets through named pipes ({TOUCH path} opens
// one for writing, which the child waits for) and through files the child
// makes ({AWAIT path}). Nothing waits a fixed while.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/child_waits.h"

class ProgramPartner {
 public:
  ProgramPartner() = default;
  ProgramPartner(const ProgramPartner&) = delete;
  ProgramPartner& operator=(const ProgramPartner&) = delete;
  ~ProgramPartner() { Stop(); }

  // A named pipe at `path` (made anew) for the child to wait on; the path.
  std::string Pipe(const std::string& path) {
    std::remove(path.c_str());
    if (mkfifo(path.c_str(), 0600) == 0) pipes.push_back(path);
    return path;
  }
  // Runs `work` in a child process, its result the child's exit code; true
  // once the child has called Ready(), false when it ended before.
  bool Start(const std::function<int()>& work) {
    if (pipe(ready) != 0) return false;
    pid = fork();
    if (pid == 0) {
      close(ready[0]);
      _exit(work());
    }
    close(ready[1]);
    char byte = 0;
    // One that never gets there is killed and reaped meanwhile.
    if (pid > 0 && !AwaitReadable(pid, ready[0], "the partner process to be ready")) pid = -1;
    bool started = pid > 0 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    return started;
  }
  // In the child: the test may go on.
  void Ready() {
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(1);
    close(ready[1]);
  }
  // In the child: waits until the program has opened `pipe` for writing and
  // closed it again.
  static void Await(const std::string& pipe) {
    char byte;
    int in = open(pipe.c_str(), O_RDONLY);
    while (in >= 0 && read(in, &byte, 1) > 0) {}
    if (in >= 0) close(in);
  }
  // Waits for the child, letting it past the pipes it still waits on
  // should the program never have opened them: its exit code, or -1 when
  // it did not exit (killed after half a minute).
  int Stop() {
    if (pid <= 0) return 0;
    int status = 0;
    for (int round = 0; waitpid(pid, &status, WNOHANG) == 0; round++) {
      if (round == 3000) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      for (const std::string& path : pipes) {
        int out = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (out >= 0) close(out);
      }
      usleep(10 * 1000);
    }
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid = -1;
  int ready[2] = {-1, -1};
  std::vector<std::string> pipes;
};
