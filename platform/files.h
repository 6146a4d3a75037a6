// Files: open and create, positioned I/O, length, flush, rename, delete,
// temporary names, byte-range locks, and case-insensitive name resolution.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include "platform/plat_result.h"

typedef int PlatFile;                 // a descriptor; PLAT_NO_FILE when closed
constexpr PlatFile PLAT_NO_FILE = -1;

enum PlatAccess { PLAT_READ = 1, PLAT_WRITE = 2, PLAT_READ_WRITE = 3 };

enum PlatDisposition {
  PLAT_OPEN_EXISTING,   // fail with PLAT_NOT_FOUND when missing
  PLAT_CREATE_NEW,      // O_EXCL: fail with PLAT_EXISTS when present
  PLAT_CREATE_ALWAYS,   // create or truncate
  PLAT_OPEN_ALWAYS,     // open, or create when missing
};

// Existing files are found case-insensitively when the exact name is missing;
// new files are created with the name as given, mode 0664.
PlatResult PlatFileOpen(const char* path, PlatAccess access, PlatDisposition disposition, PlatFile* out);
void PlatFileClose(PlatFile file);
// A second descriptor of the same open file: its open-file-description locks
// are the same ones and last until both are closed.
PlatResult PlatFileShare(PlatFile file, PlatFile* out);
// Positioned I/O; the whole count or a failure (a short read at the end of the file is not a failure).
PlatResult PlatFileRead(PlatFile file, uint64_t offset, void* buffer, size_t count, size_t* done);
PlatResult PlatFileWrite(PlatFile file, uint64_t offset, const void* buffer, size_t count);
PlatResult PlatFileLength(PlatFile file, uint64_t* length);
PlatResult PlatFileSetLength(PlatFile file, uint64_t length);
PlatResult PlatFileFlush(PlatFile file);     // fsync
// fdatasync: the data and what reading it back needs (the length), not the times.
PlatResult PlatFileSyncData(PlatFile file);

// A name placed by a rename, a link or a copy is made durable: the folder is
// synced after it (a power cut cannot take it back). A rename `unsynced`
// leaves that to the next name placed in the same folder, whose sync makes
// both durable.
PlatResult PlatFileRename(const char* from, const char* to, bool unsynced = false);   // replaces `to`
// Gives the file `from` the name `to` as well, in one step, only when no file
// of that name exists (any case): PLAT_EXISTS when one does. `from` keeps its
// name. On a file system without hard links the file is moved instead, still
// never over an existing one.
PlatResult PlatFileLinkNew(const char* from, const char* to);
PlatResult PlatFileDelete(const char* path);
// Whether the open file is still the one under the name of `path` in the
// folder it lies in (not replaced by a rename, nor removed), whatever the
// current folder is now: PLAT_OK, PLAT_NOT_FOUND when not, or a failure.
PlatResult PlatFileStillNamed(PlatFile file, const char* path);
// Cheaper at each lock of a file held open: the name it had on disk at the
// open and the folder it lies in (held open too, so the current folder does
// not matter). On a local file system whose folder has stood unchanged
// since the name was last found naming the file, and long enough before
// that for any later change to move its times (past the tick of the clock,
// or by seconds where the times carry whole seconds), a check is one stat
// of the folder; else the name is looked at there (the folder is read only
// when the name's case changed).
// PlatNameWatchOpen gives NULL when it cannot be set up (the folder cannot
// be held); PlatNameWatchCheck answers as PlatFileStillNamed does.
struct PlatNameWatch;
PlatNameWatch* PlatNameWatchOpen(PlatFile file, const char* path);
PlatResult PlatNameWatchCheck(PlatNameWatch* watch);
void PlatNameWatchClose(PlatNameWatch* watch);
bool PlatFileExists(const char* path);                         // case-insensitive too
// Whether `path` exists under its last component exactly as given (only its
// folders are found case-insensitively): what this program itself created
// under that name, found without reading the whole folder.
bool PlatFileExistsAsNamed(const char* path);
PlatResult PlatFileAccess(const char* path);                   // PLAT_OK, PLAT_NOT_FOUND or PLAT_ACCESS
PlatResult PlatFileCopy(const char* from, const char* to);

// Create a new file "<dir><prefix>NNNN<ext>" (four digits, the first free one
// from 0000) that did not exist; its path goes to `path`. An empty `dir` is the
// current directory; a missing trailing "/" is supplied.
PlatResult PlatCreateTempFile(const char* dir, const char* prefix, const char* ext, std::string* path, PlatFile* out);

#ifdef ZELSAL_TEST_FAULTS
// Test hooks: the absolute path the open file has on disk now; "" when it
// cannot be told.
std::string PlatFilePathOf(PlatFile file);
#endif

// Non-blocking open-file-description locks at 64-bit offsets. PLAT_LOCKED when
// another description holds a conflicting lock, PLAT_NO_LOCKS when the file
// system has none.
PlatResult PlatFileLock(PlatFile file, uint64_t offset, uint64_t length, bool exclusive);
PlatResult PlatFileUnlock(PlatFile file, uint64_t offset, uint64_t length);
// Whether another description holds any lock on the range, taking none:
// PLAT_LOCKED, PLAT_OK when none does, PLAT_NO_LOCKS as above.
PlatResult PlatFileLockTest(PlatFile file, uint64_t offset, uint64_t length);

// What the file system knows of one entry, found case-insensitively.
struct PlatFileInfo {
  bool isDirectory;
  bool isLink;          // only when links are not followed
  unsigned mode;        // permission bits
  uint64_t device;      // the file system it lies on
  uint64_t size;
  int64_t modified;     // seconds since the epoch
};
PlatResult PlatFileInfoOf(const char* path, bool followLinks, PlatFileInfo* out);
PlatResult PlatFileSetMode(const char* path, unsigned mode);           // permission bits
PlatResult PlatFileSetModified(const char* path, int64_t seconds);     // modification time

// The name on disk for `path`: the path itself when it exists, otherwise each
// component matched case-insensitively; when nothing matches, `path` unchanged.
std::string PlatResolveName(const char* path);
// Where to create `path`: an entry that exists under another case is reused,
// otherwise the last component as given inside the resolved directory.
std::string PlatResolveForCreate(const char* path);

// Test hook for a full disk or a folder that cannot be written, where a small
// file system cannot be mounted: files whose absolute path contains `pattern`
// fail with `errnoValue` (ENOSPC: writes and growth; EACCES, EROFS: opens for
// writing and creates too). The first `passing` of those refusals are let
// through, so a save can fail part-way; after `failing` refusals (-1: never)
// the disk has room again. errnoValue 0 takes it away. Built with
// ZELSAL_TEST_FAULTS, the whole program reads it once from $ZELSAL_FAIL_WRITES,
// "<ENOSPC|EACCES|EROFS>:<pattern>[:<passing>[:<failing>]]".
void PlatSetWriteFailure(int errnoValue, const char* pattern, long passing = 0, long failing = -1);

// Test seam for the syncs: while a watch is set, each PlatFileSyncData of a
// file whose absolute path contains `pattern` is counted and, with
// `errnoValue` other than 0, refused with it; each sync of a folder after a
// name it names was placed there is counted too. A null watch takes it away.
struct PlatSyncWatch {
  const char* pattern = "";
  int errnoValue = 0;
  long syncs = 0;         // data syncs asked of the files it names
  long folderSyncs = 0;   // folder syncs after one of those names was placed
};
void PlatWatchSyncs(PlatSyncWatch* watch);

// Test hook for a file system that keeps no byte-range locks (a share
// mounted without them): every lock and lock test of a file whose absolute
// path contains `pattern` answers PLAT_NO_LOCKS; "" takes it away. Built
// with ZELSAL_TEST_FAULTS, the program reads it from $ZELSAL_NO_LOCKS.
void PlatSetLockless(const char* pattern);

// Free bytes on the file system holding `path`, or -1.
int64_t PlatDiskFree(const char* path);
