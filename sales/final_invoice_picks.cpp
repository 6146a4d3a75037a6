/*
 * Lets the operator choose the kind of a final invoice and then a document for it to gather. The
 * choice 1..3 selects both the list's title and the test a header must pass. The list calls its
 * filter without the choice or the NIP, so both are left in `pick` before it opens.
 */
#include "sales/final_invoice_picks.h"

#include "db/db_index.h"
#include "db/db_scan.h"
#include "ui/coded_field.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/window4.h"

namespace final_invoice {

namespace {

constexpr int TAG_ISSUE_DATE = 1;     // DTOS(DAW)+...
constexpr int TAG_KIND_NUMBER = 5;    // STR(TYV,2,0)+UPPER(PRE)+UPPER(POS)+STR(NRV,5,0)

struct Pick {
  int choice;
  std::string nip;   // of the invoice, digits and letters only; empty on the first pick
} pick;

}  // namespace

std::string PlainNip(DbField* field) {
  std::string out;
  // Only spaces, hyphens and dots go: "pl 12-3.4" becomes "PL1234". A blank field gives "", which
  // PickFilter takes as no restriction.
  for (char c : std::string(f4ptr(field), f4len(field)))
    if (c != ' ' && c != '-' && c != '.') out += static_cast<char>(EnvToUpper(static_cast<unsigned char>(c)));
  return out;
}

bool Offered(DbTable* t, int choice) {
  int kind = f4int(F(t, "TYV")), tym = f4int(F(t, "TYM")), kon = f4int(F(t, "KON"));
  bool receipts = f4char(F(t, "SDR")) == '3';
  if (From2024()) {
    switch (choice) {
      // A correction follows the kind held in its TYM: 11 puts it under choice 1, 10 under choice
      // 3.
      case 1: return kon == 0 && (kind == 11 || (kind == CORRECTION && tym == 11));
      case 2: return kon == 0 && kind == 6;
      default: return kon == 0 && (kind == 10 || (kind == CORRECTION && tym == 10));
    }
  }
  switch (choice) {
    // Here both sorts of advance are kind 9, told apart by SDR alone; choice 3 offers no
    // corrections.
    case 1: return !receipts && ((kind == 9 && tym == 0) || (kind == CORRECTION && kon == 0));
    case 2: return kind == 6 && tym == 0;
    default: return receipts && kind == 9 && tym == 0;
  }
}

namespace {

int PickFilter(intptr_t) {
  DbTable* t = Z5SPRZ_2.table;
  if (!Offered(t, pick.choice)) return X4_REJECT;
  if (!pick.nip.empty() && PlainNip(F(t, "NIP")) != pick.nip) return X4_REJECT;
  return X4_ACCEPT;
}

}  // namespace

long PickSource(int choice, const std::string& nip) {
  static const char* const kTitles[] = {"", "FAKTURY ZALICZKOWE", "FAKTURY PRO FORMA",
                                        "FAKTURY ZALICZKOWE do paragonów"};
  DbTable* aux = Z5SPRZ_2.table;
  // The definitions take the addresses of these elements, so the array is static like `list`; both
  // are filled anew at each call.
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
  // Any key but Enter gives -1, which ends the picking in GatherRun.
  return key == KEY_ENTER ? d4recno(aux) : -1;
}

int ChooseFinalKind() {
  static const std::string texts[] = {Sys("1. KOŃCOWA do zaliczkowych"), Sys("2. ZBIORCZA do pro forma"),
                                      Sys("3. KOŃCOWA zaliczkowe do paragonów")};
  // These point into `texts`, which must therefore be static too.
  static const char* const items[] = {texts[2].c_str(), texts[0].c_str(), texts[1].c_str(), texts[2].c_str(),
                                      nullptr};
  int row = 2, col = 22;
  int previous = w4select(-1);
  // With a window starting at row 3, column 5, the menu goes to row 5, column 27.
  row += w4start_row();
  col += w4start_col();
  w4select(previous);
  return get_menu_function(" WYBIERZ ", items, 1, row, col);
}

}  // namespace final_invoice
