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
constexpr int MAX_DEAD = 64;

DbField* Cash(const char* name) { return d4field(Z5KASA.table, name); }

// The notice of a payment finished: its document, why it was left (cut off
// with its workstation, or by its take-back there) and what the cash book
// holds for it.
std::string Notice(const std::string& number, int left, double cash) {
  static const char* const causes[2] = {"praca stanowiska, na którym ją zapisywano, została przerwana.",
                                        "na stanowisku, na którym ją zapisywano, nie udało się jej wycofać."};
  std::string what = PrintfQStr(Utf8ToMazText("Zapłata dokumentu %s nie została dokończona:").c_str(), number.c_str());
  std::string end =
      PrintfQStr(Utf8ToMazText("Dokument uzgodniono teraz z kasą: zapłacono %.2f.").c_str(), std::fabs(cash));
  return what + "\n" + Utf8ToMazText(causes[left ? 1 : 0]) + "\n" + end;
}

}  // namespace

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
  int dead[MAX_DEAD];
  int count = db_entry_take_dead(t, dead, MAX_DEAD);
  if (count == 0) return;
  long current = d4recno(t);
  auto among = [&](int slot) { return std::find(dead, dead + count, slot) != dead + count; };
  std::vector<long> marked;
  bool stayed = !RecordsMarkedBy(t, PAYMENT_LETTER, dead, count, true, &marked);
  std::vector<std::string> told;
  for (long record : marked) {
    int slot = d4go(t, record) == 0 ? CashPaymentMarkSlot(Cash("INF")) : -1;
    if (!among(slot)) continue;
    std::string number = FldQStr(Cash("DOK"), 1);
    int type = f4int(Cash("TYZ")), year = f4int(Cash("ROK"));
    long source = f4long(Cash("REK"));
    if (FinishMarkedCashPayment() != 0) {
      stayed = true;
      continue;
    }
    told.push_back(Notice(number, db_entry_left(t, slot), SumaKasyDokumentu(type, year, source)));
  }
  // Book entries whose posting died before their cash entry.
  if (DokonczWpisyKsiegiDoKasy(among, [&](const std::string& number, int slot, double cash) {
        told.push_back(Notice(number, db_entry_left(t, slot), cash));
      }) != 0)
    stayed = true;
  if (current > 0 && current <= d4reccount(t)) d4go(t, current);
  for (const std::string& text : told) db_report_mended(text.c_str());
  // Only now are the slots free: an opening cut off before telling leaves
  // their payments to the next one.
  db_entry_release(t, dead, count, stayed ? 0 : 1);
}
