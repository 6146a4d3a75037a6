#include "sales/final_invoices.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/document_text.h"
#include "app/option_sets.h"
#include "db/db_errors.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/db_scan.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/messages.h"
#include "env/numbers.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "masterdata/stock_update.h"
#include "sales/document_conversions.h"
#include "sales/document_header.h"
#include "sales/document_save.h"
#include "sales/document_totals.h"
#include "sales/interrupted_entry.h"
#include "sales/line_fields.h"
#include "sales/numbering.h"
#include "sales/payments.h"
#include "sales/register_actions.h"
#include "sales/sales_context.h"
#include "sales/sales_register.h"
#include "sales/work_copies.h"
#include "tables/cash_tables.h"
#include "tables/catalogue.h"
#include "tables/exchange_tables.h"
#include "tables/sales_tables.h"
#include "ui/browse.h"
#include "ui/coded_field.h"
#include "ui/end_request.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/record_stamp.h"
#include "ui/window4.h"

namespace {

constexpr int FIRST_YEAR_2024 = 2024;
constexpr int FIRST_CASH_PIT_YEAR = 2025;
constexpr int CORRECTION = 3;
constexpr int MSG_TOO_LARGE = 20160;   // "Przekroczona maks. wartość %s !"
constexpr int TAG_ISSUE_DATE = 1;     // DTOS(DAW)+...
constexpr int TAG_KIND_NUMBER = 5;    // STR(TYV,2,0)+UPPER(PRE)+UPPER(POS)+STR(NRV,5,0)

bool From2024() { return WorkingYear() >= FIRST_YEAR_2024; }
DbField* F(DbTable* t, const char* name) { return d4field(t, name); }
double V(DbTable* t, const char* name) { return f4double(F(t, name)); }
std::string Sys(const char* utf8) { return Utf8ToMazText(utf8); }

// The invoice's entry mark: over the whole run of the operator's " Dodaj ",
// from the invoice's creation to the run's end (`wholeRun`), or over each
// gathering step on its own; whether the invoice bears it, and the stamp the
// invoice gets back when it ends.
struct InvoiceMark {
  explicit InvoiceMark(bool wholeRun) : wholeRun(wholeRun) {}
  const bool wholeRun;
  bool marked = false;
  std::string stamp;
};

// One gathering step: the mark it works under, the paid amount of the
// document it gathers, the first value it computed that its field could
// not hold, which refuses it, and its boxes: shown once its locks are let
// go, in turn, so that none waits for the operator while the step holds
// what another workstation's road needs.
struct GatheringStep {
  InvoiceMark& mark;
  double gatheredPaid = 0;
  const char* notHeld = nullptr;
  std::vector<std::function<void()>> tells{};

  void Tell(std::function<void()> box) { tells.push_back(std::move(box)); }
  void Warn(const std::string& text) {
    Tell([text] { Uwaga(text.c_str()); });
  }
  void ShowTells() {
    std::vector<std::function<void()>> shown = std::move(tells);
    tells.clear();
    for (const auto& box : shown) box();
  }

  // A value goes into its field only when the field holds it; else the step
  // notes it.
  void Put(DbTable* t, const char* name, double value) {
    if (FieldHoldsDouble(F(t, name), value))
      f4assign_double(F(t, name), value);
    else if (!notHeld)
      notHeld = nazwa_wartosci_pozycji(name);
  }
  void Set(DbTable* t, const char* name, double value) { Put(t, name, ROUND(value, 2)); }
};

std::string TooLarge(const char* name) { return PrintfQStr(TextRef(RcQStr(MSG_TOO_LARGE)), Sys(name).c_str()); }

bool Advances(int choice) { return choice == 1 || choice == 3; }

bool AppendByteCopy(DbTable* target, DbTable* source) {
  if (d4append_start(target, 0) != 0) return false;
  std::memcpy(d4record(target), d4record(source), d4record_width(source));
  return true;
}

std::string Trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string Upper(DbField* field) {
  std::string s = Trimmed(std::string(f4ptr(field), f4len(field)));
  for (char& c : s) c = static_cast<char>(EnvToUpper(static_cast<unsigned char>(c)));
  return s;
}

// The final invoice's date fields: no VAT date under the cash method.
void NewDates(DbTable* t, int kind, std::initializer_list<const char*> names) {
  for (const char* name : names) f4assign_n(F(t, name), salesContext->newIssueDate, 8);
  if (kind == 7 && salesOptions.cashVat == 'T') f4blank(F(t, "DAV"));
}

static const char* const kCorrectionFields[] = {"ILO", "CNB", "CBB", "RAS", "CNR", "CBR", "WNE", "VAT", "VAS",
                                                 "WAV", "WAB"};

void ClearCorrectionFields(DbTable* l) {
  for (const char* name : {"ILK", "KRN", "KRV"}) f4blank(F(l, name));
  for (const char* plain : kCorrectionFields) f4blank(F(l, (std::string("K") + plain).c_str()));
}

double K(DbTable* t, const char* plain) { return V(t, (std::string("K") + plain).c_str()); }

// What a new invoice line takes from the invoice `invoice`, before its append.
void NewLineOfInvoice(DbTable* l, DbTable* invoice) {
  int kind = f4int(F(invoice, "TYV"));
  f4assign_long(F(l, "REK"), f4long(F(invoice, "REC")));
  f4assign_long(F(l, "REC"), d4reccount(l) + 1);
  f4assign_int(F(l, "TYV"), kind);
  NewDates(l, kind, {"DAW", "DAV"});
  for (const char* part : {"PRE", "NRV", "POS"}) f4assign_n(F(l, part), f4ptr(F(invoice, part)), f4len(F(l, part)));
  if (f4char(F(invoice, "RE4")) == 'N') f4assign_n(F(l, "RE1"), f4ptr(F(invoice, "OSM")), f4len(F(l, "RE1")));
  f4assign_int(F(l, "RFK"), f4int(F(invoice, "AKT")));
}

// What a new invoice line, a byte copy of the current source line, takes
// from it: whatever the invoice, so that the line questions are played on it
// before the invoice is made.
void NewLineOfSource(GatheringStep& step, DbTable* l, DbTable* source, int choice) {
  f4assign_char(F(l, "ODC"), Advances(choice) ? 'Z' : 'P');
  // The stock of the invoice's lines is taken once the gathering ends.
  f4assign_char(F(l, "STA"), 'N');
  if (!Advances(choice)) return;
  if (f4int(F(source, "TYV")) == CORRECTION) {
    ClearCorrectionFields(l);
    double quantity = K(source, "ILO") - V(source, "ILO");
    step.Put(l, "ILO", quantity == 0 ? 1 : quantity);
    for (const char* name : {"CNB", "CBB", "RAS", "CNR", "CBR"}) step.Put(l, name, K(source, name));
    step.Set(l, "WNE", std::max(0.0, K(source, "WNE") - V(source, "WNE")));
    step.Put(l, "VAT", K(source, "VAT"));
    step.Put(l, "VAS", K(source, "VAS"));
    step.Set(l, "WAV", std::max(0.0, K(source, "WAV") - V(source, "WAV")));
    step.Set(l, "WAB", K(source, "WAB") - V(source, "WAB"));
    return;
  }
  double r = V(source, "VAS") / 100, g = V(source, "WAB");
  step.Set(l, "WAV", std::max(0.0, ROUND(g * r / (1 + r), 2) - V(source, "WAV")));
  step.Set(l, "WNE", std::max(0.0, ROUND(g / (1 + r), 2) - V(source, "WNE")));
}

// Whether merging the current source line asks "Czy zwiększyć ilość?":
// an advance's own line, not a correction's.
bool AsksMore(DbTable* source, int choice) { return Advances(choice) && f4int(F(source, "TYV")) != CORRECTION; }

// The current source line merged into the current invoice line; `more`
// the answer to "Czy zwiększyć ilość?" where it is asked (no: the values
// alone are merged).
void MergeLine(GatheringStep& step, DbTable* l, DbTable* source, int choice, bool more) {
  double q = V(l, "ILO"), s = V(source, "ILO"), c = V(l, "CBR");
  if (!Advances(choice)) {
    step.Put(l, "ILO", q + s);
    for (const char* name : {"WAV", "WNE", "WAB"}) step.Set(l, name, V(l, name) + V(source, name));
    return;
  }
  if (!AsksMore(source, choice)) {
    ClearCorrectionFields(l);
    for (const char* name : {"ILO", "CNB", "CBB", "RAS", "CNR", "CBR", "WNE"})
      step.Put(l, name, std::max(0.0, V(l, name) + K(source, name) - V(source, name)));
    step.Put(l, "VAT", K(source, "VAT"));
    step.Put(l, "VAS", K(source, "VAS"));
    step.Set(l, "WAV", std::max(0.0, V(l, "WAV") + K(source, "WAV") - V(source, "WAV")));
    step.Set(l, "WAB", std::max(0.0, V(l, "WAB") + K(source, "WAB") - V(source, "WAB")));
    return;
  }
  if (!more) {
    step.Set(l, "WAV", std::max(0.0, V(l, "WAV") - V(source, "WAV")));
    step.Set(l, "WNE", std::max(0.0, V(l, "WNE") - V(source, "WNE")));
    return;
  }
  double r = V(source, "VAS") / 100;
  step.Put(l, "ILO", q + s);
  step.Set(l, "WAV", std::max(0.0, V(l, "WAV") + s * c * r / (1 + r) - V(source, "WAV")));
  step.Set(l, "WNE", std::max(0.0, V(l, "WNE") + s * c / (1 + r) - V(source, "WNE")));
  step.Set(l, "WAB", ROUND((q + s) * c, 2));
}

bool SameLine(DbTable* a, DbTable* b) {
  bool byCode = !FieldIsEmpty(F(a, "KOT")) || !FieldIsEmpty(F(b, "KOT"));
  bool same = byCode ? Upper(F(a, "KOT")) == Upper(F(b, "KOT"))
                     : Upper(F(a, "NA1")) == Upper(F(b, "NA1")) && f4int(F(a, "VAT")) == f4int(F(b, "VAT"));
  return same && V(a, "RAS") == V(b, "RAS") && (V(a, "CNB") == V(b, "CNB") || V(a, "CBB") == V(b, "CBB"));
}

// Record numbers of a document's lines, in the order of the lines tag.
template <class Seek>
int LinesOf(DbTable* lines, long rec, Seek seek, std::vector<long>* out) {
  int rc = seek(rec);
  if (rc < 0) return -1;
  for (; rc == 0 && !d4eof(lines) && f4long(F(lines, "REK")) == rec; rc = d4skip(lines, 1))
    out->push_back(d4recno(lines));
  return rc < 0 ? -1 : 0;
}

// The final invoice's header made current and the record numbers of its lines.
int InvoiceLines(long recFaktury, std::vector<long>* out) {
  DbTable* h = Z5SPRZ.table;
  if (d4go(h, recFaktury) != 0) return -1;
  return LinesOf(Z5SPRE.table, f4long(F(h, "REC")), SeekSalesLinesByRek, out);
}

std::string NumberOf(DbTable* h, DbField* link) { return Trimmed(LinkNumber(h, link)); }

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

// The recipient of the gathered document, through Z5SOEX, for the invoice.
int CopyRecipient(long sourceRec, long invoiceRec) {
  if (!Z5SPRO.table || szukaj_odbiorcy(2, sourceRec) != 0) return 0;
  if (OpenRecipientWorkCopy() != 0) return -1;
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
  d4close(SoexCopy.table);
  return result;
}

int ChoiceOf(int z_zaliczek, int z_zaliczek_do_paragonow) {
  if (!z_zaliczek) return 2;
  return z_zaliczek_do_paragonow ? 3 : 1;
}

// The invoice's lines as a gathering step found them: the lines table's
// record count and the bytes of each of the invoice's lines.
struct LinesBefore {
  long count = 0;
  std::vector<std::pair<long, std::string>> records;
};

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

// What a gathering step found, to be put back when it is refused: the
// invoice's lines and header (none for the step that creates the invoice),
// the gathered document's header and the invoice's settlement entry, held
// from before its write to the step's end.
struct StepBefore {
  LinesBefore lines;
  std::string invoice;
  std::string source;
  HeldEntries settlement;
};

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

// Takes a refused step back: the gathered document's link and the invoice
// as the step found it (the first step's invoice withdrawn whole), its
// entry's mark with it; true when all went back. Otherwise the invoice
// keeps the mark for the next opening of the register to take it back,
// and the operator is to be told.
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

// The invoice stored with an entry's mark until its end, so that a
// workstation cut off meanwhile leaves it for the next opening of the
// register to take back; its own stamp kept for that end. An invoice that
// bears the mark already keeps it. 0 or -1.
int MarkInvoice(InvoiceMark& mark, long invoice) {
  DbTable* h = Z5SPRZ.table;
  if (d4go(h, invoice) != 0) return -1;
  if (mark.marked) return 0;
  mark.stamp.assign(f4ptr(F(h, "INF")), f4len(F(h, "INF")));
  if (BeginHeaderEntry(F(h, "INF")) != 0) return -1;
  mark.marked = true;
  return d4write(h, invoice) == 0 && d4flush(h) == 0 ? 0 : -1;
}

// Before a further step's first write: the invoice's lines and header as
// they are; then the invoice is marked until the step ends. 0 or -1.
int BeginStep(InvoiceMark& mark, long invoice, StepBefore* before) {
  DbTable* h = Z5SPRZ.table;
  if (TakeLinesBefore(invoice, &before->lines) != 0 || d4go(h, invoice) != 0) return -1;
  before->invoice = db_record_image(h);
  return MarkInvoice(mark, invoice);
}

// The mark's end, the invoice's last write: its own stamp in place of the mark. 0 or -1.
int EndMark(InvoiceMark& mark, long invoice) {
  DbTable* h = Z5SPRZ.table;
  if (d4go(h, invoice) != 0) return -1;
  std::memcpy(f4assign_ptr(F(h, "INF")), mark.stamp.data(), mark.stamp.size());
  if (d4write(h, invoice) != 0 || d4flush(h) != 0) return -1;
  EndHeaderEntry();
  mark.marked = false;
  return 0;
}

// A step's end; in the whole run the invoice stays marked until the run's end.
int EndStep(InvoiceMark& mark, long invoice) { return mark.wholeRun ? 0 : EndMark(mark, invoice); }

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

// ---- the pick lists

struct Pick {
  int choice;
  std::string nip;   // of the invoice, digits and letters only; empty on the first pick
} pick;

std::string PlainNip(DbField* field) {
  std::string out;
  for (char c : std::string(f4ptr(field), f4len(field)))
    if (c != ' ' && c != '-' && c != '.') out += static_cast<char>(EnvToUpper(static_cast<unsigned char>(c)));
  return out;
}

bool Offered(DbTable* t, int choice) {
  int kind = f4int(F(t, "TYV")), tym = f4int(F(t, "TYM")), kon = f4int(F(t, "KON"));
  bool receipts = f4char(F(t, "SDR")) == '3';
  if (From2024()) {
    switch (choice) {
      case 1: return kon == 0 && (kind == 11 || (kind == CORRECTION && tym == 11));
      case 2: return kon == 0 && kind == 6;
      default: return kon == 0 && (kind == 10 || (kind == CORRECTION && tym == 10));
    }
  }
  switch (choice) {
    case 1: return !receipts && ((kind == 9 && tym == 0) || (kind == CORRECTION && kon == 0));
    case 2: return kind == 6 && tym == 0;
    default: return receipts && kind == 9 && tym == 0;
  }
}

int PickFilter(intptr_t) {
  DbTable* t = Z5SPRZ_2.table;
  if (!Offered(t, pick.choice)) return X4_REJECT;
  if (!pick.nip.empty() && PlainNip(F(t, "NIP")) != pick.nip) return X4_REJECT;
  return X4_ACCEPT;
}

// The auxiliary header picked, or -1 on Esc.
long PickSource(int choice, const std::string& nip) {
  static const char* const kTitles[] = {"", "FAKTURY ZALICZKOWE", "FAKTURY PRO FORMA",
                                        "FAKTURY ZALICZKOWE do paragonów"};
  DbTable* aux = Z5SPRZ_2.table;
  static DbField* columns[6];
  const char* names[] = {"DAW", "PRE", "NRV", "POS", "OSM", "NA1"};
  for (int i = 0; i < 6; i++) columns[i] = F(aux, names[i]);
  static PoleKodowane list[7];
  ResetPoleKodowaneDefinition(list, sizeof list);
  DefinePoleKodowane(0, "data", &columns[0], &Z5SPRZ_2.tag[TAG_ISSUE_DATE], 1, -1);
  DefinePoleKodowane(0, "pref", &columns[1], nullptr, 0, -1);
  DefinePoleKodowane(0, "numer", &columns[2], nullptr, 0, -1);
  DefinePoleKodowane(0, "postfix", &columns[3], nullptr, 0, -1);
  DefinePoleKodowane(0, "nr niestand.", &columns[4], nullptr, 0, 20);
  DefinePoleKodowane(0, "nazwa", &columns[5], nullptr, 0, 22);
  pick.choice = choice;
  pick.nip = nip;
  d4tag_select(aux, Z5SPRZ_2.tag[TAG_KIND_NUMBER]);
  std::string title = Sys(kTitles[choice]);
  int key = pole_kodowane_fun(nullptr, TextRef(title.c_str()), list, PickFilter, 1, 0, aux);
  return key == KEY_ENTER ? d4recno(aux) : -1;
}

int ChooseFinalKind() {
  static const std::string texts[] = {Sys("1. KOŃCOWA do zaliczkowych"), Sys("2. ZBIORCZA do pro forma"),
                                      Sys("3. KOŃCOWA zaliczkowe do paragonów")};
  static const char* const items[] = {texts[2].c_str(), texts[0].c_str(), texts[1].c_str(), texts[2].c_str(),
                                      nullptr};
  int row = 2, col = 22;
  int previous = w4select(-1);
  row += w4start_row();
  col += w4start_col();
  w4select(previous);
  return get_menu_function(" WYBIERZ ", items, 1, row, col);
}

// ---- the line questions: asked before a step locks, answered under its locks

// A line question of a step: whether to merge the source's line `source`
// into the similar line `into` of the invoice ("Znaleziono podobną
// pozycję."), or then whether to grow its quantity (`more`); both lines by
// their places in the step's walk.
struct LineQuestion {
  bool more;
  size_t source;
  size_t into;
  bool operator==(const LineQuestion&) const = default;
};

// The questions of a step as the operator was asked them, each with the
// key that answered it.
using LineAnswers = std::vector<std::pair<LineQuestion, int>>;

// What a step does with one line of the source: merges it into the
// invoice's line `into` (its quantity grown or not), or appends it as the
// line `into`, past those the invoice has.
struct LineDecision {
  size_t into;
  bool merge;
  bool more;
};

// A step's walk over the source's lines: their records, the records of
// the invoice's lines before it, and what it does with each source line.
struct Walk {
  std::vector<long> sourceLines;
  std::vector<long> invoiceLines;
  std::vector<LineDecision> decisions;
};

// What answers a question of the walk: its key, or STOP_WALK.
using Answer = std::function<int(const LineQuestion&)>;
constexpr int STOP_WALK = -1;
// The walk's ends beside 0 and -1: the source has no lines; `answer`
// stopped it; a value its field cannot hold (noted in the step).
constexpr int WALK_NO_LINES = 1, WALK_STOPPED = 2, WALK_NOT_HELD = 3;

// The record `image` lent to the buffer of `t`, nothing of it to be written.
DbTable* Lent(DbTable* t, const std::string& image) {
  d4changed(t, 0);
  std::memcpy(d4record(t), image.data(), image.size());
  return t;
}

// One source line, current, played on `lines`: merged into the first
// invoice line like it when the operator says so, else a line of its own.
int WalkLine(GatheringStep& step, int choice, size_t s, const Answer& answer, std::vector<std::string>* lines,
             Walk* walk) {
  DbTable* l = Z5SPRE.table;
  DbTable* source = Z5SPRE_2.table;
  LineDecision d{lines->size(), false, false};
  for (size_t i = 0; i < lines->size() && d.into == lines->size(); i++)
    if (SameLine(Lent(l, (*lines)[i]), source)) d.into = i;
  if (d.into < lines->size()) {
    int key = answer({false, s, d.into});
    if (key == STOP_WALK) return WALK_STOPPED;
    // Esc adds a line of its own.
    d.merge = key != KEY_ESC;
  }
  if (d.merge && AsksMore(source, choice)) {
    int key = answer({true, s, d.into});
    if (key == STOP_WALK) return WALK_STOPPED;
    d.more = key != KEY_ESC;
  }
  if (d.merge) {
    MergeLine(step, Lent(l, (*lines)[d.into]), source, choice, d.more);
  } else {
    d.into = lines->size();
    lines->emplace_back();
    NewLineOfSource(step, Lent(l, db_record_image(source)), source, choice);
  }
  if (step.notHeld) return WALK_NOT_HELD;
  (*lines)[d.into] = db_record_image(l);
  walk->decisions.push_back(d);
  return 0;
}

// The step gathering `recZrodla` into `recFaktury` (0: the invoice it
// makes) played without a write, on the images of the invoice's lines,
// the lines table's buffer lending them its fields: each source line
// merged into the first invoice line like it, or appended, as `answer`
// answers its questions. 0 with `walk` filled, WALK_NO_LINES,
// WALK_STOPPED, WALK_NOT_HELD, or -1 when a line could not be read.
int PlayWalk(GatheringStep& step, int choice, long recZrodla, long recFaktury, const Answer& answer, Walk* walk) {
  DbTable* l = Z5SPRE.table;
  DbTable* aux = Z5SPRZ_2.table;
  DbTable* auxLines = Z5SPRE_2.table;
  *walk = Walk{};
  if (d4go(aux, recZrodla) != 0) return -1;
  if (LinesOf(auxLines, f4long(F(aux, "REC")), SeekSalesLinesByRek2, &walk->sourceLines) != 0) return -1;
  if (walk->sourceLines.empty()) return WALK_NO_LINES;
  if (recFaktury > 0 && InvoiceLines(recFaktury, &walk->invoiceLines) != 0) return -1;
  std::vector<std::string> lines;
  for (long record : walk->invoiceLines) {
    if (d4go(l, record) != 0) return -1;
    lines.push_back(db_record_image(l));
  }
  // The lines table's buffer is given back as it was found.
  const std::string kept = db_record_image(l);
  const int changed = d4changed(l, -1);
  int result = 0;
  for (size_t s = 0; result == 0 && s < walk->sourceLines.size(); s++)
    result = d4go(auxLines, walk->sourceLines[s]) == 0 ? WalkLine(step, choice, s, answer, &lines, walk) : -1;
  d4changed(Lent(l, kept), changed);
  return result;
}

// The line questions of the step gathering `recZrodla` into `recFaktury`
// (0: the invoice it makes), asked with nothing locked; `asked` receives
// them with their answers. 0, or -1 when an end request answered one: the
// step is not taken.
int AskLineQuestions(int choice, long recZrodla, long recFaktury, LineAnswers* asked) {
  asked->clear();
  InvoiceMark none(false);
  GatheringStep played{none};
  Walk walk;
  Answer ask = [asked](const LineQuestion& question) {
    int key = Pytanie(
        Sys(question.more ? "Czy zwiększyć ilość?" : "Znaleziono podobną pozycję. Czy aktualizować ?").c_str());
    // Esc there is the operator's own choice: not the end request's.
    if (EndRequested()) return STOP_WALK;
    asked->emplace_back(question, key);
    return key;
  };
  return PlayWalk(played, choice, recZrodla, recFaktury, ask, &walk) == WALK_STOPPED ? -1 : 0;
}

// Under the step's locks: the walk played again as the tables stand now,
// each question answered as the operator answered it. 0 when it meets the
// very questions `asked` (the answers apply, the walk in `walk`); else as
// PlayWalk, WALK_STOPPED when the questions are no longer those asked.
int WalkAsAsked(GatheringStep& step, int choice, long recZrodla, long recFaktury, const LineAnswers& asked,
                Walk* walk) {
  size_t next = 0;
  Answer answered = [&](const LineQuestion& question) {
    if (next == asked.size() || !(asked[next].first == question)) return STOP_WALK;
    return asked[next++].second;
  };
  int result = PlayWalk(step, choice, recZrodla, recFaktury, answered, walk);
  return result == 0 && next != asked.size() ? WALK_STOPPED : result;
}

// Writes the lines of the invoice `recFaktury` (record number) as the walk
// decided: each source line merged into its invoice line, or appended. 0 or -1.
int dopisz_pozycje_do_faktury_koncowej(GatheringStep& step, int choice, long recFaktury, const Walk& walk) {
  DbTable* h = Z5SPRZ.table;
  DbTable* l = Z5SPRE.table;
  DbTable* auxLines = Z5SPRE_2.table;
  std::vector<long> records = walk.invoiceLines;
  for (size_t s = 0; s < walk.decisions.size(); s++) {
    const LineDecision& d = walk.decisions[s];
    if (d4go(auxLines, walk.sourceLines[s]) != 0) return -1;
    if (d.merge) {
      if (d4go(l, records[d.into]) != 0) return -1;
      MergeLine(step, l, auxLines, choice, d.more);
      set_pass_inf(0, F(l, "INF"));
      if (d4write(l, records[d.into]) != 0) return -1;
      continue;
    }
    if (d4go(h, recFaktury) != 0 || !AppendByteCopy(l, auxLines)) return -1;
    NewLineOfSource(step, l, auxLines, choice);
    NewLineOfInvoice(l, h);
    set_pass_inf(0, F(l, "INF"));
    if (d4append(l) != 0) return -1;
    records.push_back(d4recno(l));
  }
  return d4flush(l) == 0 ? 0 : -1;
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

}  // namespace

int aktualizuj_stan_faktury_koncowej(long recFaktury) {
  if (salesOptions.stockOnEntry != 'T' || salesOptions.stockRulesForAuxiliary == 'T') return 0;
  DbTable* l = Z5SPRE.table;
  std::vector<long> lines;
  int result = InvoiceLines(recFaktury, &lines);
  for (long record : lines) {
    if (result != 0) break;
    if (d4go(l, record) != 0) {
      result = -1;
      break;
    }
    if (c4atoi(f4ptr(F(l, "ZRP")), static_cast<int>(f4len(F(l, "ZRP")))) != 1) continue;
    std::string code = FldQStr(F(l, "KOT"), 1);
    std::string name = FldQStr(F(l, "NA1"), 1);
    // The line says it holds its stock in the same step as its goods do:
    // the invoice's take-back, here or at the next opening, gives back
    // exactly what went.
    int written = 0;
    const StockHolder holder{l, "STA", 'T'};
    // -1: the operator stopped at a failure.
    result = aktualizuj_ilosc(code.c_str(), name.c_str(), V(l, "ILO"), 1, &written, &holder);
    if (written == STOCK_LEFT) result = -1;
  }
  zamknij_okno_raportu(1);
  d4go(Z5SPRZ.table, recFaktury);
  return result;
}

namespace {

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
  if (BeginHeaderEntry(F(h, "INF")) != 0) return -1;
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

// GatherDocument under the invoice's mark `mark`, the step's line
// questions answered as `asked` says. Its boxes come once its locks are let go.
long Gather(InvoiceMark& mark, int choice, long recZrodla, long recFaktury, LineAnswers asked) {
  DbTable* h = Z5SPRZ.table;
  DbTable* aux = Z5SPRZ_2.table;
  GatheringStep step{mark};
  Walk walk;
  int result = 0;
  for (;;) {
    if (LockStep() != 0) return -1;
    result = WeighStep(step, choice, recZrodla, recFaktury, asked, &walk);
    if (result != WALK_STOPPED) break;
    // The lines are no longer as the operator was asked of them: all let
    // go, asked again, weighed again under the locks.
    UnlockStep(4);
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
    if (salesOptions.standardNumbering == 'T' && salesOptions.autoNumbering == 'T')
      result = nastepny_numer_dokumentu(0);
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
  step.ShowTells();
  if (invoice > 0) d4go(h, invoice);
  if (result == GATHER_NOT_TAKEN_BACK) return GATHER_NOT_TAKEN_BACK;
  return result == 0 ? invoice : -1;
}

// A step whose line questions are asked first, with nothing locked.
long AskAndGather(InvoiceMark& mark, int choice, long recZrodla, long recFaktury) {
  LineAnswers asked;
  if (AskLineQuestions(choice, recZrodla, recFaktury, &asked) != 0) return -1;
  return Gather(mark, choice, recZrodla, recFaktury, std::move(asked));
}

}  // namespace

long GatherDocument(int choice, long recZrodla, long recFaktury) {
  InvoiceMark mark(false);   // the invoice is marked for the step alone
  return AskAndGather(mark, choice, recZrodla, recFaktury);
}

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

int dodaj_fakture_koncowa() {
  if (!salesContext || salesContext->rejestr != 1 || !Z5SPRZ_2.table) return 0;
  int choice = ChooseFinalKind();
  if (choice < 1) return 0;
  long source = PickSource(choice, "");
  if (source < 0) return 0;
  // The first document's line questions come before its number, whose
  // window leaves the headers locked until the invoice is appended.
  LineAnswers asked;
  if (AskLineQuestions(choice, source, 0, &asked) != 0) return 0;
  kontekst_sprzedazy& c = *salesContext;
  c.kind = salesOptions.cashVat == 'T' ? 7 : 1;
  std::memcpy(c.newIssueDate, c.workingDate, 8);
  c.newIssueDate[8] = '\0';
  if (podaj_numer_dokumentu(salesOptions.standardNumbering == 'T', 0, 0) != 0) return 0;
  GatherRun(choice, source, std::move(asked));
  return 0;
}
