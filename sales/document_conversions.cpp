/*
 * Reads and rewrites the fields by which sales headers point at one another. Gathered documents
 * sit in the second set, Z5SPRZ_2, and carry their invoice's record number in REK; a pro forma and
 * its invoice share Z5SPRZ and find each other by a number key built from TYM and NUK. Changes to
 * gathered documents go through ChangeGathered, which lists the records first and then writes them
 * one by one. The working year decides which fields hold a gathered document's link: NKZ and DAZ
 * from 2024, NUK and DAK before. Number and issue date come from the current header, so the caller
 * must have it positioned.
 */
#include "sales/document_conversions.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/document_text.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/session/field_text.h"
#include "tables/catalogue.h"
#include "tables/sales_tables.h"
#include "ui/message_box.h"

namespace {

constexpr int FIRST_YEAR_2024 = 2024;
constexpr int TAG_REK = 3;
constexpr int TAG_KIND_NUMBER = 5;   // STR(TYV,2,0)+UPPER(PRE)+UPPER(POS)+STR(NRV,5,0)
constexpr int TAG_KIND_FREE = 7;     // STR(TYV,2,0)+UPPER(OSM)
constexpr int FREE_KEY = 20;

bool From2024() { return WorkingYear() >= FIRST_YEAR_2024; }

DbField* F(DbTable* t, const char* name) { return d4field(t, name); }

// Record numbers of the gathered documents of an invoice, collected before
// any is changed: clearing REK moves a record within the tag being walked.
std::vector<long> GatheredDocuments(DbTable* aux, long recFaktury) {
  std::vector<long> records;
  DbTag* tag = d4tag_selected(aux);
  d4tag_select(aux, Z5SPRZ_2.tag[TAG_REK]);
  // Equal REK values stand together in this tag, so the walk ends at the first other value. A seek
  // without an exact match returns nonzero and leaves the list empty.
  for (int rc = d4seek_double(aux, static_cast<double>(recFaktury));
       rc == 0 && !d4eof(aux) && f4long(F(aux, "REK")) == recFaktury; rc = d4skip(aux, 1))
    records.push_back(d4recno(aux));
  d4tag_select(aux, tag);
  return records;
}

// Each gathered document changed and written: under the caller's locks
// when it holds them (a deletion), else locked for its write alone. 0, or
// -1 when one was not written.
template <class Change>
int ChangeGathered(long recFaktury, Change change) {
  DbTable* aux = Z5SPRZ_2.table;
  if (!aux) return 0;
  int result = 0;
  for (long record : GatheredDocuments(aux, recFaktury)) {
    // A lock already held must outlive this write, so that path uses plain d4go and d4write; the
    // other takes and releases its own.
    bool held = d4lock_test(aux, record);
    if (held ? d4go(aux, record) != 0 : go_and_lock(aux, record) != 0) {
      // One failed record does not stop the rest, but the -1 stays as the result.
      result = -1;
      continue;
    }
    change(aux);
    if ((held ? d4write(aux, record) : write_and_unlock(aux)) != 0) result = -1;
  }
  return d4flush(aux) == 0 ? result : -1;
}

// The partner's key in its tag, from the current header's TYM and NUK.
std::string PartnerKey(DbTable* h, int* tagIndex) {
  char kind[8];
  // TYM holds the partner's TYV, padded as STR(TYV,2,0) does it: 6 becomes a blank and "6".
  std::snprintf(kind, sizeof kind, "%2d", f4int(F(h, "TYM")));
  std::string nuk(f4ptr(F(h, "NUK")), f4len(F(h, "NUK")));
  if (f4char(F(h, "RE4")) == 'N') {
    *tagIndex = TAG_KIND_FREE;
    return kind + UpperAscii(nuk.substr(0, FREE_KEY));
  }
  *tagIndex = TAG_KIND_NUMBER;
  int pre = f4len(F(h, "PRE")), nrv = f4len(F(h, "NRV")), pos = f4len(F(h, "POS"));
  // NUK holds PRE, NRV and POS with one character between them, while the tag wants PRE, POS, NRV.
  // With widths 3, 5 and 3, NRV starts at 4 and POS at 10. Padding to the full 13 keeps substr
  // from throwing on a short field.
  nuk.resize(pre + 1 + nrv + 1 + pos, ' ');
  return kind + UpperAscii(nuk.substr(0, pre)) + UpperAscii(nuk.substr(pre + 1 + nrv + 1, pos)) +
         nuk.substr(pre + 1, nrv);
}

bool HasPartner(int kind, int tym) {
  // Kind 2 pairs as kind 1 does, with TYM 6. Kind 7 takes any TYM because the caller has already
  // turned away 0.
  if (kind == 2) kind = 1;
  switch (kind) {
    case 1: case 9: return tym == 6;
    case 6: return tym == 1 || tym == 2 || tym == 9;
    case 7: return true;
    default: return false;
  }
}

}  // namespace

std::vector<long> GatheredDocuments(long recFaktury) {
  return Z5SPRZ_2.table ? GatheredDocuments(Z5SPRZ_2.table, recFaktury) : std::vector<long>{};
}

long ProFormaPartner() {
  DbTable* h = Z5SPRZ.table;
  int tym = f4int(F(h, "TYM"));
  if (f4int(F(h, "AKT")) != 0 || tym == 0 || !HasPartner(f4int(F(h, "TYV")), tym)) return 0;
  long record = d4recno(h);
  DbTag* tag = d4tag_selected(h);
  // The seek loads another record into the same buffer, so edits not yet written are kept here and
  // copied back at the end.
  std::string buffer(d4record(h), d4record_width(h));
  int tagIndex = 0;
  std::string key = PartnerKey(h, &tagIndex);
  d4tag_select(h, Z5SPRZ.tag[tagIndex]);
  int rc = d4seek_n(h, key.data(), static_cast<int>(key.size()));
  long partner = rc < 0 ? -1 : rc != 0 ? PARTNER_MISSING : d4recno(h);
  d4tag_select(h, tag);
  if (d4go(h, record) != 0) return -1;
  std::memcpy(d4record(h), buffer.data(), buffer.size());
  return partner;
}

void TellProFormaPartnerMissing() {
  int kind = f4int(F(Z5SPRZ.table, "TYV"));
  Uwaga(Utf8ToMazText(kind == 6 || kind == 7 ? "Brak dokum.VAT" : "Brak dokum.PRO FORMA").c_str());
}

std::string LinkNumber(DbTable* t, DbField* link) {
  std::string number = f4char(F(t, "RE4")) == 'N' ? std::string(f4ptr(F(t, "OSM")), f4len(F(t, "OSM")))
                                                  : std::string(NrDokumentuStalyQStr(F(t, "PRE"), F(t, "NRV"), F(t, "POS")));
  return number.substr(0, f4len(link));
}

int odlacz_dokumenty_zrodlowe(long recFaktury) {
  bool from2024 = From2024();
  return ChangeGathered(recFaktury, [from2024](DbTable* t) {
    // Before 2024 a document of kind 3 keeps its REK and AKT, and so stays listed under the
    // invoice.
    if (!from2024 && f4int(F(t, "TYV")) == 3) {
      f4assign_int(F(t, "KON"), 0);
      return;
    }
    f4assign_long(F(t, "REK"), 0);
    f4assign_int(F(t, "AKT"), 0);
    if (from2024) {
      f4assign_int(F(t, "KON"), 0);
      f4blank(F(t, "NKZ"));
      f4blank(F(t, "DAZ"));
    } else {
      f4assign_int(F(t, "TYM"), 0);
      f4blank(F(t, "NUK"));
      f4blank(F(t, "DAK"));
    }
  });
}

void aktualizuj_powiazania_zrodel(long recFaktury) {
  DbTable* h = Z5SPRZ.table;
  DbField* number = F(h, From2024() ? "NKZ" : "NUK");
  std::string text = LinkNumber(h, number);
  std::string date(f4ptr(F(h, "DAW")), f4len(F(h, "DAW")));
  bool from2024 = From2024();
  ChangeGathered(recFaktury, [&](DbTable* t) {
    f4assign_n(F(t, from2024 ? "NKZ" : "NUK"), text.data(), static_cast<unsigned>(text.size()));
    f4assign_n(F(t, from2024 ? "DAZ" : "DAK"), date.data(), static_cast<unsigned>(date.size()));
  });
}

int synchronizuj_powiazanie_proformy(int usun) {
  DbTable* h = Z5SPRZ.table;
  long partner = ProFormaPartner();
  if (partner == PARTNER_MISSING) {
    TellProFormaPartnerMissing();
    return 1;
  }
  if (partner <= 0) return partner < 0 ? -1 : 0;
  long record = d4recno(h);
  // The partner is a record of this same table: loading it replaces the header's buffer, so number
  // and date are taken out beforehand.
  std::string buffer(d4record(h), d4record_width(h));
  std::string number = LinkNumber(h, F(h, "NUK"));
  std::string date(f4ptr(F(h, "DAW")), f4len(F(h, "DAW")));
  // A deletion holds the partner locked with its header: its locks stay.
  bool held = d4lock_test(h, partner);
  int result = 0;
  if (held ? d4go(h, partner) != 0 : go_and_lock(h, partner) != 0) {
    result = -1;
  } else {
    // With TYM 0 the partner no longer counts as paired in ProFormaPartner. An update leaves TYM
    // alone and renews only number and date.
    if (usun) {
      f4assign_int(F(h, "TYM"), 0);
      f4blank(F(h, "NUK"));
      f4blank(F(h, "DAK"));
    } else {
      f4assign_n(F(h, "NUK"), number.data(), static_cast<unsigned>(number.size()));
      f4assign_n(F(h, "DAK"), date.data(), static_cast<unsigned>(date.size()));
    }
    if ((held ? (d4write(h, partner) == 0 && d4flush(h) == 0 ? 0 : -1) : write_and_unlock(h)) != 0) result = -1;
  }
  // Reached after a failed write too, so the caller gets its header back along with the -1.
  if (d4go(h, record) != 0) return -1;
  std::memcpy(d4record(h), buffer.data(), buffer.size());
  return result;
}
