/*
 * Walks an LHA archive member by member and unpacks or tests the current one. ArcSeekOpen comes
 * first, then ArcSeekFirst and ArcSeekNext, which go through ReadHeaderAt to check a header and
 * store where its data and the next header lie; ArcExtract works on that stored member. Packed
 * bytes flow from ReadPacked through CopyStored or the LH5 decoder into WriteOut, which also
 * builds the CRC. A failure is kept as one pending error until ArcTestError takes it or
 * ArcShowError displays it, while calls out of order throw std::logic_error.
 */
#include "installer/arc_manager.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <vector>

#include "env/crc16.h"
#include "installer/lh5_decoder.h"
#include "platform/byte_order.h"
#include "platform/paths.h"
#include "platform/plat_result.h"
#include "platform/screen_hook.h"

namespace {

constexpr const char* kPrefix = "TArcManager.\n";
constexpr const char* kCaption = "Zelsetup";
constexpr uint64_t kShortestHeader = 39;   // a tail shorter than this after the last member is no member
constexpr size_t kStoredBlock = 4096;

// Offsets in a level-1 base header.
constexpr size_t kMethod = 2, kPacked = 7, kSize = 11, kTime = 15, kAttribute = 19, kLevel = 20, kNameLength = 21,
                 kName = 22;
constexpr unsigned char kReadOnlyAttribute = 0x01;

// The operations whose failures carry the system's error.
enum Operation { OP_OPEN = 2, OP_CREATE = 3, OP_FILE = 4, OP_WRITE = 5, OP_READ = 6 };

// Narrows a failed operation to a more exact code where the errno is known, and falls back to the
// operation's general code otherwise. ENOSPC on a write gives ARC_ERR_DISK_FULL, for example,
// while another write error gives ARC_ERR_WRITE.
int CodeFor(int operation, int systemError) {
  switch (operation) {
    case OP_OPEN:
      if (systemError == ENOENT) return ARC_ERR_OPEN_NOT_FOUND;
      if (systemError == EBUSY) return ARC_ERR_OPEN_IN_USE;
      return ARC_ERR_OPEN;
    case OP_CREATE:
      if (systemError == EACCES) return ARC_ERR_CREATE_DENIED;
      if (systemError == EROFS) return ARC_ERR_CREATE_READ_ONLY_DISK;
      if (systemError == ETXTBSY) return ARC_ERR_CREATE_IN_USE;
      return ARC_ERR_CREATE;
    case OP_WRITE:
      return systemError == ENOSPC ? ARC_ERR_DISK_FULL : ARC_ERR_WRITE;
    case OP_READ:
      if (systemError == EIO) return ARC_ERR_READ_MEDIUM;
      if (systemError == ENODEV) return ARC_ERR_READ_DEVICE;
      return ARC_ERR_READ;
    default:
      return ARC_ERR_FILE_OP;
  }
}

// Replaces each %s by hand instead of through printf, so percent signs inside a file name are
// copied as they are and the result has no length limit.
std::string Format(const char* pattern, const std::string& file) {
  std::string out;
  for (const char* p = pattern; *p; p++) {
    if (p[0] == '%' && p[1] == 's') {
      out += file;
      p++;
    } else {
      out += *p;
    }
  }
  return out;
}

// Codes of one family share a text; the system error that Fail appends tells them apart. An
// unknown code gives nullptr, which Fail turns into a text of its own.
const char* TextFor(int code) {
  switch (code) {
    case ARC_ERR_CANCEL: return "Przerwanie dekompresji pliku %s\nprzez użytkownika.";
    case ARC_ERR_OPEN:
    case ARC_ERR_OPEN_NOT_FOUND:
    case ARC_ERR_OPEN_IN_USE: return "Błąd otwarcia pliku %s.";
    case ARC_ERR_CREATE:
    case ARC_ERR_CREATE_DENIED:
    case ARC_ERR_CREATE_READ_ONLY_DISK:
    case ARC_ERR_CREATE_IN_USE: return "Błąd utworzenia pliku %s.";
    case ARC_ERR_FILE_OP: return "Błąd operacji na pliku %s.";
    case ARC_ERR_WRITE:
    case ARC_ERR_DISK_FULL: return "Błąd zapisu do pliku %s.";
    case ARC_ERR_READ:
    case ARC_ERR_READ_MEDIUM:
    case ARC_ERR_READ_DEVICE: return "Błąd odczytu z pliku %s.";
    case ARC_ERR_CRC: return "Błąd CRC pliku %s.\nArchiwum jest uszkodzone.";
    case ARC_ERR_HEADER: return "Błąd CRC nagłówka archiwum %s.";
    case ARC_ERR_HEADER_LEVEL: return "Nieobsługiwany poziom nagłówka archiwum %s.";
    case ARC_ERR_STREAM: return "Błąd strumienia kompresji pliku %s.\nArchiwum jest uszkodzone.";
    case ARC_ERR_METHOD: return "Nieobsługiwana metoda kompresji archiwum %s.";
    case ARC_ERR_READ_ONLY: return "Nie można zmodyfikować pliku %s.\nPlik ma atrybut \"Tylko do odczytu\".";
    case ARC_ERR_EMPTY: return "Plik %s jest pusty.";
    default: return nullptr;
  }
}

// A member name that cannot leave the output directory: one plain name.
bool SafeName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The length 3 is given explicitly because the set includes the NUL character, at which a plain
  // C string would end.
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// Keeps the trailing slash, so "a/b.txt" gives "a/"; a path without a slash gives an empty string.
// ArcExtract uses it to put the temporary file beside its target, which keeps the final rename
// within one directory.
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

// Unpacks the bit fields of the DOS stamp: the year counts from 1980 while tm_year counts from
// 1900, hence 80, and the month goes from 1-based to 0-based. Seconds are stored halved, so a
// field of 29 means 58. The -1 in tm_isdst lets mktime decide whether summer time applied on that
// date.
int64_t ArcDosTimeToSeconds(uint32_t dosTime) {
  std::tm t{};
  t.tm_year = int((dosTime >> 25) & 0x7F) + 80;
  t.tm_mon = int((dosTime >> 21) & 0x0F) - 1;
  t.tm_mday = int((dosTime >> 16) & 0x1F);
  t.tm_hour = int((dosTime >> 11) & 0x1F);
  t.tm_min = int((dosTime >> 5) & 0x3F);
  t.tm_sec = int(dosTime & 0x1F) * 2;
  t.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&t));
}

TArcManager::TArcManager() : decoder(Lh5Create()) { Crc16ArcTable(crcTable); }

// Closes whatever is still open, so an archive may be left without ArcSeekClose.
TArcManager::~TArcManager() {
  if (outFile != PLAT_NO_FILE) PlatFileClose(outFile);
  if (archive != PLAT_NO_FILE) PlatFileClose(archive);
  Lh5Destroy(decoder);
}

// Records the one pending error and returns false, so that callers can write "return Fail(...)".
// An earlier error still pending is shown first, since it would otherwise be overwritten unseen. A
// systemError of -1 means there is none to report; 0 still adds the system lines, as for a read
// that yields no bytes.
bool TArcManager::Fail(int code, const std::string& file, int systemError) {
  ArcShowError();
  errorCode = code;
  const char* pattern = TextFor(code);
  if (!pattern) {
    errorText = "TArcManager::HandleError(Unknown, " + file + ")";
    return false;
  }
  errorText = kPrefix + Format(pattern, file);
  if (systemError >= 0) errorText += "\nWinErrCode: " + std::to_string(systemError) + "\n" + PlatErrnoText(systemError);
  return false;
}

// Takes the errno before anything else runs, because the message box that Fail may open could
// change it. For the same reason it must be called directly after the failed operation, before any
// cleanup.
bool TArcManager::FailWithSystem(int operation, const std::string& file) {
  int systemError = PlatLastErrno();
  return Fail(CodeFor(operation, systemError), file, systemError);
}

// Lets a caller handle one expected error itself: if that code is pending it is cleared and will
// not be shown. With another code the error stays pending.
bool TArcManager::ArcTestError(int code) {
  if (errorCode == ARC_ERR_NONE || errorCode != code) return false;
  errorCode = ARC_ERR_NONE;
  errorText.clear();
  return true;
}

void TArcManager::ArcShowError() {
  if (errorCode == ARC_ERR_NONE) return;
  // The error is copied and cleared before the box opens, so a call made while the box is up finds
  // nothing pending and cannot show it twice.
  std::string text = errorText;
  errorCode = ARC_ERR_NONE;
  errorText.clear();
  ScreenMessageBox(SCREEN_BOX_ERROR, kCaption, text.c_str());
}

bool TArcManager::ArcSeekOpen() {
  ArcShowError();
  // An archive already open stays open with its walk untouched, even if archiveName has changed
  // since; ArcSeekClose must come first to switch archives.
  if (archive != PLAT_NO_FILE) return true;
  errorArchive = archiveName;
  std::string path = PlatTranslatePath(archiveName.c_str());
  if (PlatFileOpen(path.c_str(), PLAT_READ, PLAT_OPEN_EXISTING, &archive) != PLAT_OK) {
    archive = PLAT_NO_FILE;
    return FailWithSystem(OP_OPEN, errorArchive);
  }
  if (PlatFileLength(archive, &archiveSize) != PLAT_OK) {
    // The error is recorded before the close so that the errno is still the one from the length
    // query. ArcSeekClose leaves the pending error alone.
    FailWithSystem(OP_READ, errorArchive);
    ArcSeekClose();
    return false;
  }
  haveHeader = false;
  walkStarted = false;
  return true;
}

void TArcManager::ArcSeekClose() {
  if (archive == PLAT_NO_FILE) throw std::logic_error("TArcManager.\nInternal Error: Call ArcSeekOpen.");
  PlatFileClose(archive);
  archive = PLAT_NO_FILE;
  haveHeader = false;
  walkStarted = false;
}

// Starts or restarts the walk at offset 0. A false result has two meanings, here and in
// ArcSeekNext: with ErrorCode() at ARC_ERR_NONE the archive has ended, otherwise reading failed.
bool TArcManager::ArcSeekFirst(TArcSeekRec* rec) {
  if (archive == PLAT_NO_FILE) throw std::logic_error("TArcManager.\nInternal Error: Call ArcSeekOpen.");
  ArcShowError();
  walkStarted = true;
  haveHeader = false;
  if (archiveSize == 0) return Fail(ARC_ERR_EMPTY, errorArchive, -1);
  return ReadHeaderAt(0, rec);
}

bool TArcManager::ArcSeekNext(TArcSeekRec* rec) {
  if (archive == PLAT_NO_FILE) throw std::logic_error("TArcManager.\nInternal Error: Call ArcSeekOpen.");
  if (!walkStarted) throw std::logic_error("TArcManager.\nInternal Error: Call ArcSeekFirst.");
  ArcShowError();
  if (!haveHeader) return false;   // the walk already ended
  // Cleared before the read, so that after the end or a bad header further calls return false and
  // ArcExtract refuses to run on a stale member.
  haveHeader = false;
  return ReadHeaderAt(nextHeaderOffset, rec);
}

// Reads and checks the level-1 header at the offset, then publishes the member's position for
// ArcExtract and ArcSeekNext. It returns false without an error at the end of the archive, and rec
// may be null.
bool TArcManager::ReadHeaderAt(uint64_t offset, TArcSeekRec* rec) {
  if (offset >= archiveSize) return false;
  uint64_t remaining = archiveSize - offset;
  // The size byte does not count itself or the checksum byte, so a base header takes at most 257
  // bytes.
  unsigned char buffer[2 + 255];
  size_t want = remaining < sizeof buffer ? size_t(remaining) : sizeof buffer;
  size_t got = 0;
  if (PlatFileRead(archive, offset, buffer, want, &got) != PLAT_OK) return FailWithSystem(OP_READ, errorArchive);
  if (got == 0) return Fail(ARC_ERR_READ, errorArchive, 0);
  unsigned size = buffer[0];
  if (size == 0) return false;   // the archive's end mark
  // Levels 2 and 3 carry no sum where level 1 has it: say what they are first.
  const bool otherLayout = got > kLevel && (buffer[kLevel] == 2 || buffer[kLevel] == 3);
  if (otherLayout) return Fail(ARC_ERR_HEADER_LEVEL, errorArchive, -1);
  if (got < size + 2u) {
    // A short tail after the last member counts as the end of the archive; a longer one is a
    // header that was cut off.
    if (remaining < kShortestHeader) return false;
    return Fail(ARC_ERR_HEADER, errorArchive, -1);
  }
  // The checksum is the low byte of the sum of all bytes after the first two: a sum of 0x1234 must
  // match a stored 0x34.
  unsigned sum = 0;
  for (unsigned i = 2; i < size + 2; i++) sum += buffer[i];
  if ((sum & 0xFF) != buffer[1]) return Fail(ARC_ERR_HEADER, errorArchive, -1);
  // Level 0 keeps its checksum in the same place, so it can be recognised after the sum has been
  // verified. The size test makes sure that the level byte belongs to this header.
  if (size + 2u > kLevel && buffer[kLevel] == 0) return Fail(ARC_ERR_HEADER_LEVEL, errorArchive, -1);
  // Only level 1 is laid out as read here; its name must leave room for the CRC and system bytes.
  if (size < kName + 3 || buffer[kLevel] != 1 || kName + buffer[kNameLength] + 3 > size)
    return Fail(ARC_ERR_HEADER, errorArchive, -1);
  header.assign(reinterpret_cast<const char*>(buffer), size + 2);
  memberName.assign(reinterpret_cast<const char*>(buffer + kName), buffer[kNameLength]);
  uint32_t packed = GetLe32(buffer + kPacked);
  // In level 1 the packed size also counts the extended headers, so the loop moves their bytes
  // from packed to data. With offset 0, size 35, packed 105 and one extended header of 5 bytes,
  // data goes from 37 to 42 and packed drops to 100. Their contents are not read, only their
  // sizes. Each round takes at least 3 bytes from packed, so the loop ends.
  uint64_t data = offset + size + 2;
  unsigned extended = GetLe16(buffer + size);
  while (extended != 0) {
    // Each extended header ends with the size of the next; it must lie within the packed bytes.
    if (extended < 3 || extended > packed) return Fail(ARC_ERR_HEADER, errorArchive, -1);
    packed -= extended;
    data += extended;
    if (data > archiveSize) return Fail(ARC_ERR_HEADER, errorArchive, -1);
    unsigned char next[2];
    if (PlatFileRead(archive, data - 2, next, 2, &got) != PLAT_OK) return FailWithSystem(OP_READ, errorArchive);
    if (got != 2) return Fail(ARC_ERR_READ, errorArchive, 0);
    extended = GetLe16(next);
  }
  if (data + packed > archiveSize) return Fail(ARC_ERR_HEADER, errorArchive, -1);
  // The position is stored only after every check has passed, with haveHeader set last; the header
  // and name assigned earlier do not count until then.
  headerOffset = offset;
  dataOffset = data;
  packedLeft = packed;
  nextHeaderOffset = data + packed;
  haveHeader = true;
  if (rec) {
    rec->size = GetLe32(buffer + kSize);
    rec->name = memberName;
    rec->path = outDir + memberName;
  }
  return true;
}

// Returns the number of bytes read, 0 when the member's packed data is used up, or -1 with the
// error already recorded. It never reads past the member, whatever size is asked for. A short read
// is fine because the position moves by what was received.
long TArcManager::ReadPacked(unsigned char* buffer, size_t size) {
  if (readLeft == 0) return 0;
  size_t want = size < readLeft ? size : readLeft;
  size_t got = 0;
  if (PlatFileRead(archive, readPos, buffer, want, &got) != PLAT_OK) {
    FailWithSystem(OP_READ, errorArchive);
    return -1;
  }
  if (got == 0) {
    Fail(ARC_ERR_READ, errorArchive, 0);
    return -1;
  }
  readPos += got;
  readLeft -= uint32_t(got);
  return long(got);
}

// Without an output file, as in a test run, it only advances the position and the CRC, so testing
// checks the same bytes as extracting.
bool TArcManager::WriteOut(const unsigned char* data, size_t size) {
  if (outFile != PLAT_NO_FILE) {
    if (PlatFileWrite(outFile, writePos, data, size) != PLAT_OK) return FailWithSystem(OP_WRITE, outPath);
  }
  writePos += size;
  for (size_t i = 0; i < size; i++) crc = Crc16ArcUpdate(crcTable, crc, data[i]);
  return true;
}

// The decoder takes plain functions, so the manager travels through the user pointer that
// DecodeCompressed puts into Lh5Io.
long TArcManager::DecoderRead(void* user, unsigned char* buffer, size_t size) {
  return static_cast<TArcManager*>(user)->ReadPacked(buffer, size);
}

bool TArcManager::DecoderWrite(void* user, const unsigned char* data, size_t size) {
  TArcManager* self = static_cast<TArcManager*>(user);
  if (!self->WriteOut(data, size)) return false;
  // Counted before the callback runs, so that a cancel in this very chunk is taken back in full by
  // EndFailedMember.
  self->reported += long(size);
  if (self->progress) {
    unsigned char cancel = 0;
    self->progress(self->progressUser, long(size), &cancel);
    if (cancel) return self->Fail(ARC_ERR_CANCEL, self->outPath, -1);
  }
  return true;
}

bool TArcManager::CopyStored() {
  std::vector<unsigned char> block(kStoredBlock);
  for (;;) {
    long got = ReadPacked(block.data(), block.size());
    if (got < 0) return false;
    // All packed bytes are copied. ArcExtract has already checked that their number equals the
    // uncompressed size.
    if (got == 0) return true;
    if (!WriteOut(block.data(), size_t(got))) return false;
  }
}

// The uncompressed size from the header tells the decoder how much to produce. Only a bad stream
// needs an error here.
bool TArcManager::DecodeCompressed() {
  Lh5Io io{this, DecoderRead, DecoderWrite};
  switch (Lh5Decode(decoder, GetLe32(reinterpret_cast<const unsigned char*>(header.data()) + kSize), &io)) {
    case LH5_DONE: return true;
    case LH5_BAD_STREAM: return Fail(ARC_ERR_STREAM, outPath, -1);
    default: return false;   // the callbacks set the error
  }
}

// Undoes a failed member: closes the output, deletes the temporary file if there is one, and takes
// back the reported progress, so 8192 reported bytes are followed by -8192. The cancel flag is
// ignored because the member has already stopped. The caller must record its error first, since
// closing and deleting may change the errno.
void TArcManager::EndFailedMember(const std::string& tempPath) {
  if (outFile != PLAT_NO_FILE) {
    PlatFileClose(outFile);
    outFile = PLAT_NO_FILE;
  }
  if (!tempPath.empty()) PlatFileDelete(tempPath.c_str());
  if (progress) {
    unsigned char ignored = 0;
    progress(progressUser, -reported, &ignored);
  }
}

// Tests or extracts the current member without moving the walk, so the same member can be tested
// first and extracted afterwards. With testOnly no file is created and an existing target is not
// looked at.
bool TArcManager::ArcExtract(bool testOnly) {
  if (archive == PLAT_NO_FILE) throw std::logic_error("TArcManager.\nInternal Error: Call ArcSeekOpen.");
  if (!haveHeader) throw std::logic_error("TArcManager.\nInternal Error: Call ArcSeekFirst.");
  if (outFile != PLAT_NO_FILE) throw std::logic_error("TArcManager.\nInternal Error: 'FOutFile' in use.");
  ArcShowError();
  // Points into the header string, which must therefore stay unchanged until the end of this
  // method.
  const unsigned char* h = reinterpret_cast<const unsigned char*>(header.data());
  uint32_t size = GetLe32(h + kSize);
  outPath = outDir + memberName;
  reported = 0;
  crc = 0;
  writePos = 0;
  readPos = dataOffset;
  readLeft = packedLeft;

  // Everything that can refuse the member is tested before a file is made.
  std::string method = header.substr(kMethod, 5);
  bool stored = method == "-lh0-";
  if (!stored && method != "-lh5-") {
    Fail(ARC_ERR_METHOD, errorArchive, -1);
    EndFailedMember("");
    return false;
  }
  // A name that is not one plain name could land outside the output directory;
  // a stored member whose sizes differ is damaged.
  if (!SafeName(memberName) || (stored && packedLeft != size)) {
    Fail(ARC_ERR_HEADER, errorArchive, -1);
    EndFailedMember("");
    return false;
  }
  std::string target = PlatTranslatePath(outPath.c_str());
  std::string temp;
  if (!testOnly) {
    PlatFileInfo info;
    if (PlatFileInfoOf(target.c_str(), true, &info) == PLAT_OK) {
      // An existing target without a single write bit is refused: 0444 & 0222 is 0, while 0644
      // leaves 0200 and passes.
      if ((info.mode & 0222) == 0) {
        Fail(ARC_ERR_READ_ONLY, outPath, -1);
        EndFailedMember("");
        return false;
      }
    } else if (PlatLastErrno() != ENOENT) {
      // ENOENT only means that the target does not exist yet; any other failure to query it stops
      // the member.
      FailWithSystem(OP_FILE, outPath);
      EndFailedMember("");
      return false;
    }
    // Written under a temporary name and put in place only once whole and
    // checked, so a failure never leaves a partial file or spoils an older one.
    if (PlatCreateTempFile(DirectoryOf(target).c_str(), "~zs", ".tmp", &temp, &outFile) != PLAT_OK) {
      // Reset so that EndFailedMember does not try to close a file that was not opened.
      outFile = PLAT_NO_FILE;
      FailWithSystem(OP_CREATE, outPath);
      EndFailedMember("");
      return false;
    }
  }
  bool ok = stored ? CopyStored() : DecodeCompressed();
  // The base header ends with the CRC (2 bytes), the system byte and the size of the next header
  // (2 bytes), so the CRC starts 5 bytes before the end: at 30 in a header of 35 bytes.
  if (ok && crc != GetLe16(h + header.size() - 5)) ok = Fail(ARC_ERR_CRC, outPath, -1);
  if (ok && !testOnly) {
    // The date is set after the last write, which would change it again, and before the rename, so
    // the file appears under its final name already complete. The read-only attribute follows by
    // clearing the write bits, for example 0644 to 0444.
    if (PlatFileSetModified(temp.c_str(), ArcDosTimeToSeconds(GetLe32(h + kTime))) != PLAT_OK) {
      ok = FailWithSystem(OP_FILE, outPath);
    } else {
      PlatFileInfo info;
      if (PlatFileInfoOf(temp.c_str(), true, &info) != PLAT_OK ||
          ((h[kAttribute] & kReadOnlyAttribute) && PlatFileSetMode(temp.c_str(), info.mode & ~0222u) != PLAT_OK))
        ok = FailWithSystem(OP_FILE, outPath);
    }
    if (ok) {
      // Closed before the rename and marked as closed, so that EndFailedMember only has to delete
      // the temporary file if the rename fails.
      PlatFileClose(outFile);
      outFile = PLAT_NO_FILE;
      if (PlatFileRename(temp.c_str(), target.c_str()) != PLAT_OK) ok = FailWithSystem(OP_CREATE, outPath);
    }
  }
  if (!ok) {
    EndFailedMember(temp);
    return false;
  }
  return true;
}
