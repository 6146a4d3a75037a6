// The fields of a settlement entry as a settlement request fills them, for
// the writers of the entry within the cash and bookkeeping module.
#pragma once

struct PlatnoscKasowa;

// The current settlement record's document, buyer, amounts and kind from
// the request, and its status: 'R' when the amount paid settles the amount
// due, else 'N'. Only the record buffer changes.
void StoreSettlement(const PlatnoscKasowa& request);
