// The cash sums carried back into the paid document: a sales document (its
// paid amount, flag, payment description, cash-method VAT date and, for an
// advance invoice, its lines), a purchase, an entry of the income and
// expense book, and the document's settlement entry; each written together
// with the change of the cash book that makes it, or taken back. A payment
// entered by hand for a sales document goes the same way without the cash
// book. A stored sales document's header bears a payment's mark from before
// its first write to its last, so that a workstation cut off between them
// leaves it for the next opening of the register to finish; a purchase's
// or a book entry's payment marks the cash entry it writes so, for the next
// opening of the cash book.
// Here the change written whole and the entry points; the parts it is
// written by are named in finance/payment_writer.h.
#include <cmath>
#include <string>

#include "app/document_kinds.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/messages.h"
#include "env/numbers.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "finance/cash_payment_mark.h"
#include "finance/payment_due.h"
#include "finance/payment_writer.h"
#include "finance/payments.h"
#include "sales/interrupted_entry.h"
#include "sales/payments.h"
#include "tables/cash_tables.h"
#include "tables/sales_tables.h"
#include "tables/vat_tables.h"
#include "ui/message_box.h"

using namespace payment_writer;

namespace {

constexpr int MSG_VAT_DATE_CORRECTED = 20166;   // "Skorygowano datę rozliczenia VAT !"

// The cash entry, the source's lines and record and the settlement entry;
// false at the first refused write. A stored sales header takes the mark
// first and loses it last, so that a workstation cut off between leaves
// the payment for the next opening to finish; so does the cash entry of a
// purchase or a book entry, written first. Elsewhere a change that adds
// to what the cash book holds for the source writes the entry first and
// the settlement last, one that takes from it the other way round: a
// workstation cut off between them leaves the source and the settlement
// saying no more than the cash book holds. The records go to the disk
// first and the indexes are flushed last, so that indexes cut off are
// mended by the next opener.
bool Write(HeldPayment& p, const PaymentChange& c) {
  double before = 0, sum = 0;
  if ((c.how == PAYMENT_PASS_ON || c.how == PAYMENT_RECORDED) && p.cash) {
    before = SumaKasyDokumentu(p.s.type, p.s.year, p.s.record);
    sum = before + p.added + c.extra;
  }
  if (p.entryMarking && !MarkEntry(p, c)) return false;
  // A marked entry goes first: the finisher carries whatever it says.
  bool takes = std::fabs(sum) < std::fabs(before) && !p.entryMarked;
  PaymentMark mark;
  double target = p.reached && IsSales(p.s.type) ? TargetPaid(p, c, before, sum, &mark) : 0;
  if (p.marking) {
    p.touched = true;
    if (!WriteMark(p, mark)) return false;
  }
  // A mark that names no cash entry (the entry rewritten, or written by
  // the caller) cannot tell whether the entry's write came before a cut:
  // the header keeps its paid amount as read until the write that clears
  // the mark, so that a finisher finding the cash book's sum making it
  // otherwise knows the entry was written. An entry redated is told by its
  // date; one that moved neither is told taken back: the header stands as
  // it was either way.
  p.paidByStamp = p.cash && !c.entered && mark.entry == 0 && (p.marking || c.finishing);
  if (c.finishing) {
    bool changed = p.paidByStamp && mark.redated == 0 ? std::fabs(f4double(Header("KZA")) - target) >= 0.005
                                                      : MarkedEntryChanged(mark, p.s);
    if (c.takenBack) *c.takenBack = !changed;
    // The cash entry is appended before anything else is paid, and taken
    // back only after all else went back: without it the header stands
    // as it was before the mark, which alone goes.
    if (!changed && mark.entry > 0) return WriteStamp(p);
  }
  if (!takes && !ChangeEntry(p, c)) return false;
  // A finish names the entry its mark appended, wherever the book stands.
  std::string reference;
  if (p.cash) reference = c.finishing && mark.entry > 0 ? EntryReference(p.cash, mark.entry) : ZrodloKasyQStr();
  p.touched = true;
  if (!WriteSource(p, c, sum, target, mark, reference, takes)) return false;
  if (p.lines && d4flush(p.lines) != 0) return false;
  if (p.reached && !p.paidByStamp && d4flush(DocumentOf(p)) != 0) return false;
  if (takes && !ChangeEntry(p, c)) return false;
  if (p.cash && d4flush(p.cash) != 0) return false;
  if ((p.entryMarked || c.finishingEntry) && !WriteEntryStamp(p, c.finishingEntry)) return false;
  return !(p.marked || c.finishing) || WriteStamp(p);
}

// The operator learns whose paid amount was left behind.
void ReportNotUpdated(const std::string& number) {
  static const std::string format = Utf8ToMazText("Nie zaktualizowano zapłaty dokumentu %s.");
  TellAfterLocks(PrintfQStr(format.c_str(), number.c_str()));
}

// What the operator saw due on the reached document weighed against what
// is due now, with what the change pays; 0 to write, or PAYMENT_NOT_DUE.
int WeighSeenDue(const HeldPayment& p, const PaymentChange& c) {
  const DueSeen* seen = c.entered ? c.entered->seen : c.seen;
  bool sales = IsSales(p.s.type);
  if (!seen || !p.reached || (!sales && p.s.type != SOURCE_PURCHASES)) return 0;
  DueWeighed d;
  d.type = p.s.type;
  d.year = p.s.year;
  d.record = p.s.record;
  d.deleted = d4deleted(DocumentOf(p));
  d.sales = sales;
  d.number = sales ? opis_numeru_dokumentu() : c.request ? c.request->numer_dokumentu : FldQStr(Cash("DOK"), 1);
  d.paid = p.paidBefore;
  d.settlement = p.settlement > 0;
  d.paying = c.entered ? ROUND(c.entered->amount * FldKurs(Header("KKS")), 2) : ROUND(p.added + c.extra, 2);
  return WeighDue(*seen, d);
}

// The change written whole: 0; 1 written without its document, which was
// not there (the operator told); r4locked when the operator gave up a wait
// (nothing written); PAYMENT_NOT_DUE as the weighing of what the operator
// saw due says (nothing written); -1 with what was written taken back.
int WriteWhole(const PaymentChange& c) {
  // What the write tells waits for its locks to go, and its road's.
  PaymentTellsHeld tells;
  HeldPayment p;
  if (c.entered) p.cash = nullptr;
  int result = Reach(p, c);
  if (result == 0) result = WeighSeenDue(p, c);
  if (result == 0 && !Write(p, c)) {
    bool back = TakeBack(p, c);
    // A mark that could not go stays for the next opening.
    if (p.marked) back ? EndHeaderEntry() : KeepHeaderEntryUnfinished();
    if (p.entryMarked) back ? EndCashPaymentMark() : LeaveCashPaymentMark();
    p.marked = p.entryMarked = false;
    result = -1;
  }
  if (p.marked) EndHeaderEntry();
  if (p.entryMarked) EndCashPaymentMark();
  Release(p);
  if (result != 0) return result;
  // The entry changed stays current; a finish leaves the book where it was.
  bool finish = c.finishing || c.finishingEntry;
  if (p.entry > 0 && !finish) d4go(p.cash, p.entry);
  if (p.vatDateMoved && !finish) TellAfterLocks(EnvFindString(MSG_VAT_DATE_CORRECTED));
  if (!p.unreached) return 0;
  ReportNotUpdated(FldQStr(Cash("DOK"), 1));
  return 1;
}

}  // namespace

int PrzeniesPlatnoscDoZrodla(double amount, const char* text, int flags) {
  Source s = EntrySource();
  if (!IsSales(s.type) && s.type != SOURCE_PURCHASES && s.type != SOURCE_BOOK) return 0;
  PaymentChange c;
  c.text = text;
  c.flags = flags;
  // A deleted entry is out of the sum already: its amount is not taken off twice.
  long current = d4recno(Z5KASA.table);
  c.extra = current > 0 && d4deleted(Z5KASA.table) ? 0 : amount;
  c.cashAlone = true;
  int result = WriteWhole(c);
  return result == 0 || result == r4locked ? result : -1;
}

int SaveCashEntry(long record, const char* text, int flags, const DueSeen* seen) {
  PaymentChange c;
  c.seen = seen;
  c.entry = record > 0 ? EntryChange::kRewrite : EntryChange::kAppendBuffer;
  c.record = record;
  c.text = text;
  c.flags = flags;
  return WriteWhole(c);
}

int DeleteCashEntry(int flags) {
  PaymentChange c;
  c.entry = EntryChange::kDelete;
  c.flags = flags;
  return WriteWhole(c);
}

int FinishMarkedCashPayment() {
  Source s = EntrySource();
  if (s.type != SOURCE_PURCHASES && s.type != SOURCE_BOOK) return -1;
  // The tables of the entry's year are opened here: one open already may be of another.
  TableHandles* lines = LinesTable(s.type);
  if (DocumentTable(s.type)->table || (lines && lines->table)) return -1;
  PaymentChange c;
  c.cashAlone = true;
  c.finishingEntry = true;
  c.flags = OpenFlag(s.type);
  int result = WriteWhole(c);
  return result == 0 || result == 1 ? 0 : -1;
}

int SaveEnteredPayment(const EnteredPayment& payment) {
  PaymentChange c;
  c.entered = &payment;
  return WriteWhole(c);
}

double MarkedPaidAmount(int typ, int rok) {
  HeaderWork work = HeaderWork::ENTRY;
  double paid = f4double(Header("KZA"));
  if (HeaderMarkSlot(SALES_DOCUMENTS, &work) < 0 || work != HeaderWork::PAYMENT) return paid;
  Source s{typ, rok, d4recno(Z5SPRZ.table), ""};
  double cash = Z5KASA.table ? SumaKasyDokumentu(typ, rok, s.record) : 0;
  return MarkedPaid(ReadMarkText(HeaderMarkDetail(SALES_DOCUMENTS)), s, cash, FldKurs(Header("KKS")));
}

int FinishInterruptedPayment(int typ, int rok, bool* takenBack) {
  DbTable* headers = Z5SPRZ.table;
  PaymentMark mark = ReadMarkText(HeaderMarkDetail(SALES_DOCUMENTS));
  PaymentChange c;
  c.finishing = true;
  c.takenBack = takenBack;
  c.document = Source{typ, rok, d4recno(headers), mark.date};
  EnteredPayment entered{typ, rok, c.document.record, 0, {}, nullptr, nullptr, SettlementRequestOfDocument};
  switch (mark.how) {
    case ENTERED: c.entered = &entered; break;
    case RECORDED: c.how = PAYMENT_RECORDED; break;
    case OWN_AMOUNT: c.how = PAYMENT_OWN_AMOUNT; break;
    case IN_FULL: c.how = PAYMENT_IN_FULL; break;
    default: break;
  }
  // The cash book says how far the payment went.
  bool opened = !c.entered && !Z5KASA.table;
  if (opened && OpenZ5KASA(0) != 0) return -1;
  int result = WriteWhole(c);
  if (opened) d4close(Z5KASA.table);
  return result == 0 ? 0 : -1;
}

int ZapiszPlatnoscDokumentu(const PlatnoscKasowa* request, int how, const DueSeen* seen) {
  PaymentChange c;
  c.seen = seen;
  c.entry = EntryChange::kAppendRequest;
  c.request = request;
  c.how = how;
  c.referenceNote = how == PAYMENT_PASS_ON;
  c.flags = TRANSFER_APPEND_NOTE;
  int result = WriteWhole(c);
  return result == 1 ? -1 : result;
}

void ZaplataNieZapisana(int result, const char* number) {
  std::string text = PrintfQStr(Utf8ToMazText("Zapłata dokumentu %s nie została zapisana.").c_str(), number);
  if (result == r4locked)
    MessageWindow(MB_WARNING, text.c_str(), Utf8ToMazText("Inne stanowisko używa danych dokumentu.").c_str());
  else
    Uwaga(text.c_str());
}

char* OpisPlatnosciZrodla() {
  int type = f4int(Cash("TYZ")), year = f4int(Cash("ROK"));
  long record = f4long(Cash("REK"));
  std::string note;
  TableHandles* handles = nullptr;
  int rc = -1;
  if (IsSales(type)) {
    handles = &Z5SPRZ_2;
    rc = OpenZ5SPRZ(year, 0, type == SOURCE_SALES ? SALES_MAIN_SECOND : SALES_AUX_SECOND);
  } else if (type == SOURCE_PURCHASES) {
    handles = &Z5ZAKU;
    rc = Z5ZAKU.table ? -1 : OpenZ5ZAKU(year, 0);
  }
  if (rc == 0) {
    DbTable* table = handles->table;
    if (go_and_lock(table, record) == 0) {
      note = FldQStr(d4field(table, "OZA"), 1);
      d4unlock(table);
    }
    d4close(table);
  }
  return PrintfQStr("%s", note.c_str());
}
