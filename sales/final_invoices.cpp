#include "sales/final_invoices.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/document_text.h"
#include "app/option_sets.h"
#include "db/db_errors.h"
#include "db/db_lock.h"
#include "env/temp_strings.h"
#include "masterdata/stock_update.h"
#include "sales/document_save.h"
#include "sales/final_invoice_gathering.h"
#include "sales/final_invoice_mark.h"
#include "sales/final_invoice_picks.h"
#include "sales/interrupted_entry.h"
#include "sales/numbering.h"
#include "sales/payments.h"
#include "sales/sales_context.h"
#include "tables/cash_tables.h"
#include "ui/browse.h"
#include "ui/end_request.h"

namespace final_invoice {

namespace {

// The number of the current invoice `h` as it prints ("FV/7").
std::string InvoiceNumber(DbTable* h) {
  if (f4char(F(h, "RE4")) == 'N') return Trimmed(std::string(f4ptr(F(h, "OSM")), f4len(F(h, "OSM"))));
  return NrDokumentuFldQStr(F(h, "PRE"), F(h, "NRV"), F(h, "POS"));
}

// The operator learns that the invoice was not written, and whether its
// gathered documents are free again or wait for the next opening.
void TellInvoiceNotWritten(const std::string& number, bool takenBack) {
  std::string first = PrintfQStr(Sys("Faktura %s nie została zapisana.").c_str(), number.c_str());
  MessageWindow(MB_WARNING, first.c_str(),
                Sys(takenBack ? "Dodane do niej dokumenty są znowu wolne."
                              : "Faktura zostanie usunięta przy następnym otwarciu rejestru.")
                    .c_str());
}

// The invoice withdrawn whole, as the next opening of the register removes
// an interrupted entry: its gathered documents free, its stock back, its
// settlement and cash entries gone, the deletion taking its own locks. A
// take-back that cannot finish keeps its mark for that opening. A refusal
// that ended the run was told, and what it left in the buffers (the
// invoice's stamp) is not written; the take-back goes on past it.
void TakeInvoiceBack(InvoiceMark& mark, long invoice) {
  DbTable* h = Z5SPRZ.table;
  // The number as the buffer holds it, should the invoice not be read again.
  std::string number = InvoiceNumber(h);
  bool back = false;
  {
    DbTakeBack scope(h->engine);
    for (DbTable* t : {h, Z5SPRE.table, Z5SPRZ_2.table, Z5KASA.table})
      if (t) d4changed(t, 0);
    if (d4go(h, invoice) == 0) {
      number = InvoiceNumber(h);
      anuluj_nowy_dokument();
      back = d4go(h, invoice) == 0 && d4deleted(h) && !scope.Refused();
    } else {
      KeepHeaderEntryUnfinished();
    }
    mark.marked = false;
  }
  TellInvoiceNotWritten(number, back);
}

// The run's last write, under its header's lock: the invoice's own stamp
// in place of the run's mark. 0; r4locked when the operator gave up the
// lock's wait; else -1.
int StoreEnd(InvoiceMark& mark, long invoice) {
  DbTable* h = Z5SPRZ.table;
  int locked = go_and_lock(h, invoice);
  if (locked != 0) return locked == r4locked ? r4locked : -1;
  int result = EndMark(mark, invoice);
  d4unlock(h);
  return result;
}

// The end of the run, as a conversion ends (sales/document_copies.cpp):
// the invoice's goods out of stock with nothing of the register locked,
// so that the stock's boxes wait for the operator without holding up
// another workstation; then the sum of its advances into the cash book
// and its own stamp, each write under its own locks ("Dopisano do kasy."
// once the cash book's are let go). The invoice bears the run's mark
// throughout, so that a workstation cut off there leaves it for the next
// opening of the register to take back whole. A stop at the stock's
// failure, a refused write or a given-up wait takes the invoice back whole,
// its gathered documents free again, told. 0 or -1.
int FinishFinalInvoice(InvoiceMark& mark, long recFaktury) {
  DbTable* h = Z5SPRZ.table;
  int result = aktualizuj_stan_faktury_koncowej(recFaktury);
  if (result == 0 && d4go(h, recFaktury) != 0) result = -1;
  if (result == 0 && V(h, "KZA") > 0 && salesOptions.paidToCash == 'T')
    result = platnosc_kasowa_dokumentu(1, V(h, "KZA"), 1);
  if (result == 0) result = StoreEnd(mark, recFaktury);
  if (result != 0) TakeInvoiceBack(mark, recFaktury);
  d4go(h, recFaktury);
  return result == 0 ? 0 : -1;
}

// The run of " Dodaj " after its first pick, whose line questions `asked`
// answered: the invoice made of the source and of those picked after it,
// then ended. The invoice stays marked from its creation to its end.
void GatherRun(int choice, long source, LineAnswers asked) {
  InvoiceMark mark(true);
  long invoice = Gather(mark, choice, source, 0, std::move(asked));
  d4unlock(Z5SPRZ.table);
  if (invoice < 0) {
    browse_call(0, d4recno(Z5SPRZ.table));
    return;
  }
  std::string nip = PlainNip(F(Z5SPRZ.table, "NIP"));
  for (;;) {
    source = PickSource(choice, nip);
    if (source < 0) break;
    // A step left in part ends the run: the invoice is the next opening's to take back.
    if (AskAndGather(mark, choice, source, invoice) == GATHER_NOT_TAKEN_BACK) {
      browse_call(0, invoice);
      return;
    }
  }
  // An end request at the pick list, whose Esc would end the invoice, gives
  // the run up: the invoice is taken back whole, its gathered documents
  // free again.
  if (EndRequested())
    TakeInvoiceBack(mark, invoice);
  else
    FinishFinalInvoice(mark, invoice);
  browse_call(0, invoice);
}


}  // namespace

}  // namespace final_invoice

int aktualizuj_stan_faktury_koncowej(long recFaktury) {
  if (salesOptions.stockOnEntry != 'T' || salesOptions.stockRulesForAuxiliary == 'T') return 0;
  DbTable* l = Z5SPRE.table;
  std::vector<long> lines;
  int result = final_invoice::InvoiceLines(recFaktury, &lines);
  for (long record : lines) {
    if (result != 0) break;
    if (d4go(l, record) != 0) {
      result = -1;
      break;
    }
    if (c4atoi(f4ptr(final_invoice::F(l, "ZRP")), static_cast<int>(f4len(final_invoice::F(l, "ZRP")))) != 1) continue;
    std::string code = FldQStr(final_invoice::F(l, "KOT"), 1);
    std::string name = FldQStr(final_invoice::F(l, "NA1"), 1);
    // The line says it holds its stock in the same step as its goods do:
    // the invoice's take-back, here or at the next opening, gives back
    // exactly what went.
    int written = 0;
    const StockHolder holder{l, "STA", 'T'};
    // -1: the operator stopped at a failure.
    result = aktualizuj_ilosc(code.c_str(), name.c_str(), final_invoice::V(l, "ILO"), 1, &written, &holder);
    if (written == STOCK_LEFT) result = -1;
  }
  zamknij_okno_raportu(1);
  d4go(Z5SPRZ.table, recFaktury);
  return result;
}

int dodaj_fakture_koncowa() {
  if (!salesContext || salesContext->rejestr != 1 || !Z5SPRZ_2.table) return 0;
  int choice = final_invoice::ChooseFinalKind();
  if (choice < 1) return 0;
  long source = final_invoice::PickSource(choice, "");
  if (source < 0) return 0;
  // The first document's line questions come before its number, whose
  // window leaves the headers locked until the invoice is appended.
  final_invoice::LineAnswers asked;
  if (final_invoice::AskLineQuestions(choice, source, 0, &asked) != 0) return 0;
  kontekst_sprzedazy& c = *salesContext;
  c.kind = salesOptions.cashVat == 'T' ? 7 : 1;
  std::memcpy(c.newIssueDate, c.workingDate, 8);
  c.newIssueDate[8] = '\0';
  if (podaj_numer_dokumentu(salesOptions.standardNumbering == 'T', 0, 0) != 0) return 0;
  final_invoice::GatherRun(choice, source, std::move(asked));
  return 0;
}
