/*
 * Defines the C library's stat calls anew: three of them hand over to the fourth, which asks the
 * kernel and lets Told trim the answer.
 */
#include "tests/db/whole_second_times.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

bool shim_whole_seconds = false;

namespace {

int Told(int result, struct stat* st) {
  if (result == 0 && shim_whole_seconds) {
    st->st_atim.tv_nsec = 0;
    st->st_mtim.tv_nsec = 0;
    st->st_ctim.tv_nsec = 0;
  }
  return result;
}

}  // namespace

// Every stat of the process passes here.
extern "C" int fstatat(int folder, const char* path, struct stat* st, int flags) noexcept {
  // A raw system call, since calling fstatat by name here would only come back into this function
  // without end.
  return Told((int)syscall(SYS_newfstatat, folder, path, st, flags), st);
}
extern "C" int fstat(int fd, struct stat* st) noexcept { return fstatat(fd, "", st, AT_EMPTY_PATH); }
extern "C" int stat(const char* path, struct stat* st) noexcept { return fstatat(AT_FDCWD, path, st, 0); }
extern "C" int lstat(const char* path, struct stat* st) noexcept { return fstatat(AT_FDCWD, path, st, AT_SYMLINK_NOFOLLOW); }
