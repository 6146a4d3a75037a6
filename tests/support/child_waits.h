// The tests' waits for another process: its end, a byte on a pipe from it,
// a file it makes. Each has a limit: a process that hangs fails the test,
// named by what was waited for, instead of hanging the suite until the
// test runner's timeout.
#pragma once
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

constexpr int kChildLimitMs = 60 * 1000;

// Waits for `child` to end, at most `limitMs`; its status into `status`
// when given. True when it ended; one that did not is killed and reaped,
// and the test fails naming `what` it was waited for.
inline bool AwaitChildEnd(pid_t child, int* status, const std::string& what, int limitMs = kChildLimitMs) {
  int ignored = 0;
  if (!status) status = &ignored;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  pid_t ended = 0;
  while ((ended = waitpid(child, status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (ended == child) return true;
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, status, 0);
  }
  ADD_FAILURE() << "gave up waiting " << limitMs / 1000 << " s for " << what
                << (ended == 0 ? " (killed)" : " (no such child)");
  return false;
}

// Waits until `fd` has a byte to read, or its writer has closed it, at
// most `limitMs`. False otherwise: `child`, the writer, is killed and
// reaped, and the test fails naming `what` was waited for.
inline bool AwaitReadable(pid_t child, int fd, const std::string& what, int limitMs = kChildLimitMs) {
  pollfd ready{fd, POLLIN, 0};
  if (poll(&ready, 1, limitMs) == 1) return true;
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  ADD_FAILURE() << "gave up waiting " << limitMs / 1000 << " s for " << what << " (killed)";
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
