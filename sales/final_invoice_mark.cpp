#include "sales/final_invoice_mark.h"

#include "db/db_errors.h"
#include "db/db_lock.h"
#include "env/temp_strings.h"
#include "sales/interrupted_entry.h"
#include "sales/work_copies.h"

namespace final_invoice {

namespace {

// The invoice's lines as they stand before a step's first write.
int TakeLinesBefore(long recFaktury, LinesBefore* before) {
  DbTable* l = Z5SPRE.table;
  std::vector<long> lines;
  if (InvoiceLines(recFaktury, &lines) != 0) return -1;
  before->count = d4reccount(l);
  for (long record : lines) {
    if (d4go(l, record) != 0) return -1;
    before->records.emplace_back(record, db_record_image(l));
  }
  return 0;
}

// Takes a step's lines out again: those it appended are deleted, those it
// merged into get their bytes back. The names of those that stayed into
// `stayed`; true when none did.
bool PutLinesBack(const LinesBefore& before, std::vector<std::string>* stayed) {
  DbTable* l = Z5SPRE.table;
  // Named from the line's bytes: a refused move leaves another in the buffer.
  auto stays = [&](const std::string& line) {
    DbField* name = F(l, "NA1");
    stayed->push_back(Trimmed(line.substr(name->offset, f4len(name))));
  };
  for (long record = d4reccount(l); record > before.count; record--) {
    if (d4go(l, record) != 0) {
      stayed->push_back(PrintfQStr("%ld", record));
      continue;
    }
    d4delete(l);
    if (d4write(l, record) != 0) stays(db_record_image(l));
  }
  for (const auto& [record, bytes] : before.records)
    if (db_put_back(l, record, bytes) != 0) stays(bytes);
  return d4flush(l) == 0 && stayed->empty();
}

// A record given back the bytes it had; true when written.
bool PutRecordBack(DbTable* t, long record, const std::string& bytes) {
  return db_put_back(t, record, bytes) == 0 && d4flush(t) == 0;
}

// The operator is to learn that a refused step stayed in part, and which
// of the invoice's lines stayed.
void TellNotTakenBack(GatheringStep& step, long recZrodla, const std::vector<std::string>& stayed) {
  DbTable* aux = Z5SPRZ_2.table;
  std::string number = d4go(aux, recZrodla) == 0 ? NumberOf(aux, F(aux, "NUK")) : "";
  std::string first = PrintfQStr(Sys("Nie cofnięto w całości dodania dokumentu %s.").c_str(), number.c_str());
  std::string names;
  for (const std::string& name : stayed) names += (names.empty() ? "" : ", ") + name;
  std::string lines = names.empty() ? "" : PrintfQStr(Sys("Nie przywrócono pozycji: %s.").c_str(), names.c_str());
  std::string removed = Sys("Faktura zostanie usunięta przy następnym otwarciu rejestru.");
  step.Tell([first, removed, lines] {
    const TextRef texts[] = {first.c_str(), removed.c_str(), lines.c_str(), TextRef()};
    MessageWindowList(MB_WARNING, texts);
  });
}

// The invoice stored with an entry's mark until its end, so that a
// workstation cut off meanwhile leaves it for the next opening of the
// register to take back; its own stamp kept for that end. An invoice that
// bears the mark already keeps it. 0 or -1.
int MarkInvoice(InvoiceMark& mark, long invoice) {
  DbTable* h = Z5SPRZ.table;
  if (d4go(h, invoice) != 0) return -1;
  if (mark.marked) return 0;
  mark.stamp.assign(f4ptr(F(h, "INF")), f4len(F(h, "INF")));
  if (BeginHeaderEntry(SALES_DOCUMENTS, F(h, "INF")) != 0) return -1;
  mark.marked = true;
  return d4write(h, invoice) == 0 && d4flush(h) == 0 ? 0 : -1;
}

}  // namespace

bool TakeStepBack(GatheringStep& step, bool first, long invoice, long recZrodla, const StepBefore& before) {
  InvoiceMark& mark = step.mark;
  DbTable* h = Z5SPRZ.table;
  DbTakeBack scope(h->engine);
  std::vector<std::string> stayed;
  bool back = first ? WithdrawDocument(invoice) == 0 : PutLinesBack(before.lines, &stayed);
  if (PutBackHeldEntries(before.settlement) != 0) back = false;
  if (!first && !PutRecordBack(h, invoice, before.invoice)) back = false;
  if (!before.source.empty() && !PutRecordBack(Z5SPRZ_2.table, recZrodla, before.source)) back = false;
  if (!scope.Refused() && back) {
    // A step of the whole run leaves the invoice marked as it found it.
    if (first || !mark.wholeRun) {
      EndHeaderEntry();
      mark.marked = false;
    }
    return true;
  }
  for (DbTable* t : {h, Z5SPRE.table, Z5SPRZ_2.table}) d4changed(t, 0);
  KeepHeaderEntryUnfinished();
  mark.marked = false;
  TellNotTakenBack(step, recZrodla, stayed);
  return false;
}

int BeginStep(InvoiceMark& mark, long invoice, StepBefore* before) {
  DbTable* h = Z5SPRZ.table;
  if (TakeLinesBefore(invoice, &before->lines) != 0 || d4go(h, invoice) != 0) return -1;
  before->invoice = db_record_image(h);
  return MarkInvoice(mark, invoice);
}

int EndMark(InvoiceMark& mark, long invoice) {
  DbTable* h = Z5SPRZ.table;
  if (d4go(h, invoice) != 0) return -1;
  std::memcpy(f4assign_ptr(F(h, "INF")), mark.stamp.data(), mark.stamp.size());
  if (d4write(h, invoice) != 0 || d4flush(h) != 0) return -1;
  EndHeaderEntry();
  mark.marked = false;
  return 0;
}

int EndStep(InvoiceMark& mark, long invoice) { return mark.wholeRun ? 0 : EndMark(mark, invoice); }

}  // namespace final_invoice
