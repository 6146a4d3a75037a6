// What the files of a sales document header share (sales/new_document.cpp,
// sales/document_save.cpp, sales/document_header.cpp): the current header's
// and line's fields, the running register and its year, and the steps one
// of them takes for another.
#pragma once

#include "app/document_kinds.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/session/environment.h"
#include "env/session/field_text.h"
#include "sales/sales_context.h"
#include "sales/sales_register.h"
#include "tables/sales_tables.h"

namespace header_steps {

constexpr int FIRST_YEAR_2024 = 2024;
constexpr double SPLIT_PAYMENT_LIMIT = 15000;
constexpr int MSG_TOTALS_DIFFER = 20131, MSG_CHECK_LINES = 20165, MSG_START_PRINT = 20051;
constexpr int MSG_FINAL_INVOICE = 23, MSG_HAS_FINAL_INVOICE = 247, MSG_CHANGES_NOT_ADVISED = 32;
constexpr int NKV_TRIANGULAR = 5, NKV_SPLIT_PAYMENT = 13, MARK_POSITIONS = 13, NO_DEFAULT_MARK = 14;

inline DbField* H(const char* name) { return d4field(Z5SPRZ.table, name); }
inline DbField* L(const char* name) { return d4field(Z5SPRE.table, name); }
inline kontekst_sprzedazy& Ctx() { return *salesContext; }
inline definicja_rejestru_sprzedazy& Def() { return *definicjaRejestru; }
inline int Register() { return salesContext->rejestr; }
inline bool From2024() { return WorkingYear() >= FIRST_YEAR_2024; }
inline char Mark(const char* name) { return static_cast<char>(f4char(H(name))); }

inline void SetText(const char* name, const char* utf8) { FldCopyString(H(name), Sys(utf8)); }

// Position (1-based) of a marks field set to the character.
inline void SetPosition(DbField* field, int position, char c) {
  if (position >= 1 && position <= static_cast<int>(f4len(field))) f4assign_ptr(field)[position - 1] = c;
}

inline bool AnyPositionSet(DbField* field, int count) {
  const char* p = f4ptr(field);
  for (int i = 0; i < count && i < static_cast<int>(f4len(field)); i++)
    if (p[i] == 'T') return true;
  return false;
}

inline int WriteCurrentHeader() {
  DbTable* t = Z5SPRZ.table;
  return d4write(t, d4recno(t)) != 0 || d4flush(t) != 0 ? -1 : 0;
}

// The whole table locked; 0, or non-zero when the operator gave up.
inline int LockTable(DbTable* table) { return set_lock(table, -1); }

// The exemption basis entry n of the list without its "n. ".
inline const char* ExemptionBasis(int n) {
  static const char* const kBasis[] = {"art.43 ust.1 ustawy o ptu. ", "art.113 ust.1 ustawy o ptu.",
                                       "art.113 ust.9 ustawy o ptu.", "brak"};
  return n >= 1 && n <= 4 ? kBasis[n - 1] : "";
}

// How a header goes. The operator's deletion asks its questions; the
// others go without any, each with what its work needs.
enum class HeaderRemoval {
  ASKED,
  // A new document taken back (Esc, a failed save, an entry cut off), or a
  // deletion cut off finished: it goes with whatever it has made meanwhile,
  // and the header's lock is held until it is gone.
  TAKING_BACK,
  // The same for a deletion cut off whose operator kept its cash entries.
  TAKING_BACK_KEEPING_CASH,
  // A document moving to the other register: its lines go with their stock
  // and its cash entries stay, only the header and lines here go.
  MOVING
};

// Deletes the current header through the register's delete rules.
int DeleteCurrentHeader(HeaderRemoval how);
// The linked number typed in the form goes into NUK.
void TakeTypedNuk(int kind);
int SourceType();
// A save kept in its form, told.
void TellDocumentNotSavedYet(bool givenUp);

}  // namespace header_steps
