#include "tests/db/write_shim.h"

#include <errno.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  if (writeShim.before != nullptr) writeShim.before(fd);
  if (fd == writeShim.fd && writeShim.fails) {
    errno = ENOSPC;
    return -1;
  }
  ssize_t done = syscall(SYS_pwrite64, fd, buffer, count, offset);
  if (fd == writeShim.fd && done >= 0 && --writeShim.left == 0) raise(writeShim.stops ? SIGSTOP : SIGKILL);
  return done;
}
