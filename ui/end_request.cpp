/*
 * Tells callers whether the platform has recorded an end request, and writes the error-log line
 * with the count when a batch stops for it.
 */
#include "ui/end_request.h"

#include "env/code_pages.h"
#include "env/error_log.h"
#include "platform/end_signals.h"

namespace {

constexpr int LOG_BATCH_STOPPED = 1088;

}  // namespace

bool EndRequested() { return PlatEndRequested() != 0; }

void LogBatchStoppedForEnd(const char* done, int count) {
  ErrLogMessage(EL_FORMAT | EL_BLANK_BEFORE | EL_FLUSH, LOG_BATCH_STOPPED, "%s%s: %i",
                Utf8ToMazText("Przerwano na żądanie zakończenia: ").c_str(), Utf8ToMazText(done).c_str(), count);
}
