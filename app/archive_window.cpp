// The archive window: the archive directory and subdirectory, which archives
// take part, their paths, and the run of writing or restoring.
#include "app/archive_window.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/archive_backup.h"
#include "app/maintenance.h"
#include "app/option_forms.h"
#include "app/option_sets.h"
#include "app/param_store.h"
#include "db/db_engine.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/form_text.h"
#include "env/paths.h"
#include "env/services.h"
#include "env/session/environment.h"
#include "platform/dirs.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "ui/message_box.h"
#include "ui/std_windows.h"
#include "ui/wiget.h"
#include "ui/wiget_edit.h"
#include "ui/window4.h"

namespace {

// Runs the dialog in which the operator writes or restores the firm's archive and the common one.
// ArchiveWindow fills the shared form from the stored parameters, and the form's fields are bound
// to its display elements, so edits land where RunArchives reads them. The archive names must be
// set before BuildPaths, and the paths built before ReadFirmArchiveInfo opens the firm's archive.
// Leaving the window with F2 saves the subdirectory and starts the chosen runs; the common archive
// goes first, and its failure stops the firm's.
int16_t ArchiveFormTextId() { return 88; }

constexpr int MSG_NO_ARCHIVE_DIR = 4;
constexpr int MSG_ARCHIVE_FAILED = 5;
constexpr int MSG_WRITE_DONE = 6;
constexpr int MSG_RESTORE_DONE = 7;
constexpr int LOG_ARCHIVE_DIR = 328;
constexpr int FIELD_COL = 21;
constexpr int PROGRESS_ROW = 9;
constexpr int ARCHIVE_DIR_SIZE = 35;   // main options parameter 29
constexpr int ARCHIVE_DIR_SHOWN = 36;
constexpr int SUBDIR_SIZE = 13;        // PODATKI parameter 15
constexpr int PATH_WIDTH = 50;
constexpr int KEY_F2_SAVED = 0x3C00;

// The display elements are defined on the addresses of these fields, so the form must not move or
// be replaced while the window is open.
struct ArchiveForm {
  int kind;
  char date[9];
  char archiveDir[ARCHIVE_DIR_SHOWN + 1];
  char subdir[SUBDIR_SIZE];
  // 'T' means yes; the runs compare with 'T' alone, so another value counts as no.
  char firmSwitch, commonSwitch, verifySwitch;
  char owner[71];
  char firmPath[PATH_WIDTH + 1];
  char commonPath[PATH_WIDTH + 1];
  char firmName[ARCHIVED_NAME_SIZE];
  char commonName[ARCHIVED_NAME_SIZE];
  // A writing form takes nine of the 24 elements for its fields; the labels must fit in the rest.
  Wiget list[24];
  std::vector<std::string> labels;   // the static elements point into these
};

// One static instance, because SubdirChanged reaches the form directly and not through its
// arguments.
ArchiveForm form;

std::string Trimmed(const char* text) {
  std::string s = text;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Main options parameter 29, "A:" until set.
std::string ReadArchiveDirectory() {
  ParamTable ctx{};
  ctx.k1 = 1;
  ctx.k2 = 1;
  static const std::string section = Utf8ToMazText("OPCJE GŁÓWNE");
  ctx.section = section.c_str();
  // An empty result means the table could not be opened, and ArchiveWindow then stops with an
  // alarm. A parameter not yet set gives "A:" instead.
  if (OpenParamTable(&ctx, MainOptionsFileName(), 0, PARAM_PROGRAM_DIR) != 0) return "";
  char dir[ARCHIVE_DIR_SIZE] = {};
  // The default fills the whole width: "A:" and 32 blanks make 34 characters, with the NUL in the
  // 35th byte. Trimmed takes the padding off again.
  std::snprintf(dir, sizeof dir, "%-*s", ARCHIVE_DIR_SIZE - 1, "A:");
  GetParam(&ctx, 29, 'C', dir, ARCHIVE_DIR_SIZE - 1);
  d4close(ctx.table);
  return Trimmed(dir);
}

// Returns its argument only as a sign of success. After that the caller must close ctx->table;
// after null there is nothing to close.
ParamTable* OpenPodatki(ParamTable* ctx) {
  *ctx = ParamTable{};
  ctx->k1 = 1;
  ctx->k2 = 1;
  ctx->section = "PODATKI";
  return OpenParamTable(ctx, "Z5PAPV.DBF", 0, PARAM_CURRENT_DIR) == 0 ? ctx : nullptr;
}

// PODATKI parameter 15: the archive's subdirectory.
std::string ReadArchiveSubdir() {
  ParamTable ctx;
  if (!OpenPodatki(&ctx)) return "";
  char subdir[SUBDIR_SIZE] = {};
  GetParamText(&ctx, 15, subdir, sizeof subdir, 0);
  d4close(ctx.table);
  return Trimmed(subdir);
}

// When the table cannot be opened the new subdirectory is dropped without a message, and the
// archive run still goes on with the one in the form.
void SaveArchiveSubdir(const char* subdir) {
  ParamTable ctx;
  if (!OpenPodatki(&ctx)) return;
  SetParamStr(&ctx, 15, subdir);
  d4close(ctx.table);
}

// A drive letter of the archive directory whose folder is missing. The
// archive never makes that folder itself, or it would land unseen on the
// disk of the data it is to save; the operator is told which folder the
// letter stands for, to make it or map the letter elsewhere.
bool DriveUnmapped(const char* dir) {
  // A path without a drive letter passes unchecked. The test of dir[0] comes first, so dir[1] is
  // not read past the end of an empty text.
  if (!std::isalpha(static_cast<unsigned char>(dir[0])) || dir[1] != ':') return false;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(dir[0])));
  const std::string root = PlatDriveRoot(letter);
  PlatFileInfo info;
  // A plain file standing under the folder's name counts as missing too.
  if (PlatFileInfoOf(root.c_str(), true, &info) == PLAT_OK && info.isDirectory) return false;
  char line1[80], line4[80];
  std::snprintf(line1, sizeof line1, Utf8ToMazText("Napęd %c: nie jest przypisany do katalogu.").c_str(), letter);
  std::snprintf(line4, sizeof line4, Utf8ToMazText("albo ustaw zmienną ZELSAL_DRIVE_%c.").c_str(), letter);
  const std::string shown = EnvShownPath(root);
  MessageWindow(MB_ERROR, line1, Utf8ToMazText("Utwórz katalog").c_str(), shown.c_str(), line4);
  return true;
}

// Must run again after each change of the directory, the subdirectory or the names, since both
// paths are stored texts and not worked out on use.
void BuildPaths() {
  const std::string subdir = Trimmed(form.subdir);
  MergePath(form.firmPath, sizeof form.firmPath, MERGE_DIR | MERGE_DIR2 | MERGE_NAME, form.archiveDir, subdir.c_str(),
            form.firmName);
  MergePath(form.commonPath, sizeof form.commonPath, MERGE_DIR | MERGE_DIR2 | MERGE_NAME, form.archiveDir,
            subdir.c_str(), form.commonName);
}

void ReadFirmArchiveInfo() {
  char date[9];
  if (ReadArchiveInfo(Trimmed(form.firmPath).c_str(), form.owner, sizeof form.owner, date)) {
    // Only eight bytes are copied here or blanked below; the ninth stays the NUL from the clearing
    // in ArchiveWindow.
    std::memcpy(form.date, date, 8);
  } else {
    form.owner[0] = '\0';
    std::memset(form.date, ' ', 8);
  }
}

// The paths follow the subdirectory as the operator leaves it.
int SubdirChanged(WigetEvent* event, Wiget*, void*) {
  if (event->code != WE_TEST) return 0;
  // The new value is taken from the event and put into the form first, because BuildPaths reads
  // the subdirectory from there.
  std::snprintf(form.subdir, sizeof form.subdir, "%.*s", event->newValue.text.width, event->newValue.text.text);
  BuildPaths();
  // Another subdirectory may hold another archive, so its owner and date are read afresh. When
  // writing, both come from the environment and do not depend on the path.
  if (form.kind == ARCHIVE_RESTORE) ReadFirmArchiveInfo();
  DisplayPageWigets(nullptr, form.list, 0, 0, WD_ALL);
  return 0;
}

void DefineForm(std::vector<std::string> lines) {
  // Moved into the form before any c_str() is taken: the elements keep those pointers after this
  // function returns.
  form.labels = std::move(lines);
  const std::vector<std::string>& labels = form.labels;
  ResetWigetsDefinition(form.list, sizeof form.list / sizeof form.list[0] * WIGET_BYTES, 0);
  for (size_t i = 0; i < labels.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    // An empty line still uses up its row, which keeps later labels beside their fields. Row 8 (i
    // = 7) is the verification switch, which exists only when writing.
    if (labels[i].empty() || (row == 8 && form.kind != ARCHIVE_WRITE)) continue;
    DefineWigetEx(row, 1, WigetMsg(labels[i].c_str()), 0, W_STATIC);
  }
  DefineWigetEx(1, FIELD_COL, WigetVar(form.date), 0, W_DATE | WF_DISPLAY_ONLY);
  DefineWigetEx(2, FIELD_COL, WigetVar(form.archiveDir), ARCHIVE_DIR_SHOWN, W_TEXT | WF_DISPLAY_ONLY);
  // The directory field covers columns 21 to 56, so column 58 leaves one blank between it and the
  // subdirectory.
  Wiget* subdir = DefineWigetEx(2, FIELD_COL + 37, WigetVar(form.subdir), SUBDIR_SIZE - 1, W_TEXT);
  if (subdir) subdir->hook = SubdirChanged;
  DefineWigetEx(3, FIELD_COL, WigetVar(&form.firmSwitch), 0, W_YESNO);
  DefineWigetEx(4, 1, WigetVar(form.owner), 70, W_TEXT | WF_DISPLAY_ONLY);
  DefineWigetEx(5, FIELD_COL, WigetVar(form.firmPath), PATH_WIDTH, W_TEXT | WF_DISPLAY_ONLY);
  DefineWigetEx(6, FIELD_COL, WigetVar(&form.commonSwitch), 0, W_YESNO);
  DefineWigetEx(7, FIELD_COL, WigetVar(form.commonPath), PATH_WIDTH, W_TEXT | WF_DISPLAY_ONLY);
  if (form.kind == ARCHIVE_WRITE) DefineWigetEx(8, FIELD_COL, WigetVar(&form.verifySwitch), 0, W_YESNO);
}

// 1 when every chosen archive was written (and verified) or restored.
int RunArchives() {
  const EnvState* state = EnvCurrentState();
  static PathRecord firmDir;
  // A copy of the firm's directory, taken before the first change. It is static because ChangeDir
  // keeps pointing at the record, and the test avoids copying the record onto itself on a later
  // run.
  if (state && *state->currentPath && *state->currentPath != &firmDir) firmDir = **state->currentPath;
  static PathRecord archiveDir;   // current for a moment: ChangeDir keeps pointing at it
  // The form pads what it shows with blanks.
  const std::string firmPath = Trimmed(form.firmPath), commonPath = Trimmed(form.commonPath);
  TransDir(ExtractDirQStr(commonPath.c_str()), &archiveDir);
  // Entered only to prove it can be reached, before any file is written or replaced. Both archives
  // lie in the same directory, so one check serves for both.
  if (ChangeDir(&archiveDir, LOG_ARCHIVE_DIR, 0) != 0) return 0;
  // The runs take the current directory as the firm's; without this return WriteArchive would look
  // for the firm's files in the archive directory.
  ChangeDir(&firmDir, 0, CHDIR_QUIET);
  ArchivedFile table[ARCHIVED_FILES_COUNT];
  PrepareArchivedFiles(table, EnvCurrent()->settlementYear, MainOptionsFileName());
  char backup[8];
  int ok = 1;
  if (form.commonSwitch == 'T') {
    // Verification starts only after a successful write and must use the same mask, as it expects
    // the entries in the order the writer made them.
    if (form.kind == ARCHIVE_WRITE)
      ok = WriteArchive(table, commonPath.c_str(), ARCH_COMMON | ARCH_PROGRAM) &&
           (form.verifySwitch != 'T' || VerifyArchive(table, commonPath.c_str(), ARCH_COMMON | ARCH_PROGRAM));
    else  // the firm's tables are looked at too before the common ones are replaced
      ok = (form.firmSwitch != 'T' || ArchiveTablesFree(table, firmPath.c_str())) &&
           RestoreArchive(table, commonPath.c_str(), backup);
  }
  // The firm's own files; never the rows of the common directory, which one
  // firm's restore would overwrite for every firm.
  if (ok && form.firmSwitch == 'T') {
    // The masks here and above share no bit, so the two writes select rows by separate directory
    // flags. A restore takes no mask: it handles the entries the archive holds.
    if (form.kind == ARCHIVE_WRITE)
      ok = WriteArchive(table, firmPath.c_str(), ARCH_ZUS | ARCH_FIRM) &&
           (form.verifySwitch != 'T' || VerifyArchive(table, firmPath.c_str(), ARCH_ZUS | ARCH_FIRM));
    else
      ok = RestoreArchive(table, firmPath.c_str(), backup);
  }
  return ok;
}

}  // namespace

void ArchiveWindow(int kind) {
  Environment* env = EnvCurrent();
  const std::string archiveDir = ReadArchiveDirectory();
  if (archiveDir.empty()) {
    Alarm(MSG_NO_ARCHIVE_DIR);
    return;
  }
  if (DriveUnmapped(archiveDir.c_str())) return;
  if (LoadZusOptions() != 0) return;   // the ZUS rows need their directory
  // Clears what an earlier window left, and gives the texts filled by memcpy their closing NUL.
  form = ArchiveForm{};
  form.kind = kind;
  std::snprintf(form.archiveDir, sizeof form.archiveDir, "%s", archiveDir.c_str());
  std::snprintf(form.subdir, sizeof form.subdir, "%s", ReadArchiveSubdir().c_str());
  std::snprintf(form.firmName, sizeof form.firmName, "Arc5  .A01");
  std::snprintf(form.commonName, sizeof form.commonName, "Arc5G  .A01");
  // The two blanks take the year's last digits: for 2024, "Arc5  .A01" becomes "Arc524.A01" and
  // the common name "Arc5G24.A01".
  PutArchiveYear(form.firmName, env->settlementYear);
  PutArchiveYear(form.commonName, env->settlementYear);
  form.firmSwitch = 'T';
  form.commonSwitch = 'N';
  form.verifySwitch = 'T';
  BuildPaths();
  if (kind == ARCHIVE_WRITE) {
    std::memcpy(form.date, get_cur_das(0), 8);   // the working date, today unless switched off
    std::snprintf(form.owner, sizeof form.owner, "%.70s", env->ownerName);
  } else {
    ReadFirmArchiveInfo();
  }

  DefineForm(ResourceLines(ArchiveFormTextId));
  const std::string title = Utf8ToMazText(kind == ARCHIVE_WRITE ? "Zapis archiwum" : "Odczyt danych z archiwum");
  const int window = DefineWprowadzWindow(5, 3, 20, 74, title.c_str(), form.list, &form);
  if (window < 0) {
    FreeWigets(form.list);
    return;
  }
  ShowFirstOptionsPage(window, form.list);   // the labels stand before the first key
  const int key = ActivateWindow(window, nullptr, nullptr, 0);
  // Leaving by another key saves nothing and runs nothing; a changed subdirectory is lost.
  if (key == KEY_F2_SAVED) {
    SetArchiveProgressWindow(window, PROGRESS_ROW);
    SaveArchiveSubdir(Trimmed(form.subdir).c_str());
    // With both switches off the subdirectory is still saved, but no run starts and no message
    // appears.
    const bool runs = form.commonSwitch == 'T' || form.firmSwitch == 'T';
    const int ok = runs ? RunArchives() : 1;
    // Detached before the window closes, so later progress calls do not draw into it.
    SetArchiveProgressWindow(-1, 0);
    if (runs && !ok) {
      Alarm(MSG_ARCHIVE_FAILED);
    } else if (runs && kind == ARCHIVE_WRITE) {
      Informacja(MSG_WRITE_DONE);
    } else if (runs) {
      MessageWindow(MB_INFO, MSG_RESTORE_DONE);
      // Reached only after a successful restore, and told which of the two groups was replaced.
      Serwis(env->settlementYear, form.firmSwitch == 'T', form.commonSwitch == 'T');
    }
  }
  w4deactivate(window);
  w4close(window);
  // Freed last, since the window was built on this list.
  FreeWigets(form.list);
}

// Returns 0 whatever the outcome; the operator has already been told inside ArchiveWindow.
int ArchiwumAction(int kind) {
  ArchiveWindow(kind);
  return 0;
}
