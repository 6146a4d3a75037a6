/*
 * Keeps an engine's last error code and shows errors to the operator. A file error gathers its
 * cause and name, then goes through e4show_error, which stores the code first and opens the window
 * only while errors_quiet is 0. A refused write is noted in fields of its own, so clearing
 * error_code leaves it readable.
 */
#include "db/db_errors.h"

#include <cstdio>
#include <string>

#include "db/db_engine.h"
#include "env/code_pages.h"
#include "env/file_cause.h"
#include "platform/screen_hook.h"

int e4set_code(DbEngine* engine, int code) {
  if (engine == nullptr) e4fatal_stop(e4parm, "e4set_code()");
  int previous = engine->error_code;
  engine->error_code = code;
  return previous;
}

int e4quiet(DbEngine* engine, int quiet) {
  if (engine == nullptr) e4fatal_stop(e4parm, "e4quiet()");
  int previous = engine->errors_quiet;
  engine->errors_quiet = quiet;
  return previous;
}

DbTakeBack::DbTakeBack(DbEngine* engine) : engine(engine) {
  // A positive code is cleared too, but only a negative one silences the window.
  bool told = e4set_code(engine, 0) < 0;
  // Either way `quiet` holds the setting found here, which the destructor puts back.
  quiet = told ? e4quiet(engine, 1) : engine->errors_quiet;
}

DbTakeBack::~DbTakeBack() { e4quiet(engine, quiet); }

bool DbTakeBack::Refused() { return e4set_code(engine, 0) < 0; }

int e4show_error(DbEngine* engine, int code, TextRef text1, TextRef text2, TextRef text3) {
  if (engine == nullptr) e4fatal_stop(e4parm, "e4show_error()");
  engine->error_code = code;
  if (engine->errors_quiet) return code;
  const TextRef lines[3] = {text1, text2, text3};
  ScreenCriticalError(ErrWindowText(code, lines, 3).c_str());
  return code;
}

int e4show_error_text(DbEngine* engine, int code, TextRef text) { return e4show_error(engine, code, text); }

int e4show_file_error(DbEngine* engine, int code, const char* name) {
  static const std::string file_label = Utf8ToMazText("Zbiór:");
  // A create or a write has just failed in the platform: a full disk or a
  // refused folder is said in words, as the code alone points elsewhere.
  bool write = code == e4create || code == e4write || code == e4length_set;
  std::string cause = write ? FileCauseText() : "";
  // Noted before the window step, so it is kept even while errors are quiet.
  if (write) e4refused_note(engine, PlatLastCause(), name);
  return e4show_error(engine, code, file_label.c_str(), name ? name : "", cause.c_str());
}

void e4refused_note(DbEngine* engine, int cause, const char* name) {
  std::string file = name ? name : "";
  // Without a separator, npos + 1 wraps to 0 and nothing is cut; "C:\DATA\A.DBF" leaves "A.DBF".
  file.erase(0, file.find_last_of("/\\:") + 1);
  engine->refused_cause = cause;
  // A name over 63 bytes is cut short, still ended by a 0.
  std::snprintf(engine->refused_file, sizeof engine->refused_file, "%s", file.c_str());
}

void e4refused_clear(DbEngine* engine) {
  engine->refused_cause = PLAT_CAUSE_OTHER;
  engine->refused_file[0] = '\0';
}
