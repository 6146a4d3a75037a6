/*
 * Keeps track of cash payments under way, so that one cut off halfway can be completed later. A
 * payment takes an entry slot of the cash book, has that slot written as a mark into a stamp
 * field, and gives the slot up through the End or Leave call. The finishing pass looks for marks
 * of dead slots and completes their payments, then turns to book entries still without their cash
 * entry, gathering notices of what it settled.
 */
#include "finance/cash_payment_mark.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/change_mark.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "finance/payments.h"
#include "tables/cash_tables.h"
#include "ui/record_stamp.h"

namespace {

// The mark's letter, before its slot.
constexpr char PAYMENT_LETTER = 'P';

DbField* Cash(const char* name) { return d4field(Z5KASA.table, name); }

// The notice of a payment finished: its document, why it was left (cut off
// with its workstation, or by its take-back there) and what the cash book
// holds for it.
std::string Notice(const std::string& number, int left, double cash) {
  static const char* const causes[2] = {"praca stanowiska, na którym ją zapisywano, została przerwana.",
                                        "na stanowisku, na którym ją zapisywano, nie udało się jej wycofać."};
  std::string what = PrintfQStr(Utf8ToMazText("Zapłata dokumentu %s nie została dokończona:").c_str(), number.c_str());
  // Purchase payments stand in the book as negative amounts, so a sum of -250 is told as 250.00.
  std::string end =
      PrintfQStr(Utf8ToMazText("Dokument uzgodniono teraz z kasą: zapłacono %.2f.").c_str(), std::fabs(cash));
  return what + "\n" + Utf8ToMazText(causes[left ? 1 : 0]) + "\n" + end;
}

}  // namespace

// Returns 1 when marked, 0 when no slot was had and nothing is marked, -1 when the slot was
// refused.
int BeginCashPaymentMark(DbField* stamp) {
  int slot = db_entry_begin(Z5KASA.table);
  if (slot == DB_ENTRY_REFUSED) return -1;
  if (slot < 0) return 0;
  WriteSlotMark(stamp, PAYMENT_LETTER, slot);
  return 1;
}

int CashPaymentMarkSlot(DbField* stamp) { return SlotMarkOf(stamp, PAYMENT_LETTER); }

void EndCashPaymentMark() { db_entry_end(Z5KASA.table); }

void LeaveCashPaymentMark() { db_entry_leave(Z5KASA.table); }

void FinishInterruptedCashPayments() {
  DbTable* t = Z5KASA.table;
  FinishDeadSlotMarks(
      t, PAYMENT_LETTER, true,
      [t](long record, DeadSlotWork& work) {
        int slot = d4go(t, record) == 0 ? CashPaymentMarkSlot(Cash("INF")) : -1;
        if (!work.among(slot)) return true;
        // Read before the finishing call, which may move the book or change the record; the sum is
        // taken after it, so the notice gives the settled amount.
        std::string number = FldQStr(Cash("DOK"), 1);
        int type = f4int(Cash("TYZ")), year = f4int(Cash("ROK"));
        long source = f4long(Cash("REK"));
        if (FinishMarkedCashPayment() != 0) return false;
        work.told.push_back(Notice(number, db_entry_left(t, slot), SumaKasyDokumentu(type, year, source)));
        return true;
      },
      // Book entries whose posting died before their cash entry.
      [t](DeadSlotWork& work) {
        return DokonczWpisyKsiegiDoKasy(work.among, [&](const std::string& number, int slot, double cash) {
                 work.told.push_back(Notice(number, db_entry_left(t, slot), cash));
               }) == 0;
      });
}
