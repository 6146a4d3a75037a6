// How the engine's errors reach the operator: the sticky error code of an
// engine and the critical-error window. The codes: env/error_codes.h.
#pragma once
#include "env/error_codes.h"
#include "env/text_ref.h"

struct DbEngine;

// Stores the code; returns the previous one.
int e4set_code(DbEngine* engine, int code);
// While quiet, an error is stored without the window: the clean-up after a
// failure the operator has been told would tell it once for each refused
// write. Returns the previous setting.
int e4quiet(DbEngine* engine, int quiet);
// The scope of a take-back after a failure: the engine goes on past the
// failure (its code cleared), and when the operator has been told of it
// the take-back's own refusals are stored without the window.
class DbTakeBack {
 public:
  explicit DbTakeBack(DbEngine* engine);
  ~DbTakeBack();
  DbTakeBack(const DbTakeBack&) = delete;
  DbTakeBack& operator=(const DbTakeBack&) = delete;
  // True when the take-back met a refusal of its own; the engine goes on
  // past that one too.
  bool Refused();

 private:
  DbEngine* engine;
  int quiet;
};
// Stores the code, shows it with up to three lines (stopping at the first
// empty one) in the critical-error window and waits for a key; returns the code.
int e4show_error(DbEngine* engine, int code, TextRef text1 = TextRef(), TextRef text2 = TextRef(),
                 TextRef text3 = TextRef());
int e4show_error_text(DbEngine* engine, int code, TextRef text);
// A file error: the code with "Zbiór:" and the file name; after a failed
// create or write, the cause when it is a full disk or a refused write,
// which the engine also keeps (refused_cause, refused_file).
int e4show_file_error(DbEngine* engine, int code, const char* name);
// Keeps `cause` (PlatCause) as the refusal of the file `name`.
void e4refused_note(DbEngine* engine, int cause, const char* name);
// Forgets the refused write the engine keeps.
void e4refused_clear(DbEngine* engine);

// Message numbers of the checks.
constexpr int DB_MSG_ANY_KEY = 50011;
// A record whose deletion mark is neither a blank nor '*'.
constexpr int DB_MSG_DELETION_MARK = 50018;
