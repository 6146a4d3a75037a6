/*
 * Marks the print job as failed and shows the operator one message with the cause and the target,
 * worded by where the output was going; JobOutputFailed wraps this for failed file writes and
 * falls back to the log.
 */
#include "print/output_failure.h"

#include <string>

#include "env/code_pages.h"
#include "env/error_log.h"
#include "env/file_cause.h"
#include "platform/screen_hook.h"
#include "print/printer.h"

bool TellJobOutputFailure() {
  PrintJobState.outputFailed = true;
  const bool toFile = Printer.output == 1;
  // Raw bytes go to the printer itself: whatever refused them, the job is lost.
  const bool toPrinter = !toFile && PrintJobState.rawChosen;
  std::string cause = FileCauseText();
  // Without a known file cause, only raw printing has a reason to show; any other job returns
  // false, and the caller logs the failure.
  if (cause.empty() && toPrinter) cause = Utf8ToMazText("Drukarka nie przyjęła wydruku.");
  if (cause.empty()) return false;
  // A document that failed on a page fails again as it is closed.
  if (PrintJobState.outputFailureTold) return true;
  PrintJobState.outputFailureTold = true;
  const char* what = toFile      ? "Wydruk nie został zapisany do zbioru\n"
                     : toPrinter ? "Wydruk nie został wysłany do drukarki\n"
                                 : "Wydruk nie został przygotowany dla drukarki\n";
  std::string text = Utf8ToMazText(what) + (toFile ? Printer.outputFile : PrintJobState.printerName) + "\n" + cause;
  ScreenMessageBox(SCREEN_BOX_ERROR, Utf8ToMazText("BŁĄD").c_str(), text.c_str());
  return true;
}

int JobOutputFailed() {
  constexpr int kLogShortWrite = 80;
  PrintJob& job = PrintJobState;
  // A job already marked as failed is neither told nor logged again.
  if (!job.outputFailed && !TellJobOutputFailure())
    ErrLogMessage(EL_FORMAT | EL_SYSTEM_ERROR | EL_ERROR, kLogShortWrite, " %s",
                  LastErrorText().c_str());
  job.outputFailed = true;
  return -1;
}
