#include "tests/sales/write_kill.h"

#include <sys/syscall.h>
#include <unistd.h>

#include "tests/fixtures/sales/work_note_fd.h"

namespace {

long writesLeft = 0;
long writesMade = 0;
int armedSignal = SIGKILL;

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
