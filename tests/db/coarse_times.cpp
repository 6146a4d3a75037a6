/*
 * Replaces the process's stat calls with versions over the raw system call, so file times can be
 * made coarser. stat, lstat and fstat all go through fstatat, where Told cuts the three times of a
 * successful answer.
 */
#include "tests/db/coarse_times.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

long shim_times_tick_ns = 0;

namespace {

void Cut(timespec* time) { time->tv_nsec -= time->tv_nsec % shim_times_tick_ns; }

int Told(int result, struct stat* st) {
  // Cut divides by the tick, so 0 must never reach it.
  if (result == 0 && shim_times_tick_ns != 0) {
    Cut(&st->st_atim);
    Cut(&st->st_mtim);
    Cut(&st->st_ctim);
  }
  return result;
}

}  // namespace

// Every stat of the process passes here.
extern "C" int fstatat(int folder, const char* path, struct stat* st, int flags) noexcept {
  return Told((int)syscall(SYS_newfstatat, folder, path, st, flags), st);
}
extern "C" int fstat(int fd, struct stat* st) noexcept { return fstatat(fd, "", st, AT_EMPTY_PATH); }
extern "C" int stat(const char* path, struct stat* st) noexcept { return fstatat(AT_FDCWD, path, st, 0); }
extern "C" int lstat(const char* path, struct stat* st) noexcept { return fstatat(AT_FDCWD, path, st, AT_SYMLINK_NOFOLLOW); }
