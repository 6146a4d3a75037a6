// The options under which a firm's retail receipts and warehouse receipts
// move their goods' stock as their lines are entered, and the sub-warehouse
// a warehouse receipt comes from, set without a test framework so that the
// road tests and the benchmarks seed the same firm; each step gives what
// failed, NULL when it went through. The firm's folder is the current one.
#pragma once
#include <cstring>

#include "app/option_sets.h"
#include "fiscal/printer_params.h"
#include "tables/masterdata_tables.h"
#include "tests/sales/sales_seed.h"

// The receipts' positions taking their goods out of stock as they are
// entered, the receipts numbered PA/n, the receipts' list opened first and
// nothing printed on save; no fiscal printer is set.
inline const char* SeedRetailTakingStock() {
  if (CzytajParametryDETAL() != 0) return "CzytajParametryDETAL";
  parametryDetal.updateStock = 'T';
  parametryDetal.printAfterSave = 'N';
  parametryDetal.entryStart = 2;
  std::strcpy(parametryDetal.receiptIdent, "PA");
  return ZapiszParametryDETAL() == 0 ? nullptr : "ZapiszParametryDETAL";
}

// The warehouse's receipts numbered by themselves and putting their goods
// in stock as their lines are entered (its files made by a first entry into
// its register), and the sub-warehouse PODMAG among the contractors, whose
// table is left open.
inline const char* SeedWarehouseTakingStock() {
  if (LoadMagazynOptions() != 0) return "LoadMagazynOptions";
  warehouseOptions.stockOnEntry = 'T';
  warehouseOptions.autoNumbering = 'T';
  if (SaveMagazynOptions() != 0) return "SaveMagazynOptions";
  if (OpenZ5KHNT(0) != 0) return "OpenZ5KHNT";
  return AppendFields(Z5KHNT.table, {{"KOD", "PODMAG"}, {"NA1", "Podmagazyn Północ"}, {"MIA", "Gdańsk"},
                                     {"TYP", "4"}, {"STA", "A"}});
}
