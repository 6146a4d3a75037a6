/*
 * Opens an edit window on the recipient of the current sales document, straight over the record
 * buffer of Z5SPRO. okno_odbiorcy finds the record by register and header number, locks it or
 * starts a new one, runs the window and then stores or drops the changes. The key routines of the
 * code and NIP fields fill the other fields of that same buffer, from Z5KHNT or a GUS search, so
 * nothing is on disk until StoreRecipient runs. Z5KHNT has to be open while the window runs,
 * because the code field seeks in it and its list browses it.
 */
#include "sales/recipient_window.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/document_seeks.h"
#include "app/option_sets.h"
#include "app/prompts.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/messages.h"
#include "env/session/field_text.h"
#include "masterdata/contractors.h"
#include "masterdata/tax_number_checks.h"
#include "sales/background_screen.h"
#include "sales/register_actions.h"
#include "sales/sales_context.h"
#include "tables/masterdata_tables.h"
#include "tables/sales_tables.h"
#include "ui/browse.h"
#include "ui/coded_field.h"
#include "ui/definition_lists.h"
#include "ui/get4.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/record_stamp.h"
#include "ui/std_windows.h"
#include "ui/window4.h"

namespace {

constexpr int KIND_WITHOUT_INVOICE = 5;
constexpr int CONTRACTOR_RECIPIENT = 5;
constexpr int MSG_CONTRACTORS = 20082, MSG_NO_CONTRACTOR = 20180;
constexpr int16_t RES_RECIPIENT = 64;
constexpr int LIST_ROW = 5;
constexpr int FIELD_ATTRIBUTE = 0x70;
constexpr int KEY_F4 = 0x3E00, KEY_F6 = 0x4000, KEY_F8 = 0x4200;
// Both codes count as an unknown contractor: a seek past the last key ends at the end of the file
// instead of on a later key.
constexpr int SEEK_NOT_FOUND = 2, SEEK_EOF = 3;
// Z5KHNT fields and tags of the list.
constexpr int KHNT_KOD = 0, KHNT_NA1 = 1, KHNT_MIA = 5;
constexpr int KHNT_BY_NAME = 0, KHNT_BY_CODE = 1;
// Z5SPRO fields of the window, by their place in the file.
enum RecipientField { R_KNA = 1, R_NIP, R_NA1, R_NA2, R_KOP, R_MIA, R_ULI, R_KRA };

// These fields bear the same name in Z5SPRO and Z5KHNT, so one name serves both sides of the copy.
// The code is left out because it is KOD in the contractor and goes through the get's buffer.
const char* const kTakenOver[] = {"NIP", "NA1", "NA2", "KOP", "MIA", "ULI", "KRA"};

DbField* Recipient(const char* name) { return d4field(Z5SPRO.table, name); }
DbField* Contractor(const char* name) { return d4field(Z5KHNT.table, name); }
// Gives the address of the field pointer, not the pointer, so RecipientField must keep the order
// of the fields in the file.
DbField** Slot(RecipientField field) { return &Z5SPRO.field[field]; }

// Stops at a NUL or at `length`, whichever comes first, then cuts the trailing spaces. "AB  " has
// its last other character at 1, so the cut starts at 2 and leaves "AB"; for spaces alone npos + 1
// wraps to 0 and the result is empty.
std::string Trimmed(const char* text, int length) {
  std::string s(text, strnlen(text, static_cast<size_t>(length)));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The contractor's name, address and NIP into the recipient.
void TakeOverContractor() {
  for (const char* name : kTakenOver) ToFieldCopyMaxField(Recipient(name), Contractor(name));
  OdswiezGety();
}

// Returns the key that closed the list. Only Enter changes anything: the code goes into the get's
// buffer, the other data into the record's fields.
int PickRecipient(char* buffer, int width) {
  PoleKodowane list[4];
  ResetPoleKodowaneDefinition(list, sizeof list);
  DefinePoleKodowane(0, "kod", &Z5KHNT.field[KHNT_KOD], &Z5KHNT.tag[KHNT_BY_CODE], 1, -1);
  DefinePoleKodowane(0, "nazwa", &Z5KHNT.field[KHNT_NA1], &Z5KHNT.tag[KHNT_BY_NAME], 0, -1);
  DefinePoleKodowane(0, "miasto", &Z5KHNT.field[KHNT_MIA], nullptr, 0, -1);
  int key = pole_kodowane_fun(kartoteka_kontrahentow_z_dokumentu, MSG_CONTRACTORS, list, filtr_odbiorcow, LIST_ROW,
                              0, Z5KHNT.table);
  if (key == KEY_ENTER) {
    // The whole field is blanked first so that no tail of a longer old code remains, and the copy
    // is held to the smaller of the two widths.
    std::memset(buffer, ' ', static_cast<size_t>(width));
    DbField* code = Contractor("KOD");
    std::memcpy(buffer, f4ptr(code), std::min<size_t>(f4len(code), static_cast<size_t>(width)));
    TakeOverContractor();
  }
  return key;
}

// The window's gets over the recipient's record buffer.
void DefineFields(EditCtrl* edits, int bytes) {
  ResetEditCtrlDefinition(edits, bytes);
  DefineEditCtrl(1, 15, Slot(R_KNA), EDIT_DATE | EDIT_UPPER)->keyRoutine = pole_kodu_odbiorcy;
  DefineEditCtrl(2, 15, Slot(R_NIP), EDIT_DATE)->keyRoutine = pole_nip_odbiorcy;
  DefineEditCtrl(4, 2, Slot(R_NA1), EDIT_DATE);
  DefineEditCtrl(5, 2, Slot(R_NA2), EDIT_DATE);
  DefineEditCtrl(6, 19, Slot(R_KOP), EDIT_DATE);
  DefineEditCtrl(6, 26, Slot(R_MIA), EDIT_DATE);
  DefineEditCtrl(7, 9, Slot(R_ULI), EDIT_DATE);
  DefineEditCtrl(8, 9, Slot(R_KRA), EDIT_DATE);
}

// Runs the window over the recipient's buffer; the key that closed it.
int EditRecipient() {
  EditCtrl edits[9];
  DefineFields(edits, sizeof edits);
  int previous = w4select(-1);
  int window = DefineBroAppeWindow(RECIPIENT_WINDOW_ROW, RECIPIENT_WINDOW_COL, RECIPIENT_WINDOW_ROWS,
                                   RECIPIENT_WINDOW_COLS, "ODBIORCA", 0, nullptr, nullptr);
  // A window that could not be defined counts as Esc, so the caller takes the path that stores
  // nothing.
  if (window < 0) return KEY_ESC;
  w4activate(window);
  pokaz_tlo(RES_RECIPIENT, 1, 1);
  int key = EditUntilSaved(edits, FIELD_ATTRIBUTE);
  w4deactivate(window);
  w4close(window);
  w4select(previous);
  return key;
}

// Appends the new recipient of the header, or writes the existing one
// (locked by the caller) and releases it.
int StoreRecipient(bool exists, int rejestr, long header) {
  DbTable* table = Z5SPRO.table;
  set_pass_inf(exists ? 1 : 0, Recipient("INF"));
  int result;
  if (exists) {
    result = write_and_unlock(table);
  } else {
    // SPR and REK form the key szukaj_odbiorcy seeks, so they must be set before the append for
    // the recipient to be found next time. REC is the number the appended record will get: 42 in a
    // table of 41.
    f4assign_long(Recipient("SPR"), rejestr);
    f4assign_long(Recipient("REK"), header);
    f4assign_long(Recipient("REC"), d4reccount(table) + 1);
    result = d4append(table);
  }
  d4flush(table);
  return result;
}

}  // namespace

int filtr_odbiorcow(intptr_t) { return f4int(Contractor("TYP")) == CONTRACTOR_RECIPIENT ? X4_ACCEPT : X4_REJECT; }

// A choice from the F4 list is turned into Enter, so it runs through the same lookup as a typed
// code. Keys that do not leave the field are returned before any lookup.
int pole_kodu_odbiorcy(Get4* get, char* buffer, int32_t) {
  set_fun_help("F4", "Lista", 5);
  int key = g4char();
  if (key == KEY_F4 && PickRecipient(buffer, get->dataWidth) == KEY_ENTER) key = KEY_ENTER;
  if (!WigetCtrlKey(key)) return key;
  remove_fun_help("F4");
  std::string code = Trimmed(buffer, get->dataWidth);
  // An empty code is allowed: the recipient can be typed by hand without being a contractor.
  if (code.empty()) return key;
  c4upper(code.data());
  int found = SeekKontrahentByKod(code.c_str());
  if (found == SEEK_NOT_FOUND || found == SEEK_EOF) {
    Uwaga(MSG_NO_CONTRACTOR);
    std::memset(buffer, ' ', static_cast<size_t>(get->dataWidth));
    OdswiezGety();
  } else if (found == 0 && key == KEY_ENTER) {
    // Only Enter copies the contractor's data. Leaving a known code by another key just checks it,
    // so that moving through the fields does not overwrite a name or address corrected by hand.
    TakeOverContractor();
  }
  return key;
}

int pole_nip_odbiorcy(Get4* get, char* buffer, int32_t) {
  bool online = mainOptions.onlineNipCheck == 'T';
  if (online) {
    set_fun_help("F6", "GUS", 5);
    set_fun_help("F8", "weryfikuj NIP", 7);
  }
  int key = g4char();
  // Taken after g4char, so F6 and F8 work on the NIP as it stands in the field, without its
  // trailing spaces.
  std::string nip = Trimmed(buffer, get->dataWidth);
  if (online && key == KEY_F6) {
    // The targets are fields of the recipient's own record, so the search result lands in the
    // buffer under the gets and shows after the refresh.
    GusTargets targets{Recipient("NA1"), Recipient("NA2"), Recipient("KOP"), Recipient("MIA"), Recipient("ULI"),
                       nullptr,          Recipient("KRA"), nullptr,          nullptr,          nullptr,
                       nullptr};
    szukaj_nip_gus(nip.data(), nullptr, nullptr, &targets);
    OdswiezGety();
  } else if (online && key == KEY_F8) {
    sprawdz_nip_kontrahenta(nip.c_str(), 0);
  }
  if (WigetCtrlKey(key)) {
    remove_fun_help("F6");
    remove_fun_help("F8");
  }
  return key;
}

int okno_odbiorcy() {
  if (EmptyBrowseWarning(CurrentBrowse) != 0) return 0;
  DbTable* headers = Z5SPRZ.table;
  DbTable* table = Z5SPRO.table;
  if (!table || f4int(d4field(headers, "TYV")) == KIND_WITHOUT_INVOICE) return 0;
  // Remembered at the start so that each later exit redisplays the browse on the same document.
  long record = d4recno(headers);
  int rejestr = salesContext ? salesContext->rejestr : 1;
  long header = f4long(d4field(headers, "REC"));
  // A negative code is an error and ends here; a positive one only means that there is no
  // recipient yet.
  int sought = szukaj_odbiorcy(rejestr, header);
  if (sought < 0) return -1;
  bool exists = sought == 0;
  // A document without a recipient starts a new record: the one a failed
  // seek stands on is another document's.
  if (exists ? go_and_lock(table, d4recno(table)) != 0 : d4append_start(table, 0) != 0)
    return browse_call(0, record);
  if (!exists) d4blank(table);
  // Remembers whether the table was opened here, since one that was already open belongs to
  // someone else and must stay open.
  bool opened = Z5KHNT.table == nullptr;
  if (opened && OpenZ5KHNT(0) != 0) {
    if (exists) d4unlock(table);
    return browse_call(0, record);
  }
  if (EditRecipient() == KEY_F2) {
    StoreRecipient(exists, rejestr, header);
  } else if (exists) {
    // Nothing typed may reach the record.
    d4changed(table, 0);
    // The changed mark is cleared above before the lock goes, so that neither the unlock nor the
    // move finds anything to write; going to the same record then replaces the typed values with
    // the stored ones.
    d4unlock(table);
    d4go(table, d4recno(table));
  }
  if (opened) {
    d4close(Z5KHNT.table);
    // The null pointer is what the test above reads, so without it the next call would take the
    // closed table for an open one.
    Z5KHNT.table = nullptr;
  }
  return browse_call(0, record);
}
