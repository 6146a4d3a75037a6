// What the files of the final invoices share (sales/final_invoices.cpp and
// the sales/final_invoice_*.cpp beside it): the invoice's entry mark, the
// state of one gathering step, and the reads of headers and lines each of
// them makes. Not for other files.
#pragma once
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/numbers.h"
#include "env/session/field_text.h"
#include "sales/document_conversions.h"
#include "sales/line_fields.h"
#include "tables/catalogue.h"
#include "tables/sales_tables.h"
#include "ui/message_box.h"

namespace final_invoice {

constexpr int FIRST_YEAR_2024 = 2024;
constexpr int CORRECTION = 3;

inline bool From2024() { return WorkingYear() >= FIRST_YEAR_2024; }
inline DbField* F(DbTable* t, const char* name) { return d4field(t, name); }
inline double V(DbTable* t, const char* name) { return f4double(F(t, name)); }
inline std::string Sys(const char* utf8) { return Utf8ToMazText(utf8); }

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

// Whether the choice gathers advance invoices (1, and 3 those to receipts),
// not pro formas (2).
inline bool Advances(int choice) { return choice == 1 || choice == 3; }

// A record appended to `target` as a byte copy of the current one of `source`.
inline bool AppendByteCopy(DbTable* target, DbTable* source) {
  if (d4append_start(target, 0) != 0) return false;
  std::memcpy(d4record(target), d4record(source), d4record_width(source));
  return true;
}

inline std::string Trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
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
inline int InvoiceLines(long recFaktury, std::vector<long>* out) {
  DbTable* h = Z5SPRZ.table;
  if (d4go(h, recFaktury) != 0) return -1;
  return LinesOf(Z5SPRE.table, f4long(F(h, "REC")), SeekSalesLinesByRek, out);
}

// The number a link of `h` names, as the operator reads it.
inline std::string NumberOf(DbTable* h, DbField* link) { return Trimmed(LinkNumber(h, link)); }

}  // namespace final_invoice
