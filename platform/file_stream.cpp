/*
 * Presents a PlatFile as a stdio FILE* by way of fopencookie. The file service takes an explicit
 * offset with each read and write, so the current position is kept in a heap-allocated Stream,
 * which stdio hands back to every callback. Closing the FILE* ends both the descriptor and the
 * Stream.
 */
#include "platform/file_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

namespace {

struct Stream {
  PlatFile file;
  uint64_t position;
  std::string path;
};

// stdio wants errno; the platform keeps its own record of the failure.
int FailedErrno() { return PlatLastErrno() != 0 ? PlatLastErrno() : EIO; }

ssize_t Read(void* cookie, char* buffer, size_t size) {
  auto* s = static_cast<Stream*>(cookie);
  size_t done = 0;
  if (PlatFileRead(s->file, s->position, buffer, size, &done) != PLAT_OK) {
    errno = FailedErrno();
    return -1;
  }
  s->position += done;
  return static_cast<ssize_t>(done);
}

ssize_t Write(void* cookie, const char* buffer, size_t size) {
  auto* s = static_cast<Stream*>(cookie);
  if (PlatFileWrite(s->file, s->position, buffer, size) != PLAT_OK) {
    errno = FailedErrno();
    return -1;
  }
  // PlatFileWrite returns PLAT_OK only once all bytes are written, so the position moves by the
  // full size; after a failure it stays put.
  s->position += size;
  return static_cast<ssize_t>(size);
}

int Seek(void* cookie, off64_t* offset, int whence) {
  auto* s = static_cast<Stream*>(cookie);
  int64_t base = 0;
  if (whence == SEEK_CUR) {
    base = static_cast<int64_t>(s->position);
  } else if (whence == SEEK_END) {
    uint64_t length = 0;
    if (PlatFileLength(s->file, &length) != PLAT_OK) {
      errno = FailedErrno();
      return -1;
    }
    base = static_cast<int64_t>(length);
  } else if (whence != SEEK_SET) {
    errno = EINVAL;
    return -1;
  }
  // The target may not lie before byte 0: from base 100, -100 lands on 0 and -101 is refused.
  if (*offset < -base) {
    errno = EINVAL;
    return -1;
  }
  s->position = static_cast<uint64_t>(base + *offset);
  *offset = static_cast<off64_t>(s->position);
  return 0;
}

// A network file system may tell a lost write only as the file is closed.
int Close(void* cookie) {
  auto* s = static_cast<Stream*>(cookie);
  int result = close(s->file);
  // On Linux the descriptor is already released when close reports EINTR, so it counts as closed
  // and is not tried again.
  if (result != 0 && errno != EINTR) {
    PlatFailErrno(errno, s->path.c_str());
  } else {
    result = 0;
  }
  delete s;
  return result;
}

}  // namespace

FILE* PlatFileOpenStream(const char* path, PlatAccess access, PlatDisposition disposition) {
  PlatFile file = PLAT_NO_FILE;
  if (PlatFileOpen(path, access, disposition, &file) != PLAT_OK) return nullptr;
  auto* s = new Stream{file, 0, path};
  // The mode only tells stdio which directions to allow; creating or truncating was settled by
  // PlatFileOpen.
  const char* mode = access == PLAT_READ ? "r" : access == PLAT_WRITE ? "w" : "w+";
  FILE* stream = fopencookie(s, mode, cookie_io_functions_t{Read, Write, Seek, Close});
  // Without a stream Close never runs, so both resources are released here.
  if (stream == nullptr) {
    PlatFailErrno(errno, path);
    PlatFileClose(file);
    delete s;
  }
  return stream;
}
