#include "tests/sales/write_kill.h"

#include <sys/syscall.h>

namespace {

long writesLeft = 0;
long writesMade = 0;

}  // namespace

// Every positioned write of the process passes here; once armed, the k-th
// is the last thing the process does.
extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  ssize_t done = syscall(SYS_pwrite64, fd, buffer, count, offset);
  writesMade++;
  if (writesLeft > 0 && done >= 0 && --writesLeft == 0) raise(SIGKILL);
  return done;
}

void KillAfterWrites(long k) { writesLeft = k; }

long PositionedWrites() { return writesMade; }
