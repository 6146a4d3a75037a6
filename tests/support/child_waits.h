// The tests' waits for another process: its end, a byte on a pipe from it,
// a file it makes, a command run to its end. Each has a limit: a process
// that hangs fails the test, named by what was waited for, instead of
// hanging the suite until the test runner's timeout.
#pragma once
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

constexpr int kChildLimitMs = 60 * 1000;

namespace child_waits {

// Reaps `child` once it ends (or, with WUNTRACED in `flags`, stops), at
// most `limitMs`; its status into `status`. 1 when it did, 0 when it still
// runs, -1 when there is no such child.
inline int EndedWithin(pid_t child, int* status, int limitMs, int flags = 0) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  // The child's end wakes a poll on its pidfd at once; a stop does not.
  int pidfd = flags == 0 ? static_cast<int>(syscall(SYS_pidfd_open, child, 0)) : -1;
  pid_t ended = 0;
  while ((ended = waitpid(child, status, WNOHANG | flags)) == 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd end{pidfd, POLLIN, 0};
    if (pidfd < 0 || poll(&end, 1, static_cast<int>(left.count())) < 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (pidfd >= 0) close(pidfd);
  return ended == child ? 1 : ended == 0 ? 0 : -1;
}

inline void GaveUp(const std::string& what, int limitMs, const char* how) {
  ADD_FAILURE() << "gave up waiting " << limitMs / 1000 << " s for " << what << how;
}

// EndedWithin, and a child that did not is killed (with its process group
// when `group`) and reaped, the test failing naming `what`; true when it did.
inline bool Awaited(pid_t child, int* status, const std::string& what, int limitMs, int flags, bool group = false) {
  int ignored = 0;
  if (!status) status = &ignored;
  int ended = EndedWithin(child, status, limitMs, flags);
  if (ended == 1) return true;
  if (ended == 0) {
    kill(group ? -child : child, SIGKILL);
    waitpid(child, status, 0);
  }
  GaveUp(what, limitMs, ended == 0 ? " (killed)" : " (no such child)");
  return false;
}

}  // namespace child_waits

// Waits for `child` to end, at most `limitMs`; its status into `status`
// when given. True when it ended; one that did not is killed and reaped,
// and the test fails naming `what` it was waited for.
inline bool AwaitChildEnd(pid_t child, int* status, const std::string& what, int limitMs = kChildLimitMs) {
  return child_waits::Awaited(child, status, what, limitMs, 0);
}

// The same for `child` to stop (a signal that stops it, or its own raise).
inline bool AwaitChildStop(pid_t child, int* status, const std::string& what, int limitMs = kChildLimitMs) {
  return child_waits::Awaited(child, status, what, limitMs, WUNTRACED);
}

// Runs `command` by /bin/sh as std::system does, in a process group of its
// own, at most `limitMs`; its wait status. Past the limit the group is
// killed, the test fails naming `what` it was waited for, and -1 is given.
inline int RunWithLimit(const std::string& command, const std::string& what, int limitMs = kChildLimitMs) {
  pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (child < 0) return -1;
  setpgid(child, child);   // whichever side comes first
  int status = 0;
  return child_waits::Awaited(child, &status, what, limitMs, 0, true) ? status : -1;
}

// Waits until `fd` has a byte to read, or its writer has closed it, at
// most `limitMs`. False otherwise: `child`, the writer, is killed and
// reaped (none when 0: the caller ends its writers), and the test fails
// naming `what` was waited for.
inline bool AwaitReadable(pid_t child, int fd, const std::string& what, int limitMs = kChildLimitMs) {
  pollfd ready{fd, POLLIN, 0};
  if (poll(&ready, 1, limitMs) == 1) return true;
  if (child > 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  child_waits::GaveUp(what, limitMs, child > 0 ? " (killed)" : "");
  return false;
}

// Waits for the file `path` another process makes, at most `limitMs`; true
// once it is there. For a child, which tells the test by its own end.
inline bool AwaitFile(const std::string& path, int limitMs = kChildLimitMs) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (access(path.c_str(), F_OK) != 0) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}
