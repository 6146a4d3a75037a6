// The cash book's entries: the numbering per desk, kind, account and year,
// the one append path every writer of a numbered entry takes, the sum of a
// document's entries, the texts that name an entry, and the deletion of a
// document's entries.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/document_text.h"
#include "app/option_sets.h"
#include "app/vat_services.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/dates.h"
#include "env/error_codes.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "finance/cash_book.h"
#include "finance/payments.h"
#include "tables/cash_tables.h"
#include "ui/message_box.h"
#include "ui/record_stamp.h"

namespace {

constexpr int SOURCE_KEY_LENGTH = 12;
constexpr int DESK_CODE_WIDTH = 4;
constexpr int MSG_DELETE_CASH_ENTRIES = 20054;   // "Czy usunąć zapisy z kasy?"
constexpr int MSG_ADDED_TO_CASH = 20074;         // "Dopisano do kasy."

DbField* Field(const char* name) { return d4field(Z5KASA.table, name); }

// Keeps the cash book's record, its buffer (an entry being edited) and its
// tag for the length of a scope.
class KeptPosition {
 public:
  // Construct it before selecting a tag or moving, since it records where the book stands now.
  // d4changed(table, 0) returns the edit flag and clears it, so moves made in the scope don't
  // write a half-typed entry.
  KeptPosition()
      : table(Z5KASA.table),
        tag(d4tag_selected(table)),
        record(d4recno(table)),
        changed(d4changed(table, 0)),
        buffer(d4record(table), d4record(table) + d4record_width(table)) {}
  // The order matters: the move reloads the record buffer, so the saved bytes are copied back
  // after it and the changed flag is set after that. Record 0 is an entry being appended; it has
  // no stored place to return to and gets a fresh append start.
  ~KeptPosition() {
    // A book standing past its end (an empty one) goes back there.
    if (record > d4reccount(table))
      d4go_eof(table);
    else if (record > 0)
      d4go(table, record);
    else if (record == 0)
      d4append_start(table, 0);
    std::memcpy(d4record(table), buffer.data(), buffer.size());
    d4changed(table, changed);
    d4tag_select(table, tag);
  }
  KeptPosition(const KeptPosition&) = delete;
  KeptPosition& operator=(const KeptPosition&) = delete;

 private:
  DbTable* table;
  DbTag* tag;
  long record;
  int changed;
  std::vector<char> buffer;
};

}  // namespace

const char* RodzajZapisuKasyText(char kind) {
  static const std::string statement = Utf8ToMazText("Wyciąg");
  switch (kind) {
    case '1': return "KP";
    case '2': return "KW";
    case '3': return statement.c_str();
    case '4': return "Suma zaliczek";
    default: return "";
  }
}

// Takes NUM from the first entry the seek meets, so the tag must hold the highest number first
// within a desk, kind, account and year. Desk "K1", kind '1', account 0 and 2024 give the key "K1
// 102024". Without a match the result is 0, so callers adding 1 start at 1.
long OstatniNrKasy(int typ, int bank, int year) {
  KeptPosition kept;
  char key[DESK_CODE_WIDTH + 7 + 1];
  std::snprintf(key, sizeof key, "%-4.4s%c%1d%4d", salesOptions.cashDeskCode, static_cast<char>(typ), bank, year);
  d4tag_select(Z5KASA.table, Z5KASA.tag[CASH_TAG_NUMBERING]);
  if (d4seek_n(Z5KASA.table, key, static_cast<int>(std::strlen(key))) != 0) return 0;
  return f4long(Field("NUM"));
}

// skip is the record number of an entry being changed, so that it doesn't clash with itself; 0
// leaves nothing out, as record numbers begin at 1.
bool NumerKasyZajety(char kind, int account, int year, long number, long skip) {
  KeptPosition kept;
  char key[DESK_CODE_WIDTH + 12 + 1];
  std::snprintf(key, sizeof key, "%-4.4s%c%1d%4d%5ld", salesOptions.cashDeskCode, kind, account, year, number);
  DbTable* table = Z5KASA.table;
  d4tag_select(table, Z5KASA.tag[CASH_TAG_NUMBERING]);
  int length = static_cast<int>(std::strlen(key));
  for (int rc = d4seek_n(table, key, length); rc == 0 && !d4eof(table); rc = d4skip(table, 1)) {
    // The fields are compared again because d4skip runs on into the next number. A deleted or
    // skipped entry only moves the loop on to a possible second holder of the same number.
    bool same = std::memcmp(f4ptr(Field("PRE")), key, DESK_CODE_WIDTH) == 0 && f4char(Field("TYP")) == kind &&
                f4int(Field("TYK")) == account && date4year(f4ptr(Field("DAT"))) == year &&
                f4long(Field("NUM")) == number;
    if (!same) break;
    if (d4recno(table) != skip && !d4deleted(table)) return true;
  }
  return false;
}

char* RodzajZapisuKasyQStr() { return PrintfQStr("%s", RodzajZapisuKasyText(static_cast<char>(f4char(Field("TYP"))))); }

// Reads the current record buffer, so an entry still being edited must have its values stored
// there first. Kind '1' with number 17 gives "*KP 17 " and then the date.
char* ZrodloKasyQStr() {
  std::string date = FullDateQStr(f4ptr(Field("DAT")));
  return PrintfQStr("*%s %ld %s", RodzajZapisuKasyText(static_cast<char>(f4char(Field("TYP")))), f4long(Field("NUM")),
                    date.c_str());
}

// Amounts keep their signs: entries of 100 and -30 give 70. KeptPosition lets a caller ask in the
// middle of editing an entry.
double SumaKasyDokumentu(int typ, int rok, long rekord) {
  if (rekord == 0) return 0;
  KeptPosition kept;
  DbWholeLock lock(Z5KASA.table);
  DbTable* table = Z5KASA.table;
  d4tag_select(table, Z5KASA.tag[CASH_TAG_SOURCE]);
  double sum = 0;
  int rc = d4seek_n(table, KluczTypRokRek(typ, rok, rekord), SOURCE_KEY_LENGTH);
  for (; rc == 0 && !d4eof(table) && czy_zapis_kasy_dokumentu(typ, rok, rekord); rc = d4skip(table, 1))
    if (!d4deleted(table)) sum += f4double(Field("KWO"));
  return sum;
}

// *kwota is written only when the record exists, isn't deleted and belongs to the document; on
// false it keeps its old value.
bool ZapisKasyDokumentu(int typ, int rok, long rekord, long record, double* kwota) {
  DbTable* table = Z5KASA.table;
  if (record <= 0 || record > d4reccount(table)) return false;
  KeptPosition kept;
  if (d4go(table, record) != 0 || d4deleted(table) || !czy_zapis_kasy_dokumentu(typ, rok, rekord)) return false;
  *kwota = f4double(Field("KWO"));
  return true;
}

// The caller must hold the lock on the whole book, as the number is drawn here from what the book
// holds. Nothing is flushed here; dopisz_wpis_kasy sees to both.
int AppendCashEntry(const PlatnoscKasowa* request) {
  DbTable* cash = Z5KASA.table;
  d4append_start(cash, 0);
  d4blank(cash);
  bool statement = request->rodzaj == '3';
  f4assign_char(Field("TYP"), request->rodzaj);
  f4assign_char(Field("TKA"), statement ? 'K' : 'G');
  // Set before the number is drawn, since OstatniNrKasy is given TYK read back from the buffer.
  // Statements are numbered per bank account, the other kinds under account 0.
  ToFieldCopyLongint(Field("TYK"), statement ? request->kod_banku : 0);
  ToFieldCopyMaxString(Field("WAL"), "PLN");
  ToFieldCopyDouble(Field("KUR"), 1);
  ToFieldCopyDouble(Field("KUZ"), 1);
  ToFieldCopyMaxString(Field("DAT"), request->data);
  ToFieldCopyMaxString(Field("PRE"), salesOptions.cashDeskCode);
  // KeptPosition inside OstatniNrKasy puts the half-filled buffer back, so the fields assigned
  // above survive the seek.
  long number = OstatniNrKasy(request->rodzaj, f4int(Field("TYK")), date4year(request->data)) + 1;
  ToFieldCopyLongint(Field("NUM"), number);
  ToFieldCopyDouble(Field("KWO"), request->kwota);
  ToFieldCopyMaxString(Field("DOK"), request->numer_dokumentu);
  ToFieldCopyMaxString(Field("TYT"), request->tytul);
  ToFieldCopyMaxString(Field("KOD"), request->kod_kontrahenta);
  ToFieldCopyMaxString(Field("NA1"), request->nazwa1);
  ToFieldCopyMaxString(Field("NA2"), request->nazwa2);
  ToFieldCopyMaxString(Field("KOP"), request->kod_pocztowy);
  ToFieldCopyMaxString(Field("MIA"), request->miasto);
  ToFieldCopyMaxString(Field("ULI"), request->ulica);
  ToFieldCopyLongint(Field("ROK"), request->rok);
  ToFieldCopyLongint(Field("REK"), request->rekord);
  ToFieldCopyLongint(Field("TYZ"), request->typ_zrodla);
  set_pass_inf(0, Field("INF"));
  return d4append(cash) == 0 ? 0 : -1;
}

int dopisz_wpis_kasy(const PlatnoscKasowa* request) {
  // The number is drawn and the entry appended under one lock, so that two
  // workstations never write the same number.
  DbWholeLock lock(Z5KASA.table);
  // r4locked is passed on apart from -1, so a caller can tell a busy book from a failure.
  if (!lock.Held()) return lock.Result() == r4locked ? r4locked : -1;
  bool appended = AppendCashEntry(request) == 0;
  return d4flush(Z5KASA.table) == 0 && appended ? 0 : -1;
}

int DopiszDoKasy(PlatnoscKasowa* request) {
  if (OpenZ5KASA(0) != 0) return -1;
  int result = dopisz_wpis_kasy(request);
  d4close(Z5KASA.table);
  if (result == 0) Informacja(MSG_ADDED_TO_CASH);
  return result;
}

// Returns 0 also when the document has no entries or the question is answered with 27; a negative
// code or r4locked reports a failure. The selected tag is put back, the record position is not.
int UsunZapisyKasy(int typ, int rok, int rekord, int pytaj) {
  DbTable* table = Z5KASA.table;
  DbTag* previous = d4tag_selected(table);
  d4tag_select(table, Z5KASA.tag[CASH_TAG_SOURCE]);
  auto seek = [&] { return d4seek_n(table, KluczTypRokRek(typ, rok, rekord), SOURCE_KEY_LENGTH); };
  int rc = seek();
  // Only a document with entries waits for the book's lock.
  if (rc == 0 && (!pytaj || Pytanie(MSG_DELETE_CASH_ENTRIES) != 27)) {
    DbWholeLock lock(Z5KASA.table);
    // Sought again under the lock, because another workstation may have added or removed entries
    // while the question stood open.
    rc = lock.Held() ? seek() : lock.Result() == r4locked ? r4locked : -1;
    // Deleted entries leave the tag, so they are gathered before any goes.
    std::vector<long> entries;
    int step = rc;
    for (; step == 0 && !d4eof(table) && czy_zapis_kasy_dokumentu(typ, rok, rekord); step = d4skip(table, 1))
      entries.push_back(d4recno(table));
    if (step < 0) rc = -1;
    for (long entry : entries) {
      if (rc != 0) break;
      if (d4go(table, entry) != 0) {
        rc = -1;
        break;
      }
      d4delete(table);
      if (d4write(table, entry) != 0) rc = -1;
    }
    if (rc == 0 && d4flush(table) != 0) rc = -1;
    // A refused deletion is not written by a later move either.
    if (rc != 0) d4changed(table, 0);
  }
  d4tag_select(table, previous);
  return rc < 0 || rc == r4locked ? rc : 0;
}
