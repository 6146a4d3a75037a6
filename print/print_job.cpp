// The print job: init_prn opens the output chosen in the settings dialog and
// sends the family's start strings; deinit_prn ends the page, renders the
// graphic spool, replays PCL onto the page document and closes everything.
#include <cstdio>
#include <cstring>
#include <string>

#include "env/session/environment.h"
#include "env/error_log.h"
#include "env/messages.h"
#include "env/paths.h"
#include "env/memory.h"
#include "platform/file_stream.h"
#include "platform/screen_hook.h"
#include "print/char_output.h"
#include "print/graphic_render.h"
#include "print/pcl_replay.h"
#include "print/output_failure.h"
#include "print/printer.h"
#include "print/settings_dialog.h"
#include "ui/name_dialogs.h"
#include "ui/window4.h"

// Brackets a print job between init_prn and deinit_prn, which share PrintJobState and the settings
// in Printer. For a printer language, OpenPrintJob opens a raw printer job, a file the operator
// names or a replay file, then sends the family's start strings or creates a temporary spool for
// graphic output. Other modes leave the page document to JobDocument, which opens it on demand.
// deinit_prn then sends the closing string, renders the spool into the output, replays onto the
// document and closes the handles. Write errors gather in outputFailed and become its return
// value.
PrintJob PrintJobState;

const char kPrintToFileEntry[] = "Wydruk do pliku";

namespace {

constexpr int kLogProgramDirPrint = 302;
constexpr int kLogProgramDirDelete = 303;
constexpr int kLogSpoolerDocument = 77;
constexpr int kLogFileOpen = 102;
constexpr int kMsgEscCancels = 50095;
constexpr int kMsgGenerating = 50096;
constexpr int kMsgPrinting = 50097;
constexpr int kMsgNoCharacterMode = 50022;
constexpr int kMsgCanonCaption = 50128;
constexpr char kReplayName[] = "Wydruk.prn";

bool InRestrictedSetOne() { return (PrintJobState.flags & PRN_RESTRICT_MASK) == 1; }

// Economode for the HP families, as PJL before the reset.
int SendEconomode() {
  if (Printer.economode != 1 && Printer.economode != 2) return 0;
  if (fwrite_spec_maxstring(EconomodeString(), 0) != 0) return -1;
  // The literal is split because \x1BE would be read as one hex escape, 0x1BE, instead of ESC
  // followed by E.
  return fwrite_spec_maxstring("\x1B" "E", 0);
}

// The transient part of the job state, cleared before and after a job.
void ClearJobStrings(PrintJob& job) {
  job.graphicSpool = false;
  job.resendFont = false;
  job.hmiString = nullptr;
  job.deskJetString[0] = 0;
  job.replayFile[0] = 0;
}

// Restricted set 1 in mode 1 is tested first, so it wins over the pitch flag. With that flag an
// Epson gets ESC P for 10 characters per inch and an IBM gets DC2 (0x12), which ends condensed
// print; without it both get SI (0x0F), which starts it.
int StartNinePin(int flags) {
  if (InRestrictedSetOne() && Printer.mode == 1) return fwrite_spec_maxstring("\x18", 0);
  if (flags & PRN_NORMAL_PITCH) return fwrite_spec_maxstring(Printer.family == PRN_EPSON9 ? "\x1BP" : "\x12", 0);
  return fwrite_spec_maxstring("\x0F", 0);
}

int StartOtherDotMatrix(int flags) {
  if (flags & PRN_NORMAL_PITCH) {
    bool ibm = Printer.family == PRN_IBM24 || Printer.family == PRN_PROPRINTER;
    return fwrite_spec_maxstring(ibm ? "\x12" : "\x1BP", 0);
  }
  return fwrite_spec_maxstring("\x0F", 0);
}

// Downloads a soft font and sets the character advance to match. HMI counts 1/120 inch, so at 300
// dpi 11.9 gives 11.9 / 120 * 300 = 29.75 dots and 7.0 gives 17.5, the two cellWidth values.
// Change each pair together, or margins and text no longer agree.
int StartLaserJet(int flags) {
  PrintJob& job = PrintJobState;
  if (SendEconomode() != 0) return -1;
  job.resendFont = true;
  const char* fontName;
  double cellWidth;
  if (flags & PRN_NORMAL_PITCH) {
    fontName = Printer.bold == 1 ? "courb.fnt" : "courn.fnt";
    job.hmiString = "\x1B&k11.9H";
    cellWidth = 29.75;
  } else {
    fontName = "lport.fnt";
    job.hmiString = "\x1B&k7.0H";
    cellWidth = 17.5;
  }
  // The margins follow the millimetres only where the resolution is known
  // (graphic mode with soft fonts); in character mode the typed ones stay.
  if (Printer.dpiX > 0 && Printer.dpiY > 0 && !IsCharacterMode()) {
    // 254 tenths of a millimetre are one inch: at 300 dpi with the wide cell, 300 / 29.75 = 10.08
    // is cut to 10 columns, and 300 / 50 gives 6 lines.
    Printer.leftMargin = static_cast<int32_t>(Printer.leftMarginMm / 254.0 * Printer.dpiX / cellWidth);
    Printer.topMargin = static_cast<int32_t>(Printer.topMarginMm / 254.0 * Printer.dpiY / 50);
  }
  long size = 0;
  unsigned char* font = LoadFontFile(fontName, &size);
  if (font == nullptr) return -1;
  // The font is binary and goes out by length, since a zero byte would end a string. The buffer is
  // freed before the result is tested, so a failed write does not leak it.
  int result = fwrite_spec(font, static_cast<int>(size), 0);
  free_mem(&font);
  if (result != 0) return -1;
  if (fwrite_spec_maxstring(PageLengthString(), 0) != 0) return -1;
  return fwrite_spec_maxstring(job.hmiString, 0);
}

int StartDeskJet(int flags) {
  PrintJob& job = PrintJobState;
  const char* symbolSet = Printer.codePage == 1 || Printer.codePage == 2 ? "17U" : "10U";
  const char* pitch = flags & PRN_NORMAL_PITCH ? "10h" : "16.67h";
  // With code page 2, normal pitch and typeface 3 the font part reads ESC (17U ESC
  // (s0p10h12v0s0b3t1Q.
  std::snprintf(job.deskJetString, sizeof job.deskJetString, "\x1B" "E\x1B&l0O\x1B(%s\x1B(s0p%s12v0s0b%ct1Q\x1B&k0W\x1B&l2E",
                symbolSet, pitch, static_cast<char>('0' + Printer.pclTypeface % 10));
  if (SendEconomode() != 0) return -1;
  if (fwrite_spec_maxstring(job.deskJetString, 0) != 0) return -1;
  // The page length goes last because the job string begins with ESC E, a printer reset that would
  // undo it.
  return fwrite_spec_maxstring(PageLengthString(), 0);
}

int RunStartRoutine(int flags) {
  PrintJob& job = PrintJobState;
  // A graphic job sends no start string here; deinit_prn renders the temporary file. graphicSpool
  // is set once that file exists, so a failed tmpfile leaves it false.
  if (UsesGraphicSpool(flags)) {
    job.spool = std::tmpfile();
    if (job.spool == nullptr) return -1;
    job.graphicSpool = true;
    return 0;
  }
  switch (Printer.family) {
    case PRN_EPSON9:
    case PRN_IBM9: return StartNinePin(flags);
    case PRN_EPSON24:
    case PRN_ESCP2:
    case PRN_IBM24:
    case PRN_PROPRINTER:
    case PRN_ESCP_RASTER: return StartOtherDotMatrix(flags);
    case PRN_HP_LASER: return StartLaserJet(flags);
    case PRN_HP_DESKJET: return StartDeskJet(flags);
    default:
      ScreenMessageBox(SCREEN_BOX_WARNING, EnvFindString(kMsgCanonCaption), EnvFindString(kMsgNoCharacterMode));
      return -1;
  }
}

// Starts the raw job or opens the file; the directory is the caller's.
int OpenOutput(const char* documentName) {
  PrintJob& job = PrintJobState;
  if (Printer.output == 1 &&
      GetFileOutputName(Printer.outputFile, sizeof Printer.outputFile, "win.prn", 0) != 0)
    return -1;
  if (!IsPrinterLanguageMode()) return 0;
  if (job.rawChosen && Printer.output == 0) {
    job.rawPrinter = PlatRawJobOpen(job.printerName, documentName);
    if (job.rawPrinter == nullptr) {
      if (!TellJobOutputFailure()) ErrLogMessage(0x210, kLogSpoolerDocument, job.printerName);
      return -1;
    }
    return 0;
  }
  // Without a raw printer the language goes to the replay file even for output to disk, where
  // outputFile names the page document instead. The stream must be readable too, because
  // deinit_prn hands it to ReplayPclFile.
  const char* name = job.rawChosen ? Printer.outputFile : kReplayName;
  std::string path = EnvToDiskPath(name);
  job.output = PlatFileOpenStream(path.c_str(), PLAT_READ_WRITE, PLAT_CREATE_ALWAYS);
  if (job.output == nullptr) {
    if (!TellJobOutputFailure()) ErrLogMessage(0x1891, kLogFileOpen, name);
    return -1;
  }
  if (!job.rawChosen) std::snprintf(job.replayFile, sizeof job.replayFile, "%s", path.c_str());
  return 0;
}

// The output file closed; its last buffered bytes are written here, so a
// full disk may show only now, and the job fails then.
void CloseOutput() {
  PrintJob& job = PrintJobState;
  if (job.output == nullptr) return;
  const bool closed = std::fclose(job.output) == 0;
  // Cleared before the failure is reported, so a second call does nothing; deinit_prn relies on
  // this when it calls here again at its end.
  job.output = nullptr;
  if (!closed) JobOutputFailed();
}

void CloseReplayFile(bool remove) {
  PrintJob& job = PrintJobState;
  CloseOutput();
  // The stream is closed by now, since Windows refuses to delete a file that is still open.
  if (remove && job.replayFile[0]) std::remove(job.replayFile);
  job.replayFile[0] = 0;
}

}  // namespace

const char* PageLengthString() { return Printer.widePaper ? "\x1B&l27a0L" : "\x1B&l26a0L"; }

const char* EconomodeString() {
  if (Printer.economode == 2) return "\x1B%-12345X@PJL SET ECONOMODE=ON\r\n";
  if (Printer.economode == 1) return "\x1B%-12345X@PJL SET ECONOMODE=OFF\r\n";
  return "";
}

void PrintMessageOn(int row, int number) {
  Environment* env = EnvCurrent();
  if (env == nullptr || env->messageWindow < 0) return;
  w4activate(env->messageWindow);
  PrintMessageRow(row, EnvFindString(number));
}

void PrintMessageRow(int row, const char* text) {
  Environment* env = EnvCurrent();
  if (env == nullptr || env->messageWindow < 0) return;
  int previous = w4select(env->messageWindow);
  w4clear(row);
  w4centre(row, text);
  w4select(previous);
}

void PrintMessageOff() {
  Environment* env = EnvCurrent();
  if (env == nullptr || env->messageWindow < 0) return;
  w4deactivate(env->messageWindow);
}

PlatPageDoc* JobDocument(const char* title) {
  PrintJob& job = PrintJobState;
  // Later calls return the same document and ignore their title. After a failed opening the
  // pointer is still null, so the next call tries again.
  if (job.document) return job.document;
  if (!job.deviceContext) return nullptr;
  // Replayed pages place themselves on a portrait sheet.
  const bool landscape = !IsPrinterLanguageMode() && Printer.orientation == 2;
  if (Printer.output == 1) {
    job.document = PlatPageDocOpen(nullptr, EnvToDiskPath(Printer.outputFile).c_str(), &job.caps, landscape, title);
  } else {
    job.document = PlatPageDocOpen(job.printerName, nullptr, &job.caps, landscape, title);
  }
  return job.document;
}

int OpenPrintJob(const char* reportCode, const char* title) {
  PrintJob& job = PrintJobState;
  Environment* env = EnvCurrent();
  env->copiesLeft = Printer.copies;
  if (Printer.openOutput == 1) {
    const bool programDir = env->printToMainDir == 'T';
    if (programDir) {
      SaveDir();
      ChangeDir(&env->programPath, kLogProgramDirPrint, 0);
    }
    int result = OpenOutput(title ? title : reportCode);
    if (programDir) RestoreDir();
    if (result != 0) return -1;
  }
  // Set before the start strings go out: if one fails, deinit_prn still closes the handles but
  // does not render the unfinished spool.
  job.open = true;
  job.incomplete = true;
  job.resendFont = false;
  PrintMessageOn(2, kMsgEscCancels);
  // pageNo stands at fromPage while the start strings go out and is then set to 1 for the report;
  // deinit_prn returns it to fromPage for the closing string. With fromPage 5 the values are 5, 1,
  // and 5 again at the end.
  Printer.pageNo = Printer.fromPage;
  if (IsPrinterLanguageMode()) {
    if (RunStartRoutine(job.flags) != 0) return -1;
  } else {
    job.graphicSpool = true;
  }
  Printer.pageNo = 1;
  job.incomplete = false;
  job.keyCheckDue = true;   // the first text of the job looks for a key
  PrintMessageRow(1, EnvFindString(job.graphicSpool ? kMsgGenerating : kMsgPrinting));
  return 0;
}

int init_prn(DbTable* table, const char* reportCode, const char* title, int lineWidth, int flags) {
  PrintJob& job = PrintJobState;
  // Handles are overwritten here, not closed, so the previous job must have gone through
  // deinit_prn first.
  job.output = nullptr;
  job.spool = nullptr;
  job.open = false;
  job.idle = false;
  job.outputFailed = false;
  job.outputFailureTold = false;
  ClearJobStrings(job);
  job.flags = flags;
  Printer.columns = 132;
  if (PrinterSettingsDialog(table, reportCode, title, lineWidth, flags) == 0) return -1;
  return OpenPrintJob(reportCode, title);
}

// Also cleans up after a failed init_prn: with open false the first part is skipped and the tail
// closes what was opened. Order matters: the spool is rendered into the output before that is
// replayed, and the document closes after the replay has placed its pages on it.
int deinit_prn() {
  PrintJob& job = PrintJobState;
  Environment* env = EnvCurrent();
  job.idle = true;
  if (job.open) {
    PrintMessageOff();
    if (IsPrinterLanguageMode()) {
      Printer.pageNo = Printer.fromPage;
      bool hp = Printer.family == PRN_HP_LASER || Printer.family == PRN_HP_DESKJET;
      fwrite_spec_maxstring(hp ? "\x1B" "E" : "\x12\x1BH", 0);
      if (job.spool && job.graphicSpool) {
        PrintMessageOn(1, kMsgPrinting);
        PrintMessageRow(2, EnvFindString(kMsgEscCancels));
        if (!job.incomplete) RenderGraphicSpool(job.spool, job.output);
        PrintMessageOff();
        std::fclose(job.spool);
        job.spool = nullptr;
      }
      if (job.rawChosen) {
        if (Printer.output != 0) CloseOutput();
      } else if (job.output) {
        // The replay needs the stream still open. The directory is then switched as it was for
        // opening, so a relative replay path names the same file. With output to disk the file is
        // kept.
        ReplayPclFile(job.output);
        const bool programDir = env->printToMainDir == 'T';
        if (programDir) {
          SaveDir();
          ChangeDir(&env->programPath, kLogProgramDirDelete, 0);
        }
        CloseReplayFile(Printer.output == 0);
        if (programDir) RestoreDir();
      }
    }
    job.open = false;
  }
  if (job.spool) std::fclose(job.spool);
  job.spool = nullptr;
  CloseOutput();
  if (job.rawChosen) {
    // A job that lost bytes is not sent; one the queue refuses fails.
    if (PlatRawJobClose(job.rawPrinter, job.outputFailed) != 0) TellJobOutputFailure();
    job.rawPrinter = nullptr;
    job.rawChosen = false;
  } else {
    // The PDF is mostly written as it is finished: a full disk shows here.
    if (PlatPageDocClose(job.document, false) != 0) {
      TellJobOutputFailure();
      job.outputFailed = true;
    }
    job.document = nullptr;
    job.deviceContext = false;
  }
  const bool failed = job.outputFailed;
  job.outputFailed = false;
  job.outputFailureTold = false;
  ClearJobStrings(job);
  return failed ? -1 : 0;
}
