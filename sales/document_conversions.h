// Links between sales documents made from one another: the gathered
// documents of a final or collective invoice (auxiliary register, second
// set) and the pair of a pro forma and the invoice made from it.
#pragma once
#include <string>
#include <vector>

struct DbField;
struct DbTable;

// The number of the current header of `t` as a link field holds it: the
// fixed-width standard number, or the free number cut to the link's width.
std::string LinkNumber(DbTable* t, DbField* link);
// The gathered documents of the invoice `recFaktury` of the main register:
// records of the auxiliary headers' second set.
std::vector<long> GatheredDocuments(long recFaktury);
// The invoice `recFaktury` of the main register goes: its gathered
// documents become free again, written under the locks the caller holds on
// them (its deletion's), else each locked for its write. 0, or -1 when one
// was not written.
int odlacz_dokumenty_zrodlowe(long recFaktury);
// The invoice's number or issue date changed: its gathered documents get them.
void aktualizuj_powiazania_zrodel(long recFaktury);
// After a change (usun 0) or within the deletion (usun 1) of the current
// header, updates or clears its pro forma partner's link, written under the
// lock the caller holds on it (its deletion's), else locked for its write.
// 0 done or nothing to do, 1 the partner is missing (the operator was
// told), -1 a table error.
int synchronizuj_powiazanie_proformy(int usun);
// The record of the current header's pro forma partner: 0 when it has
// none, PARTNER_MISSING when its link names one not found, -1 on an error.
// The header stays current, its buffer as it was.
constexpr long PARTNER_MISSING = -2;
long ProFormaPartner();
// The operator told that the partner is missing.
void TellProFormaPartnerMissing();
