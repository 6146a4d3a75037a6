// The cash entry a new entry of the book's own sources gets from its
// posting, marked (finance/cash_payment_mark.h) in the book's entry from its
// append to the cash entry's: a workstation that dies between them leaves
// the mark, and the cash book's next opening appends the missing entry.
#include <functional>
#include <string>

#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/paths.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "finance/cash_payment_mark.h"
#include "finance/payments.h"
#include "tables/book_tables.h"
#include "tables/cash_tables.h"
#include "tables/catalogue.h"
#include "ui/message_box.h"
#include "ui/record_stamp.h"

namespace {

constexpr int MSG_ADDED_TO_CASH = 20074;   // "Dopisano do kasy."

bool marked = false;
// The cash book opened for the mark, not the caller's.
bool ownCash = false;

void CloseCash() {
  if (ownCash) {
    d4close(Z5KASA.table);
    Z5KASA.table = nullptr;
  }
  ownCash = false;
}

// The book's entry at `record` stamped as saved, its mark gone. 0 or -1.
int Unmark(long record) {
  DbTable* book = Z5DANE.table;
  if (go_and_lock(book, record) != 0) return -1;
  set_pass_inf(0, d4field(book, "INF"));
  int result = d4write(book, record) == 0 && d4flush(book) == 0 ? 0 : -1;
  return d4unlock(book) == 0 ? result : -1;
}

// The cash entry the current book entry asks for; false when none.
bool AsksForCash(PlatnoscKasowa* request) {
  return !WpisKsiegiAnulowany() && ZadanieKasyWpisuKsiegi(request) && request->kwota != 0;
}

}  // namespace

int OznaczWpisKsiegiDoKasy() {
  PlatnoscKasowa r;
  if (!AsksForCash(&r)) return 0;
  ownCash = !Z5KASA.table;
  // A cash book that will not open refuses the cash entry later, as before.
  if (ownCash && OpenZ5KASA(0) != 0) {
    ownCash = false;
    return 0;
  }
  int result = BeginCashPaymentMark(d4field(Z5DANE.table, "INF"));
  marked = result == 1;
  if (!marked) CloseCash();
  return result < 0 ? -1 : 0;
}

void ZapiszWpisKsiegiDoKasy() {
  if (!marked) {
    ZapisKsiegiDoKasy(1);
    return;
  }
  marked = false;
  PlatnoscKasowa r;
  bool whole = ZadanieKasyWpisuKsiegi(&r) && dopisz_wpis_kasy(&r) == 0 && Unmark(d4recno(Z5DANE.table)) == 0;
  // Otherwise the byte stays set: the cash book's next opening ends it.
  if (whole) EndCashPaymentMark();
  CloseCash();
  if (whole) Informacja(MSG_ADDED_TO_CASH);
}

void PorzucWpisKsiegiDoKasy() {
  if (!marked) return;
  marked = false;
  // The append refused may still have left the entry counted: its byte
  // stays for the next opening, which finds it marked or not at all.
  CloseCash();
}

int DokonczWpisyKsiegiDoKasy(const std::function<bool(int)>& dead,
                             const std::function<void(const std::string&, int, double)>& done) {
  int year = WorkingYear();
  // The book open here already (its own cash window): left to the next opening.
  if (Z5DANE.table) return -1;
  if (!EnvFileExists(PrintfQStr("Z5DANE%02d.DBF", year % 100))) return 0;
  if (OpenZ5DANE(year, 0) != 0) return -1;
  DbTable* book = Z5DANE.table;
  int result = 0;
  for (long n = 1; n <= d4reccount(book); n++) {
    if (d4go(book, n) != 0) {
      result = -1;
      break;
    }
    int slot = CashPaymentMarkSlot(d4field(book, "INF"));
    if (slot < 0 || !dead(slot)) continue;
    PlatnoscKasowa r;
    bool missing = AsksForCash(&r) && SumaKasyDokumentu(SOURCE_BOOK, year, n) == 0;
    std::string number = FldQStr(d4field(book, "NUM"), 1);
    if ((missing && dopisz_wpis_kasy(&r) != 0) || Unmark(n) != 0) {
      result = -1;
      continue;
    }
    done(number, slot, SumaKasyDokumentu(SOURCE_BOOK, year, n));
  }
  d4close(book);
  Z5DANE.table = nullptr;
  return result;
}
