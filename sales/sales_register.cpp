/*
 * Runs one sales register, main or auxiliary, from its definition to the closing of its browse.
 * The entry function builds the definition, allocates the shared context and VAT summary and
 * publishes them in global pointers; Settings then ties the browse to the lines table and to the
 * handlers for keys, saving, modifying and deleting. Leftovers of interrupted work are dealt with
 * before the browse is shown. The globals must be set before the browse runs, and the teardown
 * goes the other way: browse, filters, pointers, memory.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/module_entries.h"
#include "app/option_sets.h"
#include "db/db_index.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/memory.h"
#include "env/messages.h"
#include "env/services.h"
#include "env/session/environment.h"
#include "masterdata/address_clipboard.h"
#include "masterdata/stock_update.h"
#include "sales/currency_view.h"
#include "sales/cut_headers.h"
#include "sales/document_header.h"
#include "sales/document_save.h"
#include "sales/new_document.h"
#include "sales/header_form.h"
#include "sales/interrupted_entry.h"
#include "sales/sales_context.h"
#include "sales/register_filters.h"
#include "sales/sales_register.h"
#include "sales/vat_summary_entry.h"
#include "tables/catalogue.h"
#include "tables/sales_tables.h"
#include "ui/browse.h"
#include "ui/std_windows.h"
#include "ui/window4.h"

namespace {

constexpr int MSG_MAIN_TITLE = 37, MSG_AUX_TITLE = 38;   // "Dokumenty sprzedaży" / "... pomocniczej"
constexpr int TITLE_MAX = 90;
constexpr int PANEL_ROWS = 16, PANEL_ROWS_2024 = 17;
constexpr int LINE_LENGTH = 78;   // characters of a background line
constexpr int16_t RES_PANEL = 178;
constexpr int LINES_TAG = 3;   // STR(REK,7,0)+STR(RECNO(),7,0)

// Static because the browse keeps a pointer to it rather than a copy.
char title[TITLE_MAX + 1];

void HelpLine() {
  add_help_line();
  set_fun_help("F2", Utf8ToMazText("Podgląd").c_str(), 2);
  set_fun_help("F3", "Pozycje", 3);
  podpowiedz_widoku_waluty(VIEW_OWN_CURRENCY, CURRENCY_VIEW_HINT);
  set_fun_help("Ctrl+K", "Kasa", 5);
  set_fun_help("Alt+F1", Utf8ToMazText("Skróty klaw.").c_str(), 6);
  set_fun_help("Ctrl+V", "Data VAT", 7);
  set_fun_help("Ctrl+C", "Kopia", 8);
  set_fun_help("Ctrl+P", Utf8ToMazText("Płatność").c_str(), 9);
  set_fun_help("Ctrl+O", "Odbiorca", 10);
  set_fun_help("F8", "weryfikuj NIP", 11);
  // These hints appear just when their options are switched on, so the help line differs between
  // installations.
  if (salesOptions.procedureMarks == 'T') {
    set_fun_help("Alt+O/F3", "Oznaczenia", 12);
    set_fun_help("Alt+P/F4", "Procedury", 13);
  }
  if (mainOptions.onlineNipCheck == 'T') set_fun_help("Alt+F8", Utf8ToMazText("Sprawdź NIP-y").c_str(), 14);
}

// The auxiliary register moves no stock unless option 58 says it may.
void AuxiliaryStockOptions(int rejestr) {
  if (rejestr != 2 || salesOptions.stockRulesForAuxiliary != 'N') return;
  salesOptions.stockOnEntry = salesOptions.stockOnReceiptInvoices = 'N';
  salesOptions.stockOnImport = salesOptions.stockOnProForma = 'N';
}

// The panel's last row from 2024 names the documents linked to the current
// one: the final invoice of an auxiliary document, the sources of an invoice.
void LinkedDocumentsRow(char* lines) {
  // Before 2024 the panel has 16 rows, so there is no seventeenth to write to.
  if (WorkingYear() < 2024 || !salesContext) return;
  const char* text = salesContext->rejestr == 2 ? "dokument powiązany:                 nr                            z"
                                                 : "dokumenty powiązane:";
  std::string row = Utf8ToMazText(text);
  // The panel is one block of 78-character rows without separators, so the last row starts at 16 *
  // 78 = 1248. The text is converted first, so that its size counts characters of the target code
  // page, and it is cut at 78 to stay inside the row. No terminator is written.
  std::memcpy(lines + (PANEL_ROWS_2024 - 1) * LINE_LENGTH, row.data(), std::min<size_t>(row.size(), LINE_LENGTH));
}

// Needs Z5SPRZ and Z5SPRE open, since it looks up their fields and tag. The texts and columns are
// taken by pointer from the definition, which must therefore outlive the browse.
void Settings(BrowseContext* c, definicja_rejestru_sprzedazy& d, int rejestr) {
  std::snprintf(title, sizeof title, "%s %d", EnvFindString(rejestr == 1 ? MSG_MAIN_TITLE : MSG_AUX_TITLE),
                WorkingYear());
  c->title = title;
  c->print_title = title;
  c->print_columns = d.tabulogram;
  c->record_texts = d.panel;
  c->record_lines_source = []() -> int16_t { return RES_PANEL; };
  // Must agree with LinkedDocumentsRow, which writes to row 17 from 2024 on.
  c->record_height = WorkingYear() >= 2024 ? PANEL_ROWS_2024 : PANEL_ROWS;
  c->record_lines_count = c->record_height;
  c->record_lines_fixup = LinkedDocumentsRow;
  c->key_hook = klawisze_rejestru_sprzedazy;
  c->stamp_field = d4field(Z5SPRZ.table, "INF");
  // The related rows are the document's lines: those whose REK equals the REC of the current
  // header, read through the tag that sorts by REK and then by record number.
  c->rel_table = Z5SPRE.table;
  c->rel_tag = Z5SPRE.tag[LINES_TAG];
  c->rel_key_field = d4field(Z5SPRZ.table, "REC");
  c->rel_link_field = d4field(Z5SPRE.table, "REK");
  c->rel_columns = d.lineColumns;
  c->append_fn = zapisz_dokument;
  c->before_new = przygotuj_nowy_dokument;
  c->before_write = przed_dopisaniem_naglowka;
  c->on_cancel = anuluj_nowy_dokument;
  c->after_append = po_zapisaniu_dokumentu;
  c->modify_hooks[MODIFY_BEFORE] = przygotuj_modyfikacje;
  c->modify_hooks[MODIFY_SAVE] = po_modyfikacji_dokumentu;
  c->modify_hooks[MODIFY_AFTER] = po_modyfikacji_ksiegowanie;
  c->delete_questions = pytania_usuniecia_dokumentu;
  c->before_delete = przed_usunieciem_dokumentu;
  c->after_delete = po_usunieciu_dokumentu;
  c->delete_refused = cofnij_usuniecie_dokumentu;
  c->after_show_edit = etykiety_formularza_naglowka;
}

// The header fields the name/address clipboard copies from and pastes into.
void ClipboardFields() {
  auto f = [](const char* name) { return d4field(Z5SPRZ.table, name); };
  // The values are matched by position, so their order must follow the members of
  // PolaSchowkaAdresu. The last member has no field here.
  pola_schowka_adresu = PolaSchowkaAdresu{f("KNA"), f("NA1"), f("NA2"), f("KOP"), f("MIA"), f("ULI"), f("NIP"),
                                          f("RE3"), f("PLA"), f("OP1"), f("OP2"), f("ODE"), f("KRA"), f("UPU"),
                                          nullptr};
}

}  // namespace

int rejestr_sprzedazy(int rejestr) {
  // Remembers the selected window, which is selected again on both ways out.
  int window = w4select(-1);
  ClipboardFields();
  definicja_rejestru_sprzedazy* definition = nullptr;
  if (buduj_definicje_rejestru(&definition, rejestr) != 0) {
    // Released after a failure too, as the build may have stopped halfway.
    zwolnij_definicje_rejestru(&definition);
    w4select(window);
    return -1;
  }
  definicjaRejestru = definition;
  auto* context = static_cast<kontekst_sprzedazy*>(take_mem(sizeof(kontekst_sprzedazy)));
  auto* summary = static_cast<podsumowanie_vat_dokumentu*>(take_mem(sizeof(podsumowanie_vat_dokumentu)));
  // Stays -1 unless the browse really runs, so a failed allocation at any stage is reported to the
  // caller in the same way.
  int result = -1;
  if (context && summary) {
    podsumowanieVat = summary;
    context->rejestr = rejestr;
    // Exactly 8 characters are copied, as workingDate has no room for a terminator; readers must
    // use its length.
    std::memcpy(context->workingDate, get_cur_das(0), 8);
    salesContext = context;
    BrowseContext* browse = nullptr;
    if (allocate_browse(&browse, Z5SPRZ.table, d4tag_selected(Z5SPRZ.table), definition->columns,
                        definition->menus[0]) == 0) {
      // Comes before the browse starts, so that the stock switches are already settled when
      // documents are entered or imported.
      AuxiliaryStockOptions(rejestr);
      Settings(browse, *definition, rejestr);
      // Done while no document is being entered in this run, so the clean-up cannot mistake the
      // user's own unfinished entry for an abandoned one.
      RemoveInterruptedEntries();
      RemoveLinesOfCutHeaders();
      // What a workstation cut off left in flight with this register's lines
      // settled now, each line given the record that goes with it.
      SettleStockLeftWith(Z5SPRE.table);
      if (WorkingYear() >= 2024)
        definiuj_filtry_rejestru_2024(rejestr);
      else
        definiuj_filtry_rejestru(rejestr);
      browse->filter_fn = FilterFunction;
      // The filter set lives inside the context and the browse holds just its address, so the
      // context is freed after the browse.
      browse->filter_data = reinterpret_cast<intptr_t>(&context->filtry);
      if (alloc_schowek_adresu() == 0) {
        HelpLine();
        result = zrob_browse(browse->record_height, 0, 0);
        remove_help_line();
        free_schowek_adresu();
      }
      free_browse(&browse);
    }
    FreeFilters(&context->filtry);
    // The global pointers are cleared before their memory is freed, so that code testing
    // salesContext for null, such as LinkedDocumentsRow, does not reach a released block.
    salesContext = nullptr;
    podsumowanieVat = nullptr;
  }
  // Reached also when just one of the two allocations succeeded, so the block that was obtained is
  // released here as well.
  free_mem(&summary);
  free_mem(&context);
  definicjaRejestru = nullptr;
  zwolnij_definicje_rejestru(&definition);
  w4select(window);
  return result;
}
