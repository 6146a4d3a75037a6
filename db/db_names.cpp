/*
 * Splits, builds and completes file names in buffers the caller owns, and adds a few byte, date
 * and memory helpers. The name functions find the directory and the extension through the same two
 * position helpers, so they agree on where a name begins. Pieces that do not fit are cut to the
 * buffer, but an extension that does not fit goes to e4fatal_stop, as null arguments do. The
 * allocation helpers borrow memory from the engine's cache when a plain allocation fails.
 */
#include "db/db_names.h"

#include <cstdio>
#include <cstring>

#include "db/db_engine.h"
#include "db/db_errors.h"
#include "env/code_pages.h"
#include "env/memory.h"
#include "platform/clock.h"

namespace {

// Windows names use backslashes; names given in Linux form keep their slashes.
bool is_separator(char c) { return c == '\\' || c == '/'; }

// Position just after the directory part (last separator or drive colon).
int name_start(const char* path) {
  int start = 0;
  for (int i = 0; path[i] != 0; i++)
    if (is_separator(path[i]) || path[i] == ':') start = i + 1;
  return start;
}

// Position of the extension's full stop, or -1.
int extension_dot(const char* path) {
  // Searching from the name alone keeps a full stop in a directory from counting: "A.B\C" has no
  // extension.
  int start = name_start(path);
  const char* dot = std::strrchr(path + start, '.');
  return dot == nullptr ? -1 : (int)(dot - path);
}

// Keeps at most size - 1 bytes so that the closing NUL always fits; a size of 0 or less leaves the
// buffer untouched.
void copy_cut(char* buffer, int size, const char* from, int length) {
  if (size <= 0) return;
  if (length > size - 1) length = size - 1;
  std::memcpy(buffer, from, (size_t)length);
  buffer[length] = 0;
}

}  // namespace

void u4name_ext(char* name, int size, const char* extension, int replace) {
  if (name == nullptr || extension == nullptr || size <= 0) e4fatal_stop(e4parm, "u4name_ext()");
  // strnlen bounds the search, so a field padded with spaces or lacking a NUL can be passed;
  // trailing spaces go before the extension is joined.
  int length = (int)strnlen(name, (size_t)size);
  while (length > 0 && name[length - 1] == ' ') length--;
  name[length < size ? length : size - 1] = 0;
  if (extension[0] == '.') extension++;
  int dot = extension_dot(name);
  // Without `replace` a name that has an extension keeps it, and a bare trailing full stop counts
  // as one.
  if (dot < 0 || replace) {
    int at = dot < 0 ? length : dot;
    int ext_length = (int)std::strlen(extension);
    int room = ext_length + 2 > 5 ? 5 : ext_length + 2;
    // The full stop, the extension and the NUL must all fit: "dane" with "dbf" needs 4 + 1 + 3 + 1
    // = 9 bytes.
    if (at + room > size || at + 1 + ext_length + 1 > size) e4fatal_stop(e4result, "u4name_ext()");
    name[at] = '.';
    std::strcpy(name + at + 1, extension);
  }
  c4upper(name);
}

std::string u4name_with_ext(const char* name, const char* extension, int replace) {
  char buffer[260];
  // A name longer than 259 characters is cut here, before its extension is looked for.
  std::snprintf(buffer, sizeof buffer, "%s", name);
  u4name_ext(buffer, sizeof buffer, extension, replace);
  return buffer;
}

// Both ends are positions in `path`: for "C:\DANE\TOWAR.DBF" with neither part kept, from is 8 and
// end is 13, which gives "TOWAR".
void u4name_piece(char* buffer, int size, const char* path, int keep_path, int keep_extension) {
  if (buffer == nullptr || path == nullptr) e4fatal_stop(e4parm, "u4name_piece()");
  int from = keep_path ? 0 : name_start(path);
  int end = (int)std::strlen(path);
  int dot = extension_dot(path);
  if (!keep_extension && dot >= 0) end = dot;
  copy_cut(buffer, size, path + from, end - from);
  c4upper(buffer);
}

void u4name_path(char* buffer, int size, const char* path) {
  if (buffer == nullptr || path == nullptr) e4fatal_stop(e4parm, "u4name_path()");
  // The separator or drive colon stays at the end, so a name can be appended directly; the case is
  // left as given.
  copy_cut(buffer, size, path, name_start(path));
}

int u4name_ret_ext(char* buffer, int size, const char* path) {
  if (buffer == nullptr || path == nullptr || size < 3) e4fatal_stop(e4parm, "u4name_ret_ext()");
  int dot = extension_dot(path);
  if (dot < 0) return 0;
  int length = (int)std::strlen(path + dot + 1);
  // The result has no NUL, so an extension may fill the whole buffer; callers must use the
  // returned length.
  if (length > size) length = size;
  std::memcpy(buffer, path + dot + 1, (size_t)length);
  return length;
}

void u4name_make(char* buffer, int size, const char* drive, const char* directory, const char* name) {
  if (buffer == nullptr || size <= 0 || name == nullptr) e4fatal_stop(e4parm, "u4name_make()");
  std::string made;
  bool name_has_drive = std::strlen(name) >= 2 && name[1] == ':';
  if (drive != nullptr && !name_has_drive) made.append(drive, strnlen(drive, 2));
  // Joins parts with exactly one backslash between them: "C:", "DANE\" and "\TOWAR" become
  // "C:\DANE\TOWAR". Null or empty parts add nothing.
  auto add_part = [&made](const char* part) {
    if (part == nullptr || *part == 0) return;
    if (made.empty() || made.back() != '\\') made += '\\';
    made += (made.back() == '\\' && part[0] == '\\') ? part + 1 : part;
  };
  add_part(directory);
  add_part(name);
  copy_cut(buffer, size, made.c_str(), (int)made.size());
}

int u4name_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '&' || c == '@' ||
         c == '_';
}

int c4char_visible(char* out, unsigned char byte, const unsigned char* names) {
  if (out == nullptr) e4fatal_stop(e4parm, "c4char_visible()");
  // From 128 up, a byte shows as itself only if it is a letter that the conversion table maps to
  // another value.
  if ((byte >= 32 && byte <= 126) || (byte >= 128 && IsLetter(byte) && ConvChar(byte, MazToWindowsPairs, 0) != byte)) {
    out[0] = (char)byte;
    out[1] = 0;
    return 1;
  }
  int length = 0;
  out[length++] = (char)0x8B;
  if (names == nullptr) {
    const char* hex = "0123456789ABCDEF";
    out[length++] = hex[byte >> 4];
    out[length++] = hex[byte & 15];
  } else {
    // A byte missing from the table leaves just the two marks, length 2; without a table, byte 10
    // becomes the marks around "0A", length 4.
    for (const unsigned char* entry = names; entry[0] != 0; entry += 6) {
      if (entry[0] != byte) continue;
      for (int i = 1; i <= 5 && entry[i] != 0; i++) out[length++] = (char)entry[i];
      break;
    }
  }
  out[length++] = (char)0x9B;
  out[length] = 0;
  return length;
}

void date4today_bytes(unsigned char out[3]) {
  int year, month, day;
  PlatToday(&year, &month, &day);
  // One byte holds years 1900 to 2155; 2024 is stored as 124.
  out[0] = (unsigned char)(year - 1900);
  out[1] = (unsigned char)month;
  out[2] = (unsigned char)day;
}

void* u4alloc_retry(DbEngine* engine, unsigned size) {
  void* block = u4alloc(size);
  // The cache is suspended to release its memory for the second try, and started again whether or
  // not that try succeeds.
  if (block == nullptr && engine != nullptr && engine->cache.started) {
    d4opt_suspend(engine);
    block = u4alloc(size);
    d4opt_start(engine);
  }
  return block;
}

int u4alloc_again(DbEngine* engine, char** pointer, unsigned* size, unsigned new_size) {
  if (pointer == nullptr || size == nullptr) e4fatal_stop(e4parm, "u4alloc_again()");
  // Never shrinks: a block already large enough is kept, while a null pointer gets a block
  // whatever *size says.
  if (new_size <= *size && *pointer != nullptr) return 0;
  char* grown = (char*)u4alloc_retry(engine, new_size);
  // On failure the old block and its size are unchanged and still belong to the caller.
  if (grown == nullptr) {
    if (engine != nullptr) e4show_error(engine, e4memory);
    return e4memory;
  }
  if (*pointer != nullptr) {
    // The old contents are copied before the old block is freed; bytes past the old *size are not
    // set here.
    std::memcpy(grown, *pointer, *size);
    u4free(*pointer);
  }
  *pointer = grown;
  *size = new_size;
  return 0;
}
