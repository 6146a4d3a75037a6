#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr mode_t kFileMode = 0664;
constexpr uint64_t kMaxOffset = static_cast<uint64_t>(INT64_MAX);

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of the open folder `d` whose name equals `name` ignoring ASCII
// case; the first in byte order when several do, so the choice never depends
// on directory order. Closes `d`.
std::string FindIgnoringCaseIn(DIR* d, const std::string& name) {
  if (!d) return "";
  std::string found;
  while (dirent* entry = readdir(d)) {
    if (strcasecmp(entry->d_name, name.c_str()) == 0 && (found.empty() || found > entry->d_name)) found = entry->d_name;
  }
  closedir(d);
  return found;
}

std::string FindIgnoringCase(const std::string& dir, const std::string& name) {
  return FindIgnoringCaseIn(opendir(dir.empty() ? "." : dir.c_str()), name);
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

struct WriteFailure {
  int errnoValue = 0;
  std::string pattern;
  long passing = 0;   // refusals still let through, so a failure can come part-way
  long failing = -1;  // refusals left before the disk has room again; -1 for ever
};

// Only a build with the test faults compiled in reads the hook from the
// environment: a shipped library never fails a save because of a variable.
WriteFailure FromEnvironment() {
  WriteFailure failure;
#ifdef ZELSAL_TEST_FAULTS
  const char* value = std::getenv("ZELSAL_FAIL_WRITES");
  if (value == nullptr) return failure;
  std::string text = value;
  size_t colon = text.find(':');
  if (colon == std::string::npos) return failure;
  std::string name = text.substr(0, colon);
  failure.errnoValue = name == "ENOSPC" ? ENOSPC : name == "EACCES" ? EACCES : name == "EROFS" ? EROFS : 0;
  failure.pattern = text.substr(colon + 1);
  size_t count = failure.pattern.find(':');
  if (count != std::string::npos) {
    char* end = nullptr;
    failure.passing = std::strtol(failure.pattern.c_str() + count + 1, &end, 10);
    if (*end == ':') failure.failing = std::strtol(end + 1, nullptr, 10);
    failure.pattern.erase(count);
  }
#endif
  return failure;
}

PlatSyncWatch* syncWatch = nullptr;

// Files whose path holds this pattern act as on a file system without
// byte-range locks; "" for none. Read like the write failure above.
std::string& LocklessPattern() {
  static std::string pattern = [] {
#ifdef ZELSAL_TEST_FAULTS
    const char* value = std::getenv("ZELSAL_NO_LOCKS");
    if (value != nullptr) return std::string(value);
#endif
    return std::string();
  }();
  return pattern;
}

WriteFailure& ChosenFailure() {
  static WriteFailure failure = FromEnvironment();
  return failure;
}

std::string Absolute(const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + name : name;
}

std::string PathOfDescriptor(PlatFile file) {
  char link[64], target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", file);
  ssize_t n = readlink(link, target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : "";
}

// A name just placed (renamed, linked, copied) survives a power cut only
// once its folder is synced too.
PlatResult SyncFolderOf(const std::string& placed) {
  std::string folder = DirectoryOf(placed);
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return PlatFailErrno(errno, placed.c_str());
  if (syncWatch != nullptr) {
    size_t slash = placed.find_last_of('/');
    std::string absolute =
        PathOfDescriptor(fd) + "/" + (slash == std::string::npos ? placed : placed.substr(slash + 1));
    if (absolute.find(syncWatch->pattern) != std::string::npos) syncWatch->folderSyncs++;
  }
  int synced = fsync(fd);
  int cause = errno;
  close(fd);
  // A file system that cannot sync a folder has nothing more to give.
  if (synced != 0 && cause != EINVAL && cause != EROFS) return PlatFailErrno(cause, placed.c_str());
  return PLAT_OK;
}

// The errno a write to `path` is to fail with under the test hook, or 0.
int RefusedWrite(const std::string& path, bool opening) {
  WriteFailure& failure = ChosenFailure();
  if (failure.errnoValue == 0 || failure.pattern.empty()) return 0;
  if (opening && failure.errnoValue == ENOSPC) return 0;
  if (Absolute(path).find(failure.pattern) == std::string::npos) return 0;
  if (failure.passing > 0) {
    failure.passing--;
    return 0;
  }
  if (failure.failing == 0) return 0;
  if (failure.failing > 0) failure.failing--;
  return failure.errnoValue;
}

int RefusedWrite(PlatFile file) {
  if (ChosenFailure().errnoValue == 0) return 0;
  return RefusedWrite(PathOfDescriptor(file), false);
}

int OpenRetrying(const char* path, int flags) {
  int fd;
  do {
    fd = open(path, flags, kFileMode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool RangeValid(uint64_t offset, uint64_t length) {
  return length > 0 && offset <= kMaxOffset && length <= kMaxOffset - offset;
}

// An open-file-description lock request over a byte range (l_pid must be 0).
struct flock RangeLock(uint64_t offset, uint64_t length, short type) {
  struct flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(length);
  lock.l_pid = 0;
  return lock;
}

PlatResult NoLocks() { return PlatFail(PLAT_NO_LOCKS, "the file system keeps no byte-range locks"); }

bool Lockless(PlatFile file) {
  const std::string& pattern = LocklessPattern();
  return !pattern.empty() && PathOfDescriptor(file).find(pattern) != std::string::npos;
}

PlatResult LockCall(PlatFile file, uint64_t offset, uint64_t length, short type) {
  if (!RangeValid(offset, length)) return PlatFail(PLAT_INVALID, "lock range out of bounds");
  if (Lockless(file)) return NoLocks();
  struct flock lock = RangeLock(offset, length, type);
  if (fcntl(file, F_OFD_SETLK, &lock) == 0) return PLAT_OK;
  int e = errno;
  switch (e) {
    case EACCES:
    case EAGAIN:
      return PlatFail(PLAT_LOCKED, "the range is locked by another open file");
    case ENOLCK:
    case EOPNOTSUPP:
    case EINVAL:   // the arguments were checked above: the file system or kernel has no OFD locks
      return NoLocks();
    case EBADF:
      // An exclusive lock needs a descriptor open for writing, a shared one for reading.
      return PlatFail(PLAT_ACCESS, "the file is not open for the access this lock needs");
    default:
      return PlatFailErrno(e, "lock");
  }
}

}  // namespace

struct PlatNameWatch {
  int folder;                // held open (O_PATH)
  std::string name;          // the entry in it, as on disk
  dev_t device;              // of the open file
  ino_t inode;
  // Whether the folder's times tell a change of the name (see CheckName).
  enum class Times : unsigned char { UNKNOWN, TELL, SILENT } times = Times::UNKNOWN;
  bool looked = false;       // the name was looked at since the open
  bool trusted = false;      // the times below, unchanged, mean that no entry of the folder changed
  timespec changed{}, modified{};   // the folder's times when the name was last found naming the file
  timespec look_until{};     // until then those times are too new to tell anything: the name is looked at
};

namespace {

// The entry `name` of the watched folder, followed where it is a link: a
// change where the link leads leaves the folder's times as they were.
int StatEntry(PlatNameWatch* watch, const char* name, struct stat* named) {
  if (fstatat(watch->folder, name, named, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  if (!S_ISLNK(named->st_mode)) return 0;
  watch->times = PlatNameWatch::Times::SILENT;
  return fstatat(watch->folder, name, named, 0);
}

// The entry of the watched name, or of another case of it (a rename that
// changed only the case leaves the name the program opens).
PlatResult LookUpWatched(PlatNameWatch* watch, struct stat* named) {
  if (StatEntry(watch, watch->name.c_str(), named) == 0) return PLAT_OK;
  if (errno != ENOENT) return PlatFailErrno(errno, watch->name.c_str());
  int listing = openat(watch->folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return PlatFailErrno(errno, watch->name.c_str());
  DIR* d = fdopendir(listing);
  if (!d) {
    close(listing);
    return PlatFailErrno(errno, watch->name.c_str());
  }
  std::string found = FindIgnoringCaseIn(d, watch->name);
  if (found.empty()) return PLAT_NOT_FOUND;
  if (StatEntry(watch, found.c_str(), named) != 0)
    return errno == ENOENT ? PLAT_NOT_FOUND : PlatFailErrno(errno, found.c_str());
  watch->name = found;
  return PLAT_OK;
}

PlatResult LookAtName(PlatNameWatch* watch) {
  struct stat named;
  PlatResult found = LookUpWatched(watch, &named);
  if (found != PLAT_OK) return found;
  return named.st_dev == watch->device && named.st_ino == watch->inode ? PLAT_OK : PLAT_NOT_FOUND;
}

// ---- what a folder's times tell

// The clock the kernel stamps a local file system's times with, ticking
// every few milliseconds.
timespec CoarseNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
bool Earlier(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// A time with no fraction of a second comes from a file system that keeps
// whole seconds (ext3, ext4 with 128-byte inodes): every change within that
// second gets the same time. A finer one moves by the clock's tick. Once the
// clock is past a time by its margin, any later change gets another time.
timespec SettlesAt(const timespec& time) {
  constexpr long kFineMarginNs = 100 * 1000 * 1000;
  constexpr time_t kWholeSecondsMargin = 3;
  timespec at = time;
  if (time.tv_nsec == 0) {
    at.tv_sec += kWholeSecondsMargin;
  } else if ((at.tv_nsec += kFineMarginNs) >= 1000000000) {
    at.tv_sec++;
    at.tv_nsec -= 1000000000;
  }
  return at;
}

// Local file systems whose times this machine's clock stamps at every change
// of a folder's entries. On a network share the server's clock stamps them,
// and a client may hold the folder's times in its cache for seconds; FAT
// keeps no times for its root folder: there the name itself is looked at.
bool StampedByOwnClock(int folder) {
  struct statfs about;
  if (fstatfs(folder, &about) != 0) return false;
  switch (static_cast<unsigned long>(about.f_type)) {
    case EXT4_SUPER_MAGIC:   // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
      return true;
    default:
      return false;
  }
}

// Whether the name still names the watched file. The name itself is looked
// at (a path lookup in the held folder) at the first check after the open,
// on a folder whose times another clock stamps, and while the folder's
// times are too new to tell. Else the folder's times alone (one stat of the
// held folder), when they stand as they stood when the name was last found
// naming the file and were settled then.
PlatResult CheckName(PlatNameWatch* watch) {
  timespec now = CoarseNow();
  if (watch->looked && watch->times == PlatNameWatch::Times::UNKNOWN)
    watch->times = StampedByOwnClock(watch->folder) ? PlatNameWatch::Times::TELL : PlatNameWatch::Times::SILENT;
  struct stat folder;
  if (!watch->looked || watch->times != PlatNameWatch::Times::TELL ||
      (!watch->trusted && Earlier(now, watch->look_until)) || fstat(watch->folder, &folder) != 0) {
    watch->looked = true;
    return LookAtName(watch);
  }
  // Every entry renamed, made or removed in the folder moves both times.
  if (watch->trusted && SameTime(folder.st_ctim, watch->changed) && SameTime(folder.st_mtim, watch->modified))
    return PLAT_OK;
  PlatResult found = LookAtName(watch);
  watch->changed = folder.st_ctim;
  watch->modified = folder.st_mtim;
  timespec changed_settles = SettlesAt(folder.st_ctim), modified_settles = SettlesAt(folder.st_mtim);
  watch->look_until = Earlier(changed_settles, modified_settles) ? modified_settles : changed_settles;
  // Settled before the clock read ahead of the stat: any change after the
  // stat gets later times.
  watch->trusted = found == PLAT_OK && Earlier(watch->look_until, now);
  return found;
}

}  // namespace

PlatNameWatch* PlatNameWatchOpen(PlatFile file, const char* path) {
  if (!path || !*path) return nullptr;
  std::string given = path;
  size_t slash = given.find_last_of('/');
  std::string name = slash == std::string::npos ? given : given.substr(slash + 1);
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : given.substr(0, slash);
  struct stat own;
  if (name.empty() || fstat(file, &own) != 0) return nullptr;
  // Another case of the name on disk is found at the first check.
  int held = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (held < 0) held = open(PlatResolveName(folder.c_str()).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (held < 0) return nullptr;
  // The name is looked up at the first check.
  return new PlatNameWatch{held, name, own.st_dev, own.st_ino};
}

PlatResult PlatNameWatchCheck(PlatNameWatch* watch) {
  if (!watch) return PlatFail(PLAT_INVALID, "no name watch");
  return CheckName(watch);
}

void PlatNameWatchClose(PlatNameWatch* watch) {
  if (!watch) return;
  close(watch->folder);
  delete watch;
}

namespace {

// PlatResolveName of a path that does not exist as given.
std::string ResolveMissing(const std::string& given) {
  std::string out = given[0] == '/' ? "/" : "";
  size_t pos = 0;
  bool first = true;
  while (pos < given.size()) {
    size_t slash = given.find('/', pos);
    size_t end = slash == std::string::npos ? given.size() : slash;
    std::string part = given.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty()) continue;
    if (!first && out.back() != '/') out += '/';
    first = false;
    if (part == "." || part == ".." || Exists(out + part)) {
      out += part;
      continue;
    }
    std::string match = FindIgnoringCase(out, part);
    if (match.empty()) return given;
    out += match;
  }
  if (given.back() == '/' && out.back() != '/') out += '/';
  return out;
}

// PlatResolveForCreate, telling whether the entry exists.
std::string ResolveForCreate(const std::string& given, bool* exists) {
  *exists = true;
  if (Exists(given)) return given;
  std::string resolved = ResolveMissing(given);
  if (resolved != given && Exists(resolved)) return resolved;
  *exists = false;
  size_t end = given.find_last_not_of('/');
  if (end == std::string::npos) return given;
  size_t slash = given.find_last_of('/', end);
  if (slash == std::string::npos) return given;
  std::string dir = PlatResolveName(given.substr(0, slash + 1).c_str());
  return dir + given.substr(slash + 1);
}

}  // namespace

std::string PlatResolveName(const char* path) {
  if (!path || !*path) return path ? path : "";
  std::string given = path;
  return Exists(given) ? given : ResolveMissing(given);
}

std::string PlatResolveForCreate(const char* path) {
  if (!path || !*path) return path ? path : "";
  bool exists = false;
  return ResolveForCreate(path, &exists);
}

PlatResult PlatFileOpen(const char* path, PlatAccess access, PlatDisposition disposition, PlatFile* out) {
  if (!out) return PlatFail(PLAT_INVALID, "no place for the file");
  *out = PLAT_NO_FILE;
  if (!path || !*path) return PlatFail(PLAT_INVALID, "empty file name");
  int flags = O_CLOEXEC;
  switch (access) {
    case PLAT_READ: flags |= O_RDONLY; break;
    case PLAT_WRITE: flags |= O_WRONLY; break;
    case PLAT_READ_WRITE: flags |= O_RDWR; break;
    default: return PlatFail(PLAT_INVALID, "bad access mode");
  }
  std::string name = path;
  bool existed = false;
  int fd = -1;
  switch (disposition) {
    case PLAT_OPEN_EXISTING:
      // The name as given first (the folder is read only for another case),
      // unless the test hook must see the name before it is opened.
      if (ChosenFailure().errnoValue == 0) {
        fd = OpenRetrying(path, flags);
        if (fd < 0 && errno != ENOENT && errno != ENOTDIR) return PlatFailErrno(errno, path);
      }
      if (fd < 0) name = PlatResolveName(path);
      break;
    case PLAT_CREATE_NEW: flags |= O_CREAT | O_EXCL; name = ResolveForCreate(path, &existed); break;
    case PLAT_CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; name = ResolveForCreate(path, &existed); break;
    case PLAT_OPEN_ALWAYS: flags |= O_CREAT; name = ResolveForCreate(path, &existed); break;
    default: return PlatFail(PLAT_INVALID, "bad disposition");
  }
  if (fd < 0) {
    bool writing = (flags & O_CREAT) || access != PLAT_READ;
    if (int refused = writing ? RefusedWrite(name, true) : 0) return PlatFailErrno(refused, name.c_str());
    fd = OpenRetrying(name.c_str(), flags);
    if (fd < 0) return PlatFailErrno(errno, name.c_str());
  }
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    return PlatFail(PLAT_ACCESS, (name + ": is a directory").c_str());
  }
  // Group-writable whatever the umask, so users sharing a data directory can all write and lock.
  if ((flags & O_CREAT) && !existed) (void)fchmod(fd, kFileMode);
  *out = fd;
  return PLAT_OK;
}

void PlatFileClose(PlatFile file) {
  if (file >= 0) close(file);
}

PlatResult PlatFileShare(PlatFile file, PlatFile* out) {
  *out = fcntl(file, F_DUPFD_CLOEXEC, 0);
  return *out >= 0 ? PLAT_OK : PlatFailErrno(errno, "share");
}

PlatResult PlatFileRead(PlatFile file, uint64_t offset, void* buffer, size_t count, size_t* done) {
  if (done) *done = 0;
  if (offset > kMaxOffset || count > kMaxOffset - offset) return PlatFail(PLAT_INVALID, "read beyond the largest offset");
  // One read: a regular file read short has ended there, and asking again
  // only to hear 0 would cost a call at every read of a table's last block.
  ssize_t n;
  do n = pread(file, buffer, count, static_cast<off_t>(offset));
  while (n < 0 && errno == EINTR);
  if (n < 0) return PlatFailErrno(errno, "read");
  if (done) *done = static_cast<size_t>(n);
  return PLAT_OK;
}

PlatResult PlatFileWrite(PlatFile file, uint64_t offset, const void* buffer, size_t count) {
  if (offset > kMaxOffset || count > kMaxOffset - offset) return PlatFail(PLAT_INVALID, "write beyond the largest offset");
  if (int refused = RefusedWrite(file)) return PlatFailErrno(refused, PathOfDescriptor(file).c_str());
  const char* p = static_cast<const char*>(buffer);
  size_t total = 0;
  while (total < count) {
    ssize_t n = pwrite(file, p + total, count - total, static_cast<off_t>(offset + total));
    if (n < 0) {
      if (errno == EINTR) continue;
      return PlatFailErrno(errno, "write");
    }
    if (n == 0) return PlatFail(PLAT_NO_SPACE, "write: nothing written");
    total += static_cast<size_t>(n);
  }
  return PLAT_OK;
}

PlatResult PlatFileLength(PlatFile file, uint64_t* length) {
  struct stat st;
  if (fstat(file, &st) != 0) return PlatFailErrno(errno, "length");
  *length = static_cast<uint64_t>(st.st_size);
  return PLAT_OK;
}

PlatResult PlatFileSetLength(PlatFile file, uint64_t length) {
  if (length > kMaxOffset) return PlatFail(PLAT_INVALID, "length too large");
  struct stat st;
  if (fstat(file, &st) == 0 && length > static_cast<uint64_t>(st.st_size))
    if (int refused = RefusedWrite(file)) return PlatFailErrno(refused, PathOfDescriptor(file).c_str());
  int r;
  do {
    r = ftruncate(file, static_cast<off_t>(length));
  } while (r != 0 && errno == EINTR);
  return r == 0 ? PLAT_OK : PlatFailErrno(errno, "set length");
}

PlatResult PlatFileFlush(PlatFile file) {
  return fsync(file) == 0 ? PLAT_OK : PlatFailErrno(errno, "flush");
}

PlatResult PlatFileSyncData(PlatFile file) {
  if (syncWatch != nullptr && PathOfDescriptor(file).find(syncWatch->pattern) != std::string::npos) {
    syncWatch->syncs++;
    if (syncWatch->errnoValue != 0) return PlatFailErrno(syncWatch->errnoValue, "flush");
  }
  return fdatasync(file) == 0 ? PLAT_OK : PlatFailErrno(errno, "flush");
}

PlatResult PlatFileRename(const char* from, const char* to, bool unsynced) {
  if (!from || !*from || !to || !*to) return PlatFail(PLAT_INVALID, "empty file name");
  std::string source = PlatResolveName(from);
  std::string target = PlatResolveForCreate(to);
  struct stat a, b;
  // Renaming a file to another case of its own name changes the case, as the
  // name it resolves to is the source itself.
  if (lstat(source.c_str(), &a) == 0 && lstat(target.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino) {
    std::string given = to;
    size_t slash = given.find_last_of('/');
    target = DirectoryOf(target) + (slash == std::string::npos ? given : given.substr(slash + 1));
  }
  if (rename(source.c_str(), target.c_str()) != 0) return PlatFailErrno(errno, (source + " -> " + target).c_str());
  return unsynced ? PLAT_OK : SyncFolderOf(target);
}

PlatResult PlatFileLinkNew(const char* from, const char* to) {
  if (!from || !*from || !to || !*to) return PlatFail(PLAT_INVALID, "empty file name");
  std::string source = PlatResolveName(from);
  std::string target = PlatResolveForCreate(to);
  if (link(source.c_str(), target.c_str()) == 0) return SyncFolderOf(target);
  int cause = errno;
  if (cause == EPERM || cause == ENOTSUP || cause == ENOSYS) {
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
      return SyncFolderOf(target);
    cause = errno;
  }
  return PlatFailErrno(cause, (source + " -> " + target).c_str());
}

PlatResult PlatFileStillNamed(PlatFile file, const char* path) {
  if (!path || !*path) return PlatFail(PLAT_INVALID, "empty file name");
  // The name is looked for in the folder the file lies in: the one who
  // opened it by a relative name may have changed folders since.
  std::string given = path, own = PathOfDescriptor(file);
  size_t slash = given.find_last_of('/');
  std::string where =
      own.empty() ? given : DirectoryOf(own) + given.substr(slash == std::string::npos ? 0 : slash + 1);
  struct stat open_file, named;
  if (fstat(file, &open_file) != 0) return PlatFailErrno(errno, path);
  if (stat(PlatResolveName(where.c_str()).c_str(), &named) != 0)
    return errno == ENOENT ? PLAT_NOT_FOUND : PlatFailErrno(errno, path);
  return open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino ? PLAT_OK : PLAT_NOT_FOUND;
}

#ifdef ZELSAL_TEST_FAULTS
std::string PlatFilePathOf(PlatFile file) { return PathOfDescriptor(file); }
#endif

PlatResult PlatFileDelete(const char* path) {
  if (!path || !*path) return PlatFail(PLAT_INVALID, "empty file name");
  std::string name = PlatResolveName(path);
  return unlink(name.c_str()) == 0 ? PLAT_OK : PlatFailErrno(errno, name.c_str());
}

bool PlatFileExists(const char* path) {
  if (!path || !*path) return false;
  struct stat st;
  return stat(path, &st) == 0 || stat(PlatResolveName(path).c_str(), &st) == 0;
}

bool PlatFileExistsAsNamed(const char* path) {
  if (!path || !*path) return false;
  std::string given = path;
  if (Exists(given)) return true;
  size_t slash = given.find_last_of('/');
  if (slash == std::string::npos) return false;
  std::string folder = given.substr(0, slash + 1);
  // A folder found as given holds no other case of it that this program made.
  if (Exists(folder)) return false;
  return Exists(PlatResolveName(folder.c_str()) + given.substr(slash + 1));
}

PlatResult PlatFileAccess(const char* path) {
  if (!path || !*path) return PlatFail(PLAT_INVALID, "empty file name");
  std::string name = PlatResolveName(path);
  struct stat st;
  if (stat(name.c_str(), &st) != 0) return PlatFailErrno(errno, name.c_str()) == PLAT_ACCESS ? PLAT_ACCESS : PLAT_NOT_FOUND;
  if (access(name.c_str(), R_OK) != 0) return PlatFailErrno(errno, name.c_str()) == PLAT_ACCESS ? PLAT_ACCESS : PLAT_NOT_FOUND;
  return PLAT_OK;
}

PlatResult PlatFileInfoOf(const char* path, bool followLinks, PlatFileInfo* out) {
  if (!path || !*path || !out) return PlatFail(PLAT_INVALID, "empty file name");
  auto look = [followLinks](const std::string& name, struct stat* st) {
    return (followLinks ? stat(name.c_str(), st) : lstat(name.c_str(), st)) == 0;
  };
  std::string name = path;
  struct stat st;
  if (!look(name, &st) && !look(name = PlatResolveName(path), &st)) return PlatFailErrno(errno, name.c_str());
  out->isDirectory = S_ISDIR(st.st_mode);
  out->isLink = S_ISLNK(st.st_mode);
  out->mode = static_cast<unsigned>(st.st_mode & 07777);
  out->device = static_cast<uint64_t>(st.st_dev);
  out->size = static_cast<uint64_t>(st.st_size);
  out->modified = static_cast<int64_t>(st.st_mtime);
  return PLAT_OK;
}

PlatResult PlatFileSetMode(const char* path, unsigned mode) {
  if (!path || !*path) return PlatFail(PLAT_INVALID, "empty file name");
  std::string name = PlatResolveName(path);
  return chmod(name.c_str(), static_cast<mode_t>(mode & 07777)) == 0 ? PLAT_OK : PlatFailErrno(errno, name.c_str());
}

PlatResult PlatFileSetModified(const char* path, int64_t seconds) {
  if (!path || !*path) return PlatFail(PLAT_INVALID, "empty file name");
  std::string name = PlatResolveName(path);
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(seconds);
  times[1].tv_nsec = 0;
  return utimensat(AT_FDCWD, name.c_str(), times, 0) == 0 ? PLAT_OK : PlatFailErrno(errno, name.c_str());
}

PlatResult PlatFileCopy(const char* from, const char* to) {
  if (!to || !*to) return PlatFail(PLAT_INVALID, "empty file name");
  PlatFile source;
  PlatResult r = PlatFileOpen(from, PLAT_READ, PLAT_OPEN_EXISTING, &source);
  if (r != PLAT_OK) return r;
  // Copied beside the target under a temporary name and renamed at the end,
  // so an interrupted copy never leaves a half-written target.
  std::string target = PlatResolveForCreate(to);
  std::string temp;
  PlatFile dest;
  r = PlatCreateTempFile(DirectoryOf(target).c_str(), "~cp", ".tmp", &temp, &dest);
  if (r != PLAT_OK) {
    PlatFileClose(source);
    return r;
  }
  std::vector<char> buffer(1 << 16);
  uint64_t offset = 0;
  for (;;) {
    size_t got = 0;
    r = PlatFileRead(source, offset, buffer.data(), buffer.size(), &got);
    if (r != PLAT_OK || got == 0) break;
    r = PlatFileWrite(dest, offset, buffer.data(), got);
    if (r != PLAT_OK) break;
    offset += got;
  }
  if (r == PLAT_OK) r = PlatFileFlush(dest);
  PlatFileClose(source);
  PlatFileClose(dest);
  if (r == PLAT_OK && rename(temp.c_str(), target.c_str()) != 0) r = PlatFailErrno(errno, target.c_str());
  if (r != PLAT_OK) {
    unlink(temp.c_str());
    return r;
  }
  return SyncFolderOf(target);
}

PlatResult PlatCreateTempFile(const char* dir, const char* prefix, const char* ext, std::string* path, PlatFile* out) {
  if (!path || !out) return PlatFail(PLAT_INVALID, "no place for the temporary file");
  *out = PLAT_NO_FILE;
  std::string base = dir && *dir ? PlatResolveName(dir) : "";
  if (!base.empty() && base.back() != '/') base += '/';
  for (int number = 0; number <= 9999; number++) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", number);
    std::string name = base + (prefix ? prefix : "") + digits + (ext ? ext : "");
    if (PlatFileExists(name.c_str())) continue;   // taken under another case
    PlatResult r = PlatFileOpen(name.c_str(), PLAT_READ_WRITE, PLAT_CREATE_NEW, out);
    if (r == PLAT_EXISTS) continue;
    if (r != PLAT_OK) return r;
    *path = name;
    return PLAT_OK;
  }
  return PlatFail(PLAT_EXISTS, "every temporary name is taken");
}

PlatResult PlatFileLock(PlatFile file, uint64_t offset, uint64_t length, bool exclusive) {
  return LockCall(file, offset, length, exclusive ? F_WRLCK : F_RDLCK);
}

PlatResult PlatFileUnlock(PlatFile file, uint64_t offset, uint64_t length) {
  return LockCall(file, offset, length, F_UNLCK);
}

PlatResult PlatFileLockTest(PlatFile file, uint64_t offset, uint64_t length) {
  if (!RangeValid(offset, length)) return PlatFail(PLAT_INVALID, "lock range out of bounds");
  if (Lockless(file)) return NoLocks();
  struct flock lock = RangeLock(offset, length, F_WRLCK);
  if (fcntl(file, F_OFD_GETLK, &lock) != 0) {
    int e = errno;
    if (e == ENOLCK || e == EOPNOTSUPP || e == EINVAL) return NoLocks();
    return PlatFailErrno(e, "lock test");
  }
  return lock.l_type == F_UNLCK ? PLAT_OK : PLAT_LOCKED;
}

void PlatSetWriteFailure(int errnoValue, const char* pattern, long passing, long failing) {
  WriteFailure& failure = ChosenFailure();
  failure.errnoValue = errnoValue;
  failure.pattern = pattern ? pattern : "";
  failure.passing = passing;
  failure.failing = failing;
}

void PlatWatchSyncs(PlatSyncWatch* watch) { syncWatch = watch; }

void PlatSetLockless(const char* pattern) { LocklessPattern() = pattern ? pattern : ""; }

int64_t PlatDiskFree(const char* path) {
  std::string name = path && *path ? PlatResolveName(path) : ".";
  struct statvfs fs;
  if (statvfs(name.c_str(), &fs) != 0) {
    PlatFailErrno(errno, name.c_str());
    return -1;
  }
  return static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize);
}
