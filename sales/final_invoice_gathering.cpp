#include "sales/final_invoice_gathering.h"

#include <string>
#include <utility>
#include <vector>

#include "app/option_sets.h"
#include "db/db_lock.h"
#include "env/messages.h"
#include "env/temp_strings.h"
#include "sales/document_header.h"
#include "sales/document_totals.h"
#include "sales/final_invoice_lines.h"
#include "sales/final_invoice_mark.h"
#include "sales/final_invoice_picks.h"
#include "sales/final_invoices.h"
#include "sales/interrupted_entry.h"
#include "sales/numbering.h"
#include "sales/payments.h"
#include "sales/register_actions.h"
#include "sales/sales_context.h"
#include "sales/work_copies.h"
#include "tables/exchange_tables.h"
#include "ui/record_stamp.h"

namespace final_invoice {

namespace {

constexpr int FIRST_CASH_PIT_YEAR = 2025;
constexpr int MSG_TOO_LARGE = 20160;   // "Przekroczona maks. wartość %s !"

std::string TooLarge(const char* name) { return PrintfQStr(TextRef(RcQStr(MSG_TOO_LARGE)), Sys(name).c_str()); }

// Links the gathered header to the invoice.
int LinkSource(long recZrodla, long recFaktury, int choice) {
  DbTable* h = Z5SPRZ.table;
  DbTable* aux = Z5SPRZ_2.table;
  if (d4go(h, recFaktury) != 0 || d4go(aux, recZrodla) != 0) return -1;
  f4assign_long(F(aux, "REK"), f4long(F(h, "REC")));
  if (From2024()) {
    f4assign_int(F(aux, "KON"), choice);
    FldCopyString(F(aux, "NKZ"), LinkNumber(h, F(aux, "NKZ")).c_str());
    f4assign_n(F(aux, "DAZ"), f4ptr(F(h, "DAW")), 8);
  } else {
    f4assign_int(F(aux, "AKT"), choice == 2 ? 2 : 1);
    if (f4int(F(aux, "TYV")) == CORRECTION) {
      f4assign_int(F(aux, "KON"), 1);
    } else {
      f4assign_int(F(aux, "TYM"), f4int(F(h, "TYV")));
      FldCopyString(F(aux, "NUK"), LinkNumber(h, F(aux, "NUK")).c_str());
      f4assign_n(F(aux, "DAK"), f4ptr(F(h, "DAW")), 8);
    }
  }
  return d4write(aux, recZrodla) == 0 && d4flush(aux) == 0 ? 0 : -1;
}

// Whether the gathered document at `record` has a recipient, looked at
// before the step's locks.
bool HasRecipient(long record) {
  DbTable* aux = Z5SPRZ_2.table;
  return Z5SPRO.table && d4go(aux, record) == 0 && szukaj_odbiorcy(2, f4long(F(aux, "REC"))) == 0;
}

// The recipient of the gathered document, through Z5SOEX, for the invoice.
// One given to the document after it was looked at finds no copy open:
// the step is refused.
int CopyRecipient(long sourceRec, long invoiceRec) {
  if (!Z5SPRO.table || szukaj_odbiorcy(2, sourceRec) != 0) return 0;
  if (!SoexCopy.table) return -1;
  int result = AppendByteCopy(SoexCopy.table, Z5SPRO.table) && d4append(SoexCopy.table) == 0 ? 0 : -1;
  DbTable* recipients = Z5SPRO.table;
  if (result == 0 && AppendByteCopy(recipients, SoexCopy.table)) {
    f4assign_int(F(recipients, "SPR"), 1);
    f4assign_long(F(recipients, "REK"), invoiceRec);
    f4assign_long(F(recipients, "REC"), d4reccount(recipients) + 1);
    if (d4append(recipients) != 0) result = -1;
  } else {
    result = -1;
  }
  return result;
}

int ChoiceOf(int z_zaliczek, int z_zaliczek_do_paragonow) {
  if (!z_zaliczek) return 2;
  return z_zaliczek_do_paragonow ? 3 : 1;
}

// ---- locks of one gathering step

DbTable* const* StepTables() {
  static DbTable* tables[4];
  tables[0] = Z5SPRZ.table;
  tables[1] = Z5SPRE.table;
  tables[2] = Z5SPRZ_2.table;
  tables[3] = Z5SPRE_2.table;
  return tables;
}

void UnlockStep(int locked) {
  DbTable* const* t = StepTables();
  for (int i = locked - 1; i >= 0; i--) d4unlock(t[i]);
}

// Main headers and lines, auxiliary headers and lines, whole; 0, or -1
// with none held.
int LockStep() {
  DbTable* const* t = StepTables();
  for (int i = 0; i < 4; i++) {
    if (set_lock(t[i], -1) != 0) {
      UnlockStep(i);
      return -1;
    }
  }
  return 0;
}

// The invoice's totals from its lines and its paid amount grown by the
// gathered document's; the header written. 0 or -1.
int sumy_faktury_koncowej(GatheringStep& step, long recFaktury) {
  DbTable* h = Z5SPRZ.table;
  DbTable* l = Z5SPRE.table;
  std::vector<long> lines;
  if (InvoiceLines(recFaktury, &lines) != 0) return -1;
  double sums[DOCUMENT_SUMS] = {};
  for (long record : lines) {
    if (d4go(l, record) != 0) return -1;
    sums[SUM_NET] += V(l, "WNE");
    sums[SUM_VAT] += V(l, "WAV");
    sums[SUM_GROSS] += V(l, "WAB");
  }
  if (d4go(h, recFaktury) != 0) return -1;
  for (double& sum : sums) sum = ROUND(sum, 2);
  if (const char* notHeld = za_duza_suma_naglowka(f4int(F(h, "TYV")), sums)) {
    step.Warn(TooLarge(notHeld));
    return -1;
  }
  double gross = sums[SUM_GROSS];
  step.Set(h, "NET", sums[SUM_NET]);
  step.Set(h, "VAT", sums[SUM_VAT]);
  step.Set(h, "BRU", gross);
  double paid = V(h, "KZA") + step.gatheredPaid;
  step.Set(h, "KZA", paid);
  if (step.notHeld) return -1;
  f4assign_char(F(h, "ZAP"), gross > paid ? 'N' : 'T');
  if (ROUND(gross, 2) < ROUND(paid, 2)) step.Warn(Sys("Kwota zapłacona jest większa od wartości brutto!"));
  return d4write(h, recFaktury) == 0 && d4flush(h) == 0 ? 0 : -1;
}

// Creates the final invoice of the run from the auxiliary header `recZrodla`
// (record number) with its lines, as `walk` decided them, and its
// recipient; the invoice is the current main header afterwards. Its record
// number, or -1 (nothing of it is left).
long utworz_fakture_koncowa(GatheringStep& step, long recZrodla, int z_zaliczek, int z_zaliczek_do_paragonow,
                            const Walk& walk) {
  int choice = ChoiceOf(z_zaliczek, z_zaliczek_do_paragonow);
  const kontekst_sprzedazy& c = *salesContext;
  DbTable* h = Z5SPRZ.table;
  DbTable* aux = Z5SPRZ_2.table;
  if (d4go(aux, recZrodla) != 0 || !AppendByteCopy(h, aux)) return -1;
  f4assign_long(F(h, "REC"), d4reccount(h) + 1);
  f4assign_int(F(h, "TYV"), c.kind);
  if (salesOptions.standardNumbering == 'T') {
    f4assign_char(F(h, "RE4"), 'T');
    wpisz_numer_do_naglowka(F(h, "PRE"), F(h, "NRV"), F(h, "POS"), &c.next);
    f4blank(F(h, "OSM"));
  } else {
    f4assign_char(F(h, "RE4"), 'N');
    FldCopyString(F(h, "OSM"), c.freeNumber);
    for (const char* part : {"PRE", "NRV", "POS"}) f4blank(F(h, part));
  }
  NewDates(h, c.kind, {"DAW", "DAS", "DAV"});
  // The gathered document's own links and marks are not the invoice's.
  for (const char* name : {"KRN", "KRV", "KZA", "REK", "NUK", "DAK", "NKZ", "DAZ", "TYM", "KON", "TRK", "LPO", "DZA",
                           "OZA", "NET", "VAT", "BRU"})
    f4blank(F(h, name));
  f4assign_char(F(h, "ZAP"), 'N');
  f4assign_int(F(h, "AKT"), choice);
  bool cashPit = WorkingYear() >= FIRST_CASH_PIT_YEAR && salesOptions.cashPit == 'T' && choice == 2;
  f4assign_char(F(h, "PKA"), cashPit ? 'T' : 'N');
  // From 2024 the kind of the sources (11, 6, 10) does not fit the one
  // digit of KON; AKT holds the choice it follows from.
  if (!From2024()) f4assign_int(F(h, "TYM"), choice == 2 ? 6 : 9);
  f4assign_char(F(h, "SDR"), choice == 3 ? '3' : '1');
  // The invoice is stored with an entry's mark until its first step ends
  // (the whole run's end): a workstation cut off meanwhile leaves it for
  // the next opening to take back. Its own stamp waits for that end.
  set_pass_inf(0, F(h, "INF"));
  InvoiceMark& mark = step.mark;
  mark.stamp.assign(f4ptr(F(h, "INF")), f4len(F(h, "INF")));
  if (BeginHeaderEntry(SALES_DOCUMENTS, F(h, "INF")) != 0) return -1;
  mark.marked = true;
  if (d4append(h) != 0) {
    EndHeaderEntry();
    mark.marked = false;
    return -1;
  }
  long invoice = d4recno(h);
  long invoiceRec = f4long(F(h, "REC"));
  int lines = dopisz_pozycje_do_faktury_koncowej(step, choice, invoice, walk);
  if (lines == 0 && CopyRecipient(f4long(F(aux, "REC")), invoiceRec) != 0) lines = -1;
  if (lines != 0) {
    step.Warn(Sys("Błąd przepisania pozycji."));
    TakeStepBack(step, true, invoice, recZrodla, StepBefore{});
    return -1;
  }
  return d4go(h, invoice) == 0 ? invoice : -1;
}

// The settlement entry of the invoice as its sums stand, held as stored
// into `held` before it is written, so that a step refused after it puts
// it back; 0 (or none needed), else -1.
int SettleStep(long invoice, HeldEntries* held) {
  if (d4go(Z5SPRZ.table, invoice) != 0) return -1;
  PlatnoscKasowa request;
  if (!SettlementRequestOfDocument(&request)) return 0;
  if (HoldDocumentEntries(*held, request.typ_zrodla, request.rok, request.rekord, false, true) != 0) return -1;
  return WriteHeldSettlement(*held, request) == 0 ? 0 : -1;
}

// The operator is to learn that the current gathered document was not
// gathered, and `why`.
void TellNotGathered(GatheringStep& step, const char* why) {
  DbTable* aux = Z5SPRZ_2.table;
  std::string first =
      PrintfQStr(Sys("Dokument %s nie został dodany do faktury.").c_str(), NumberOf(aux, F(aux, "NUK")).c_str());
  std::string second = Sys(why);
  step.Tell([first, second] { MessageWindow(MB_WARNING, first.c_str(), second.c_str()); });
}

// Under the step's locks, before its first write: the gathered document as
// it stands now, still there and free, and the step's walk over its lines
// meeting the very questions the operator answered before the locks. 0
// with `walk` filled; WALK_STOPPED when the questions are no longer those
// (a further step asks them again; the first, whose number holds the
// headers, is refused); else -1, the operator to be told.
int WeighStep(GatheringStep& step, int choice, long recZrodla, long recFaktury, const LineAnswers& asked,
              Walk* walk) {
  DbTable* aux = Z5SPRZ_2.table;
  const bool first = recFaktury == 0;
  if (d4go(aux, recZrodla) != 0) return -1;
  if (d4deleted(aux)) {
    TellNotGathered(step, "Dokument został usunięty na innym stanowisku.");
    return -1;
  }
  if (!Offered(aux, choice)) {
    TellNotGathered(step, "Dokument został dodany do innej faktury na innym stanowisku.");
    return -1;
  }
  int walked = WalkAsAsked(step, choice, recZrodla, recFaktury, asked, walk);
  if (walked == 0 || (walked == WALK_STOPPED && !first)) return walked;
  if (walked == WALK_STOPPED) {
    d4go(aux, recZrodla);
    TellNotGathered(step, "Jego pozycje zostały zmienione na innym stanowisku.");
  } else if (first) {
    step.Warn(Sys("Błąd przepisania pozycji."));
  } else if (walked == WALK_NO_LINES) {
    step.Warn(Sys(" Brak pozycji !"));
  }
  return -1;
}

}  // namespace

long Gather(InvoiceMark& mark, int choice, long recZrodla, long recFaktury, LineAnswers asked) {
  DbTable* h = Z5SPRZ.table;
  DbTable* aux = Z5SPRZ_2.table;
  GatheringStep step{mark};
  Walk walk;
  int result = 0;
  // The first step's recipient goes through the work copy, whose turn is
  // waited for with nothing of the register locked: a run holding it may
  // be waiting for the headers, which the number window leaves locked. The
  // number is weighed again under the step's locks.
  const bool recipient = recFaktury == 0 && HasRecipient(recZrodla);
  if (recipient) d4unlock(h);
  for (;;) {
    const int copy = recipient ? OpenRecipientWorkCopy() : 0;
    if (copy == WORK_COPIES_REFUSED) TellWorkCopiesRefused();
    if (copy != 0) return -1;
    if (LockStep() != 0) {
      CloseWorkCopies();
      return -1;
    }
    result = WeighStep(step, choice, recZrodla, recFaktury, asked, &walk);
    if (result != WALK_STOPPED) break;
    // The lines are no longer as the operator was asked of them: all let
    // go, asked again, weighed again under the locks.
    UnlockStep(4);
    CloseWorkCopies();
    if (AskLineQuestions(choice, recZrodla, recFaktury, &asked) != 0) return -1;
  }
  long invoice = recFaktury;
  StepBefore before;
  if (result == 0) result = d4go(aux, recZrodla) == 0 ? 0 : -1;
  if (result == 0) {
    before.source = db_record_image(aux);
    step.gatheredPaid = V(aux, "KZA");
  }
  if (result == 0 && invoice == 0) {
    long record = d4recno(h);
    if (salesOptions.standardNumbering == 'T' && salesOptions.autoNumbering == 'T') {
      result = nastepny_numer_dokumentu(0);
    } else if (salesOptions.standardNumbering == 'T') {
      const int taken = NumberTaken();
      if (taken > 0) step.Tell(TellNumberTaken);
      result = taken == 0 ? 0 : -1;
    }
    // an empty register stands past its end: nothing to go back to
    if (record > 0 && record <= d4reccount(h)) d4go(h, record);
    invoice = result == 0 ? utworz_fakture_koncowa(step, recZrodla, Advances(choice), choice == 3, walk) : -1;
    result = invoice > 0 ? 0 : -1;
  } else if (result == 0) {
    result = BeginStep(mark, invoice, &before);
    if (result == 0) result = dopisz_pozycje_do_faktury_koncowej(step, choice, invoice, walk);
  }
  // The link goes with the lines: a step refused at any write takes both
  // back, and the invoice's own stamp, its last write, ends the step.
  if (result == 0) result = LinkSource(recZrodla, invoice, choice);
  if (result == 0) result = sumy_faktury_koncowej(step, invoice);
  // Its settlement entry follows the sums within the step: one refused
  // takes the step back.
  if (result == 0) result = SettleStep(invoice, &before.settlement);
  if (result == 0) result = EndStep(mark, invoice);
  // Taken back once it wrote: the first step's invoice made, a further
  // step's invoice as BeginStep found it.
  const bool wrote = invoice > 0 && (recFaktury == 0 || !before.invoice.empty());
  if (result != 0 && wrote) {
    if (!TakeStepBack(step, recFaktury == 0, invoice, recZrodla, before)) result = GATHER_NOT_TAKEN_BACK;
    if (recFaktury == 0) invoice = -1;
  }
  ReleaseDocumentEntries(before.settlement);
  if (step.notHeld) step.Warn(TooLarge(step.notHeld));
  if (result == 0) {
    d4go(aux, recZrodla);
    std::string added = PrintfQStr(Sys("Dodano fakturę nr: %s").c_str(), NumberOf(aux, F(aux, "NUK")).c_str());
    step.Tell([added] { Informacja(added.c_str()); });
  }
  UnlockStep(4);
  CloseWorkCopies();
  step.ShowTells();
  if (invoice > 0) d4go(h, invoice);
  if (result == GATHER_NOT_TAKEN_BACK) return GATHER_NOT_TAKEN_BACK;
  return result == 0 ? invoice : -1;
}

long AskAndGather(InvoiceMark& mark, int choice, long recZrodla, long recFaktury) {
  LineAnswers asked;
  if (AskLineQuestions(choice, recZrodla, recFaktury, &asked) != 0) return -1;
  return Gather(mark, choice, recZrodla, recFaktury, std::move(asked));
}

}  // namespace final_invoice

long GatherDocument(int choice, long recZrodla, long recFaktury) {
  final_invoice::InvoiceMark mark(false);   // the invoice is marked for the step alone
  return final_invoice::AskAndGather(mark, choice, recZrodla, recFaktury);
}
