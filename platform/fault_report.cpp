/*
 * Turns a call stack into readable text and sends it to a log file or to standard error. Stacks
 * are held as raw addresses and given names only when a report is written, so taking one early
 * costs little.
 */
#include "platform/fault_report.h"

#ifdef ZELSAL_TEST_FAULTS
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>

// The sanitizers' symbolizer, when the program has one.
extern "C" [[gnu::weak]] void __sanitizer_symbolize_pc(void* pc, const char* fmt, char* out, size_t size);

namespace {

// One line a call, from the `from`-th on.
std::string CallLines(void* const* calls, int depth, int from) {
  std::string text;
  // Without the sanitizers' symbolizer each call is its module and offset
  // (addr2line names it).
  char** named = __sanitizer_symbolize_pc != nullptr ? nullptr : backtrace_symbols(calls, depth);
  // Both callers pass 1 as `from`: entry 0 is the function that called backtrace itself.
  for (int i = from; i < depth; i++) {
    char line[512] = "";
    if (__sanitizer_symbolize_pc != nullptr)
      __sanitizer_symbolize_pc(calls[i], "%p %F %L", line, sizeof line);
    else
      std::snprintf(line, sizeof line, "%s", named != nullptr ? named[i] : "?");
    text += "  " + std::string(line) + "\n";
  }
  // backtrace_symbols returns one allocated block holding all its strings, so a single free is
  // enough; on the symbolizer's road the pointer is null and free does nothing.
  std::free(named);
  return text;
}

}  // namespace

void PlatTakeCalls(PlatCalls* calls) { calls->depth = backtrace(calls->at, 24); }

void PlatReportFault(const std::string& what, const char* listVariable, const PlatCalls* earlier,
                     const char* earlierTitle) {
  void* calls[24];
  int depth = backtrace(calls, 24);
  std::string text = what + "\n" + CallLines(calls, depth, 1);
  if (earlier != nullptr && earlier->depth > 0)
    text += std::string(earlierTitle ? earlierTitle : "earlier") + ":\n" + CallLines(earlier->at, earlier->depth, 1);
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
