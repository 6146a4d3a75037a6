/*
 * Puts its own pwrite in place of the C library's: it matches the descriptor or its path, runs the
 * hook, then refuses the write or passes it to the kernel and counts it.
 */
#include "tests/db/write_shim.h"

#include <errno.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>

int shim_fd = -1;
const char* shim_path = nullptr;
long shim_left = 0;
bool shim_fails = false;
bool shim_stops = false;
void (*shim_before)() = nullptr;

namespace {

bool PathHolds(int fd, const char* text) {
  char link[64], target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  target[n] = 0;
  return std::strstr(target, text) != nullptr;
}

}  // namespace

// Every positioned write of the process passes here.
extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  bool chosen = fd == shim_fd || (shim_path != nullptr && PathHolds(fd, shim_path));
  if (chosen && shim_before != nullptr) shim_before();
  if (chosen && shim_fails) {
    errno = ENOSPC;
    return -1;
  }
  ssize_t done = syscall(SYS_pwrite64, fd, buffer, count, offset);
  // Only successful writes count, and the signal follows the write: with shim_left at 2, the
  // second reaches the file before the process is struck.
  if (chosen && done >= 0 && --shim_left == 0) raise(shim_stops ? SIGSTOP : SIGKILL);
  return done;
}
