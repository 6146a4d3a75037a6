#include "tests/sales/write_kill.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

long writesLeft = 0;
long writesMade = 0;
int armedSignal = SIGKILL;

// Whether `fd` is the workstation's note of its work, kept beside the
// user's settings: no write of the data, so not counted among them.
bool IsWorkNote(int fd) {
  char link[64], path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = 0;
  return std::strstr(path, "/zelsal/stanowiska/") != nullptr;
}

}  // namespace

// Every positioned write of the process to its data passes here; once
// armed, the k-th is the last thing the process does, or raises the signal
// armed.
extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  ssize_t done = syscall(SYS_pwrite64, fd, buffer, count, offset);
  if (IsWorkNote(fd)) return done;
  writesMade++;
  if (writesLeft > 0 && done >= 0 && --writesLeft == 0) raise(armedSignal);
  return done;
}

void KillAfterWrites(long k, int signal) {
  writesLeft = k;
  armedSignal = signal;
}

long PositionedWrites() { return writesMade; }
