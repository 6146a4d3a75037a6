/*
 * Carries out an installation described by a script: settles the target folder and shortcut name,
 * unpacks the archives into their folders and makes the shortcut. BtnInstallClick sums the member
 * sizes, then InstallPass walks the script and ExtractArchive unpacks, while the archive manager
 * calls back into OnProgress, which moves the percentage and reads the keyboard. Walks over the
 * script share one cursor, so a walk must set it to 0 first and must not run inside another. A
 * cancel travels back as a false result; failures of files and folders are gathered in `failed`
 * while the pass goes on.
 */
#include "installer/main_form.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "installer/front.h"
#include "platform/dirs.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/screen_hook.h"

namespace {

constexpr const char* kCaption = "Uwaga !";
constexpr const char* kProgramFile = "Zelsal";

// Arguments replace the "%s" marks in order. Inserted text is not scanned again, so a "%s" inside
// a file name stays as it is, and a mark with no argument left is copied through.
std::string Format(const char* pattern, const std::vector<std::string>& args) {
  std::string out;
  size_t next = 0;
  for (const char* p = pattern; *p; p++) {
    if (p[0] == '%' && p[1] == 's' && next < args.size()) {
      out += args[next++];
      p++;
    } else {
      out += *p;
    }
  }
  return out;
}

void Warn(const std::string& text) { ScreenMessageBox(SCREEN_BOX_WARNING, kCaption, text.c_str()); }

// False for an empty path, so a caller that then adds "\" turns an empty folder into "\".
bool EndsInSeparator(const std::string& path) { return !path.empty() && (path.back() == '\\' || path.back() == '/'); }


// A drive letter is enough: "D:x" counts as absolute and is not joined to baseDir.
bool Absolute(const std::string& path) {
  return !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() >= 2 && path[1] == ':'));
}

// Why a folder could not be made, for the operator.
std::string ReasonOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return "Brak uprawnień do zapisu w tym miejscu.";
    case EROFS: return "Dysk jest tylko do odczytu.";
    case ENOSPC: return "Na dysku jest za mało wolnego miejsca.";
    case ENOTDIR:
    case EEXIST: return "W tym miejscu jest plik, a nie katalog.";
    case ENAMETOOLONG: return "Nazwa katalogu jest za długa.";
    case ENOENT: return "Nie ma takiego katalogu.";
    default: return "Błąd systemu nr " + std::to_string(error) + ".";
  }
}

bool HasDrive(const std::string& dir) { return dir.size() >= 2 && dir[1] == ':'; }

// A folder of the pass in one style: as typed with its drive letter, else as
// it lies on disk (a typed Linux folder with the script's "\" parts joined).
std::string Shown(const std::string& dir) { return HasDrive(dir) ? dir : PlatTranslatePath(dir.c_str()); }

// The program the shortcut starts can be run by whoever can read it.
void MakeExecutable(const std::string& program) {
  std::string path = PlatTranslatePath(program.c_str());
  PlatFileInfo info;
  // The read bits are shifted down onto the execute bits, so 0644 becomes 0755 and 0640 becomes
  // 0750. A folder or a missing file is left alone.
  if (PlatFileInfoOf(path.c_str(), true, &info) == PLAT_OK && !info.isDirectory)
    PlatFileSetMode(path.c_str(), info.mode | ((info.mode & 0444) >> 2));
}

}  // namespace

// What lies at the path afterwards decides, not the result of making it: a reported error is
// ignored if the folder is there, and a path that is no folder gives ENOTDIR when no other error
// is known.
int ForceDirectory(const std::string& path) {
  std::string made = PlatTranslatePath(path.c_str());
  // The error number is fetched at once, before the next platform call can replace it.
  int error = PlatMkDirs(made.c_str()) == PLAT_OK ? 0 : PlatLastErrno();
  PlatFileInfo info;
  if (PlatFileInfoOf(made.c_str(), true, &info) == PLAT_OK && info.isDirectory) return 0;
  return error ? error : ENOTDIR;
}

// The callback gets this form's address, so the form must stay where it was built for as long as
// `arc` is used.
TMainForm::TMainForm() {
  arc.progress = OnProgress;
  arc.progressUser = this;
}

// Needs baseDir set beforehand and ending in a separator, because file names are appended to it
// directly.
bool TMainForm::FormCreate() {
  if (!LoadScript(baseDir + "Instaluj.dat", &script)) {
    ScreenMessageBox(SCREEN_BOX_ERROR, kCaption,
                     ("Nie można odczytać pliku Instaluj.dat w katalogu " + baseDir + ".").c_str());
    return false;
  }
  ScanShortcuts(&ShortcutList);
  script.cursor = 0;
  std::string value;
  // The last KATALOG or LINK line wins; without one the defaults of the form stay. The shortcut
  // name is chosen only after this walk, since it depends on both values and on the scanned list.
  for (int code; (code = NextScriptLine(&value)) != -1;) {
    if (code == SCRIPT_KATALOG) EditDir = value;
    if (code == SCRIPT_LINK) shortcutBase = value;
  }
  ChooseShortcutName();
  return true;
}

void TMainForm::FormDestroy() {
  ShortcutList.clear();
  script.lines.clear();
}

// Leaves the shared cursor at the end of the script, so a caller must reset it before its own
// walk. The last URUCHOM line wins, and kProgramFile stands in when there is none.
std::string TMainForm::ScriptProgram() {
  script.cursor = 0;
  std::string program = kProgramFile, value;
  for (int code; (code = NextScriptLine(&value)) != -1;)
    if (code == SCRIPT_URUCHOM) program = value;
  return program;
}

// An existing shortcut to the same program lends its text, so that a repeated installation keeps
// the name. Otherwise the first free name is taken: "Korbel 2017", then "Korbel 2017 (2)", "Korbel
// 2017 (3)" and so on; the list is finite, so the search ends.
void TMainForm::ChooseShortcutName() {
  std::string dir = EditDir;
  if (!EndsInSeparator(dir)) dir += '\\';
  // Both sides as the files lie on disk: the entries hold their program so.
  std::string expected = PlatResolveName(PlatTranslatePath((dir + ScriptProgram()).c_str()).c_str());
  for (size_t i = 0; i < ShortcutList.size(); i++) {
    if (SamePathIgnoringCase(PlatResolveName(ShortcutList[i].target.c_str()), expected)) {
      shortcutSelected = int(i);
      ShortcutText = ShortcutList[i].text;
      return;
    }
  }
  shortcutSelected = -1;
  for (int n = 1;; n++) {
    std::string candidate = n == 1 ? shortcutBase : shortcutBase + " (" + std::to_string(n) + ")";
    bool taken = false;
    for (const ShortcutItem& item : ShortcutList) taken = taken || item.text == candidate;
    if (!taken) {
      ShortcutText = candidate;
      return;
    }
  }
}

void TMainForm::EditDirExit() { ChooseShortcutName(); }

void TMainForm::BtnDirsClick() {
  std::string chosen;
  if (!BrowseForFolder("Katalogi", &chosen)) return;
  // A bare drive root gets a folder of its own: "D:\" becomes "D:\ZelmWIN", while "D:\Dane" is
  // taken as chosen.
  if (chosen.size() == 3 && chosen[1] == ':' && chosen[2] == '\\') chosen += "ZelmWIN";
  EditDir = chosen;
}

void TMainForm::Button2Click() {
  std::string chosen;
  if (PrevInstDlg.ChooseInstallation(&chosen)) EditDir = chosen;
}

void TMainForm::ReadmeBtnClick() {
  script.cursor = 0;
  std::string value;
  for (int code; (code = NextScriptLine(&value)) != -1;) {
    if (code != SCRIPT_README) continue;
    int exitCode;
    // Where there is no xdg-open there is nothing to open the file with; as before, not reported.
    PlatRunProgram("xdg-open", {PlatTranslatePath(ArchivePath(value).c_str())}, nullptr, &exitCode);
  }
}

std::string TMainForm::ArchivePath(const std::string& name) const { return Absolute(name) ? name : baseDir + name; }

// True when an error was pending, whether it had a text in the table or was left to ArcShowError;
// false means that nothing went wrong.
bool TMainForm::ShowArchiveError(const std::string& archiveName) {
  static const struct {
    int code;
    const char* text;
  } messages[] = {
      {ARC_ERR_OPEN_IN_USE, "Nie można otworzyć pliku %s.\nPlik jest używany przez inną aplikację."},
      {ARC_ERR_EMPTY, "Plik %s jest pusty."},
      {ARC_ERR_HEADER, "Nie można rozpakować pliku %s.\nBłąd CRC nagłówka."},
      {ARC_ERR_HEADER_LEVEL, "Nie można rozpakować pliku %s.\nNieobsługiwany poziom nagłówka archiwum."},
      {ARC_ERR_READ_DEVICE, "Błąd odczytu pliku %s.\nUrządzenie nie działa."},
  };
  if (arc.ErrorCode() == ARC_ERR_NONE) return false;
  for (const auto& m : messages) {
    if (arc.ArcTestError(m.code)) {
      Warn(Format(m.text, {archiveName}));
      return true;
    }
  }
  arc.ArcShowError();
  return true;
}

// One unreadable archive makes the whole sum 0, even if earlier ones were counted. BtnInstallClick
// takes 0 as a failure and starts no pass, so nothing is written in that case.
long TMainForm::CountArchiveBytes() {
  script.cursor = 0;
  long total = 0;
  std::string value;
  for (int code; (code = NextScriptLine(&value)) != -1;) {
    if (code != SCRIPT_PLIK) continue;
    arc.archiveName = ArchivePath(value);
    if (!arc.ArcSeekOpen()) {
      ShowArchiveError(arc.archiveName);
      return 0;
    }
    TArcSeekRec rec;
    for (bool more = arc.ArcSeekFirst(&rec); more; more = arc.ArcSeekNext(&rec)) total += long(rec.size);
    arc.ArcSeekClose();
    // The member loop ends the same way at the last member and on an error; only the error code
    // tells them apart.
    if (ShowArchiveError(arc.archiveName)) return 0;
  }
  return total;
}

// The program and the shared libraries and modules it loads: kept old, they
// leave an old program (or one that cannot open its window) behind.
bool TMainForm::RunsTheProgram(const TArcSeekRec& rec) const {
  std::string name = rec.name;
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  // Matches "libx.so" and "libx.so.2" in any letter case, but not a file named just ".so".
  const bool library =
      name.find(".so.") != std::string::npos || (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0);
  return library || SamePathIgnoringCase(PlatTranslatePath(rec.path.c_str()), PlatTranslatePath(programPath.c_str()));
}

// Sorts a failed member into `kept` or `failed` and tells the operator. What it leaves in the
// error code decides whether ExtractArchive goes on to the next member.
void TMainForm::ReportExtractError(const TArcSeekRec& rec) {
  int code = arc.ErrorCode();
  // A read-only file of an earlier installation (data, help, fonts, the
  // icon) is kept as it is: the operator is told which, and the
  // installation goes on. The program and its libraries are not kept so.
  const bool keptAsItIs = code == ARC_ERR_READ_ONLY && !RunsTheProgram(rec);
  if (keptAsItIs)
    kept++;
  else
    failed = true;
  const char* cannot = "Nie można wypakować pliku %s do katalogu %s.\r\n";
  switch (code) {
    case ARC_ERR_READ_ONLY:
      Warn(Format(cannot, {rec.name, Shown(arc.outDir)}) + "Taki plik już istnieje i ma atrybut \"Tylko do odczytu\"." +
           (keptAsItIs ? "" : "\r\nBez nowej wersji tego pliku program nie będzie działał poprawnie."));
      break;
    case ARC_ERR_CREATE_IN_USE:
      Warn(Format(cannot, {rec.name, Shown(arc.outDir)}) + "Taki plik już istnieje i jest używany przez inną aplikację.");
      break;
    case ARC_ERR_CRC:
      Warn(Format("Błędna suma kontrolna pliku %s.\r\nArchiwum jest uszkodzone.", {rec.path}));
      break;
    case ARC_ERR_STREAM:
      Warn(Format("Błąd strumienia kompresji pliku %s.\r\nArchiwum jest uszkodzone.", {rec.path}));
      break;
    case ARC_ERR_READ_MEDIUM:
      Warn(Format("Nie można wypakować pliku %s.\r\nPrawdopodobne uszkodzenie nośnika.", {rec.name}));
      break;
    case ARC_ERR_CANCEL:
    case ARC_ERR_READ:
    case ARC_ERR_DISK_FULL:
    case ARC_ERR_READ_DEVICE:
      // The code stays set, so ExtractArchive leaves its loop and reports there: cancel and full
      // disk by its own tests, the read errors through ShowArchiveError.
      return;   // these end the archive
    default:
      arc.ArcShowError();
      return;
  }
  // The answer is not needed; the call is made to take the reported error back, because
  // ExtractArchive stops at a code that is still set.
  arc.ArcTestError(code);
}

// False only for a cancel. Other failures set `failed` and still return true, so InstallPass
// continues with the rest of the script.
bool TMainForm::ExtractArchive(const std::string& archiveName, const std::string& outDir) {
  arc.archiveName = ArchivePath(archiveName);
  arc.outDir = outDir;
  bool cancelled = false;
  if (arc.ArcSeekOpen()) {
    TArcSeekRec rec;
    for (bool more = arc.ArcSeekFirst(&rec); more; more = arc.ArcSeekNext(&rec)) {
      PumpMessages();
      // Stored members report no progress, so a cancel is also taken between members.
      if (cancel) {
        cancelled = true;
        break;
      }
      if (!arc.ArcExtract(false)) ReportExtractError(rec);
      if (arc.ErrorCode() != ARC_ERR_NONE) break;
    }
    // A cancel given inside a member arrives as an error code from the archive manager, one given
    // between members through the flag above; both end in `cancelled`.
    if (arc.ArcTestError(ARC_ERR_CANCEL)) {
      cancelled = true;
    } else if (arc.ArcTestError(ARC_ERR_DISK_FULL)) {
      // With a drive letter the disk is named by it, "C:" for "C:\Korbel\"; without one the whole
      // folder is shown.
      Warn(Format("Nie można wypakować pliku %s do katalogu %s.\nNa dysku %s jest za mało wolnego miejsca.",
                  {rec.name, Shown(outDir), HasDrive(outDir) ? outDir.substr(0, 2) : Shown(outDir)}));
    }
    arc.ArcSeekClose();
  }
  // Also reached when the archive could not be opened, so that this counts as a failed
  // installation too.
  if (ShowArchiveError(arc.archiveName)) failed = true;
  return !cancelled;
}

// False only when the operator cancelled; a pass with failed files returns true and leaves the
// verdict in `failed`.
bool TMainForm::InstallPass() {
  std::string target = EditDir;
  if (!EndsInSeparator(target)) target += '\\';
  std::string name = ShortcutText;
  std::string archive, program, value;
  bool haveProgram = false;
  // Must come before the cursor is reset below, as ScriptProgram moves it to the end.
  // RunsTheProgram needs the path during extraction, before the walk may have reached URUCHOM.
  programPath = target + ScriptProgram();
  script.cursor = 0;
  for (int code; (code = NextScriptLine(&value)) != -1;) {
    // PLIK only remembers the archive; the POLOZENIE line after it unpacks. One archive can thus
    // go to several folders, and a PLIK line must precede its POLOZENIE.
    if (code == SCRIPT_PLIK) archive = value;
    if (code == SCRIPT_POLOZENIE) {
      std::string outDir = target + value + "\\";
      if (int error = ForceDirectory(outDir)) {
        Warn(Format("Nie można utworzyć katalogu %s.\n%s", {PlatTranslatePath(outDir.c_str()), ReasonOf(error)}));
        failed = true;
      } else if (!ExtractArchive(archive, outDir)) {
        return false;
      }
    }
    if (code == SCRIPT_URUCHOM) {
      program = target + value;
      haveProgram = true;
    }
  }
  // Known only once the whole script is walked, so archives may be unpacked by now.
  // BtnInstallClick catches this and marks the pass failed.
  if (!haveProgram) throw std::runtime_error("Brak sekcji URUCHOM w pliku Instaluj.dat");
  // A shortcut only to a program that was installed whole.
  if (failed) return true;
  MakeExecutable(program);
  std::string workDir = target;
  // The working folder loses its trailing separator, "C:\Korbel\" to "C:\Korbel", but a drive root
  // stays "C:\", since "C:" alone would not name the root.
  if (workDir.size() > 3 || workDir[1] != ':') workDir.pop_back();
  CreateShortcut(name.c_str(), program.c_str(), workDir.c_str(), CBDesktop);
  return true;
}

void TMainForm::BtnInstallClick() {
  installed = false;
  failed = false;
  kept = 0;
  long total = CountArchiveBytes();
  if (total == 0) {
    failed = true;   // told already; nothing could be installed
    return;
  }
  ProgressTotal.max = total;
  ProgressTotal.position = 0;
  ProgressTotal.visible = true;
  lastPercent = -1;
  // While this is false a pass is running: Button1Click then asks about a cancel instead of
  // closing, and Esc is heeded.
  BtnInstallEnabled = false;
  cancel = 0;
  try {
    // A cancelled pass gets no closing message, and the form stays open.
    if (InstallPass()) {
      if (failed) {
        ScreenMessageBox(SCREEN_BOX_ERROR, kCaption,
                         "Instalacja nie powiodła się: nie wszystkie pliki zostały zapisane.");
      } else {
        std::string done = "Instalacja zakończona pomyślnie.";
        if (kept > 0) done += "\nPliki tylko do odczytu pozostawione bez zmian: " + std::to_string(kept) + ".";
        ScreenMessageBox(SCREEN_BOX_INFO, kCaption, done.c_str());
        // Only a pass without failures closes the form; after a failure the operator can try
        // again.
        closed = installed = true;
      }
    }
  } catch (const std::exception& e) {
    failed = true;
    ScreenMessageBox(SCREEN_BOX_ERROR, "Zelsetup", e.what());
  }
  // The percentage line ends without a line break, so one is added if it was printed at all.
  if (lastPercent >= 0) FrontPrint("\n");
  BtnInstallEnabled = true;
  ProgressTotal.visible = false;
}

void TMainForm::Button1Click() {
  if (BtnInstallEnabled) {
    closed = true;
    return;
  }
  // Only sets the flag. Unpacking stops when OnProgress hands it over or ExtractArchive looks at
  // it before the next member.
  if (ScreenQuestion(kCaption, "Przerwać instalację ?") == 'T') cancel = 1;
}

void TMainForm::FormKeyPress(int key) {
  if (key == SCREEN_KEY_ESC && !BtnInstallEnabled) Button1Click();
}

void TMainForm::PumpMessages() {
  int key = ScreenReadKey();
  if (key) FormKeyPress(key);
}

// A negative count moves the position back.
void TMainForm::StepProgress(long bytes) {
  ProgressTotal.position += bytes;
  if (!ProgressTotal.visible || ProgressTotal.max <= 0) return;
  // Rounded down, so 1999 of 2000 bytes show 99 and 100 appears only at the full sum. An unchanged
  // percentage is not printed again.
  long percent = ProgressTotal.position * 100 / ProgressTotal.max;
  if (percent == lastPercent) return;
  lastPercent = percent;
  char line[40];
  // The "\r" returns to the start of the line and the fixed width of three digits makes each value
  // cover the one before.
  std::snprintf(line, sizeof line, "\rInstalacja: %3ld%%", percent);
  FrontPrint(line);
}

// Runs inside ArcExtract. The flag stays set until the next BtnInstallClick, so later calls repeat
// the cancel.
void TMainForm::OnProgress(void* user, long bytes, unsigned char* cancel) {
  TMainForm* form = static_cast<TMainForm*>(user);
  form->StepProgress(bytes);
  if (bytes < 0) return;   // a take-back: the answer is not read
  form->PumpMessages();
  *cancel = form->cancel;
}
