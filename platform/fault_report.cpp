#include "platform/fault_report.h"

#ifdef ZELSAL_TEST_FAULTS
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>

// The sanitizers' symbolizer, when the program has one.
extern "C" [[gnu::weak]] void __sanitizer_symbolize_pc(void* pc, const char* fmt, char* out, size_t size);

void PlatReportFault(const std::string& what, const char* listVariable) {
  std::string text = what + "\n";
  void* calls[24];
  int depth = backtrace(calls, 24);
  // Without the sanitizers' symbolizer each call is its module and offset
  // (addr2line names it).
  char** named = __sanitizer_symbolize_pc != nullptr ? nullptr : backtrace_symbols(calls, depth);
  for (int i = 1; i < depth; i++) {
    char line[512] = "";
    if (__sanitizer_symbolize_pc != nullptr)
      __sanitizer_symbolize_pc(calls[i], "%p %F %L", line, sizeof line);
    else
      std::snprintf(line, sizeof line, "%s", named != nullptr ? named[i] : "?");
    text += "  " + std::string(line) + "\n";
  }
  std::free(named);
  const char* list = std::getenv(listVariable);
  if (list != nullptr && *list != '\0') {
    if (FILE* out = std::fopen(list, "a")) {
      std::fputs((text + "\n").c_str(), out);
      std::fclose(out);
    }
    return;
  }
  std::fputs(text.c_str(), stderr);
  std::abort();
}
#endif
