// The printout of one warehouse receipt or issue: a form page of 33 rows of
// 131 characters with the values laid over it, the lines carried from page
// to page with their running sums.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/document_print.h"
#include "app/document_seeks.h"
#include "app/document_text.h"
#include "app/option_sets.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/form_text.h"
#include "env/messages.h"
#include "env/numbers.h"
#include "env/session/environment.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "masterdata/warehouse_documents.h"
#include "print/char_output.h"
#include "print/patterns.h"
#include "print/printer.h"
#include "tables/firm_tables.h"
#include "tables/masterdata_tables.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/std_windows.h"

namespace {

// Prints a warehouse receipt or issue from two grids of equal size: the fixed form texts and the
// values laid over them. The entry function settles the price kind and the net or gross base,
// opens the printer, locks the header and has one Document print every copy. Document prints the
// head, then the goods lines one by one through a single reused row, and last the foot. It counts
// the rows left on the page and adds up running sums; when room runs out, the sums are printed at
// the bottom and repeated at the top of the next page.
constexpr int COLS = 131, ROWS = 33;
constexpr int16_t RES_ISSUE_FORM = 275, RES_RECEIPT_FORM = 274;
constexpr int MSG_NO_LINES = 191, MSG_NO_GOODS_CODE = 197;
constexpr int MSG_RECEIPT_GROSS = 194, MSG_RECEIPT_NET = 195, MSG_ISSUE_GROSS = 198, MSG_ISSUE_NET = 199;
constexpr int PRINT_FLAGS = 2304;
// Ends are exclusive: the head is rows 0 to 15, and row 16 serves every goods line. Form rows 17
// to 22 are not printed.
constexpr int HEAD_ROWS = 16, LINE_ROW = 16, CARRY_RULE_ROW = 23, SUM_ROW = 24, FOOT_END = 33;
// A later page repeats form rows 11 to 15, the column headings among them, instead of the whole
// head.
constexpr int CONTINUATION_ROW = 11, CONTINUATION_ROWS = 5;
constexpr int FOOT_ROWS = FOOT_END - CARRY_RULE_ROW;   // rows 23 to 32
constexpr int CARRY_ROWS = 2;                          // rows 23 and 24
constexpr int VALUE_COL = 83, VAT_COL = 102, OTHER_COL = 117, LABEL_END = 79;

// Texts in the system's character set, kept while the program runs.
const char* Sys(const char* utf8) {
  // Map nodes do not move, so a returned pointer stays valid when more texts are added.
  static std::map<std::string, std::string> kept;
  return kept.try_emplace(utf8, Utf8ToMazText(utf8)).first->second.c_str();
}

std::string Text(DbField* field) {
  std::string s(f4ptr(field), f4len(field));
  s.erase(s.find_last_not_of(' ') + 1);
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

int16_t IssueForm() { return RES_ISSUE_FORM; }
int16_t ReceiptForm() { return RES_RECEIPT_FORM; }

// The member other is the counterpart of value: the net sum when values are gross, the gross sum
// when they are net.
struct Sums {
  double value = 0, vat = 0, other = 0;
};

// Works on the current records of the header, line and goods tables and owns none of them, so the
// header has to stay on its record while printing. For an issue priceKind must be 1 to 4, as it
// indexes the price and note arrays.
class Document {
 public:
  Document(int kind, DbTable* headers, int priceKind, bool gross)
      : issue(kind == 1), headers(headers), priceKind(priceKind), gross(gross), form(ROWS * COLS, ' '),
        page(form.size(), ' ') {
    // Form text beyond 33 rows or 131 columns is cut off; shorter rows stay padded with blanks.
    std::vector<std::string> lines = ResourceLines(issue ? IssueForm : ReceiptForm);
    for (size_t row = 0; row < lines.size() && row < ROWS; row++)
      lines[row].copy(&form[row * COLS], std::min<size_t>(lines[row].size(), COLS));
  }
  // Returns 0 when the document is printed. Sums, page number and ordinal start afresh, so the
  // same object can print further copies.
  int Print() {
    sums = Sums{};
    pageNo = 1;
    ordinal = 0;
    // Clears what the previous copy left, such as the continuation title in row 11.
    std::fill(page.begin(), page.end(), ' ');
    Head();
    if (drukuj_top_margin() != 0 || Rows(0, HEAD_ROWS) != 0) return -1;
    // With 66 printer lines and a top margin of 6, a page has 60 rows and 44 remain after the
    // head.
    left = PageRows() - HEAD_ROWS;
    DbTable* lines = stronaMagazynu->lines->table;
    long record = f4long(H("REC"));
    // The tag keeps a header's lines together, so the first line with another REK ends the
    // document.
    for (int r = FirstLine(); r == 0 && !d4eof(lines) && f4long(L("REK")) == record; r = d4skip(lines, 1))
      if (Line() != 0) return -1;
    // The foot is never split: it starts a page of its own when it does not fit.
    if (left < FOOT_ROWS && Break() != 0) return -1;
    Foot();
    if (Rows(CARRY_RULE_ROW, FOOT_END) != 0) return -1;
    return drukuj_form_feed();
  }

 private:
  static int PageRows() { return Printer.lines - Printer.topMargin; }
  DbField* H(const char* name) { return d4field(headers, name); }
  DbField* L(const char* name) { return d4field(stronaMagazynu->lines->table, name); }
  char* At(std::vector<char>& p, int row, int col) { return &p[static_cast<size_t>(row * COLS + col)]; }
  void Put(std::vector<char>& p, int row, int col, const std::string& text) {
    // Text is clipped at the right edge so that it cannot run into the next row: at column 122
    // there is room for 9 characters.
    if (col < 0) col = 0;
    text.copy(At(p, row, col), std::min<size_t>(text.size(), static_cast<size_t>(COLS - col)));
  }
  void Put(int row, int col, const std::string& text) { Put(page, row, col, text); }
  // Right-aligned within width: 12.5 with width 11 and 2 decimals becomes six blanks and 12.50,
  // which at column 83 ends in column 93.
  void Number(int row, int col, double value, int width, int decimals) {
    char text[40];
    std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
    Put(row, col, text);
  }
  void ClearRow(std::vector<char>& p, int row) { std::fill(At(p, row, 0), At(p, row, 0) + COLS, ' '); }
  int Rows(int first, int end) { return print_lines(form.data(), page.data(), COLS, first, end, 0, -1); }

  int FirstLine() {
    DbTable* lines = stronaMagazynu->lines->table;
    d4tag_select(lines, stronaMagazynu->lines->tag[WH_LINES_BY_HEADER]);
    char key[8];
    // The key is the number right-aligned in 7 characters: 42 becomes five blanks and 42.
    std::snprintf(key, sizeof key, "%7ld", f4long(H("REC")));
    int r = d4seek_n(lines, key, 7);
    // Gives 1 at the end of the file. A seek that stops on a later key gives 0, and the REK test
    // in Print then ends the loop before any line.
    return r < 0 ? -1 : r == 3 ? 1 : 0;
  }

  std::string Title() {
    std::string title = bez_odstepow(issue ? warehouseOptions.issueName : warehouseOptions.receiptName);
    return title + " " + Text(H("NUM"));
  }

  // Takes three rows starting at the given one. Head puts the contractor above the firm on a
  // receipt and the firm above the contractor on an issue.
  void Block(int row, bool contractor) {
    if (contractor) {
      Put(row, 22, Text(H("NA1")));
      Put(row + 1, 22, Text(H("NA2")));
      Put(row + 2, 22, TrimFldsToQStr_(H("KOP"), H("MIA"), H("ULI")));
    } else {
      DbTable* firm = Z5PAWL.table;
      Put(row, 22, Text(d4field(firm, "NA1")));
      Put(row + 1, 22, Text(d4field(firm, "NA2")));
      Put(row + 2, 22,
          AdresFldsQStr(d4field(firm, "KOD"), d4field(firm, "POC"), d4field(firm, "MIA"), d4field(firm, "ULI"),
                        d4field(firm, "NRD"), d4field(firm, "NRM")));
    }
  }

  void PageNumber(int row) {
    char text[8];
    std::snprintf(text, sizeof text, "str.%2d", pageNo);
    Put(row, 122, text);
  }

  void Head() {
    Put(0, 4, bez_odstepow(warehouseOptions.issuePlace) + " " + FldFullDateQStr(H("DAT")));
    std::string title = Title();
    // Centres the title: 21 characters start at column 55. One wider than the page starts at
    // column 0.
    Put(2, std::max(0, static_cast<int>(COLS - title.size()) / 2), title);
    Block(4, !issue);
    Block(8, issue);
    PageNumber(CONTINUATION_ROW);
    const char* with = Sys("z podatkiem");
    const char* without = Sys("bez podatku");
    // These words go into the form, not the page, and row 14 is among the repeated rows, so
    // continuation pages carry them too. The last column always gets the opposite wording.
    Put(form, 14, 70, gross ? with : without);
    Put(form, 14, 84, gross ? with : without);
    Put(form, 14, 117, gross ? without : with);
  }

  // Values of the current line into p, value, vat and other.
  void Values(double* p, double* value, double* vat, double* other) {
    double quantity = f4double(L("ILO"));
    // Receipts and issues at price kind 1 print the amounts stored in the line; the other kinds
    // are calculated from the goods catalogue.
    if (!issue || priceKind == 1) {
      *p = f4double(L(gross ? "CEB" : "CEN"));
      *value = f4double(L(gross ? "WAB" : "WAN"));
      *vat = f4double(L("WAV"));
      *other = f4double(L(gross ? "WAN" : "WAB"));
      return;
    }
    static const char* const grossPrices[] = {"CSB", "CBB", "CCB"};
    static const char* const netPrices[] = {"CSN", "CBN", "CCN"};
    // Kinds 2, 3 and 4 map to indexes 0, 1 and 2.
    const char* price = (gross ? grossPrices : netPrices)[priceKind - 2];
    *p = GoodsPrice(price);
    double e = ROUND(*p * quantity, 2);
    double rate = f4double(L("VAS"));
    // At 23 percent a gross 123.00 uses the factor 0.1870, giving VAT 23.00 and net 100.00; a net
    // 100.00 gives VAT 23.00 and gross 123.00. The third amount comes from the other two, so a
    // line always adds up.
    if (gross) {
      *vat = ROUND(e * ROUND(rate / (rate + 100), 4), 2);
      *other = e - *vat;
    } else {
      *vat = ROUND(rate * e / 100, 2);
      *other = e + *vat;
    }
    *value = e;
  }

  // The price of the line's goods; 0 from the blank record of an empty or
  // missing code, which is never written back over the record the seek
  // stood on.
  double GoodsPrice(const char* price) {
    std::string code = FldQStr(L("KOT"), 0);
    // An empty code goes the blank-record way silently; a code sought and not found warns the
    // operator, and printing goes on with price 0.
    int found = 1;
    if (!Text(L("KOT")).empty()) {
      found = SeekTowarByKod(code.c_str());
      if (found > 0) MessageWindow(MB_WARNING, MSG_NO_GOODS_CODE, Text(L("KOT")).c_str());
    }
    if (found != 0) {
      d4blank(Z5TOWA.table);
      d4changed(Z5TOWA.table, 0);
    }
    return f4double(d4field(Z5TOWA.table, price));
  }

  // Has to count by the same conditions as Line prints, since Line takes this number off the rows
  // left. With NA2, NA3 and a printed code a line needs 4 rows.
  int NameRows() {
    int rows = 1;
    for (const char* name : {"NA2", "NA3", "NA4", "NA5", "NA6"})
      if (!FieldIsEmpty(L(name))) rows++;
    if (warehouseOptions.printGoodsCode == 'T' && !FieldIsEmpty(L("KOT"))) rows++;
    return rows;
  }

  int Line() {
    int need = NameRows();
    // Room is kept for the carried sums under the line.
    if (left - need < CARRY_ROWS && Break() != 0) return -1;
    double p, value, vat, other;
    Values(&p, &value, &vat, &other);
    sums.value += value;
    sums.vat += vat;
    sums.other += other;
    ClearRow(page, LINE_ROW);
    char ordinalText[16];
    std::snprintf(ordinalText, sizeof ordinalText, "%3d", ++ordinal);
    Put(LINE_ROW, 3, ordinalText);
    Put(LINE_ROW, 7, Text(L("NA1")));
    Put(LINE_ROW, 48, Text(L("JED")));
    Number(LINE_ROW, 55, f4double(L("ILO")), 13, 4);
    Number(LINE_ROW, 70, p, 12, 4);
    Number(LINE_ROW, VALUE_COL, value, 11, 2);
    char rate[16];
    // Four characters are taken below however many are written, so the rest must be blank.
    std::memset(rate, ' ', sizeof rate);
    StawkaVatTekst(rate, L("VAS"), f4int(L("VAT")));
    Put(LINE_ROW, 98, std::string(rate, 4));
    Number(LINE_ROW, VAT_COL, vat, 11, 2);
    Number(LINE_ROW, OTHER_COL, other, 11, 2);
    if (Rows(LINE_ROW, LINE_ROW + 1) != 0) return -1;
    for (const char* name : {"NA2", "NA3", "NA4", "NA5", "NA6"}) {
      // Empty name fields take no row, matching NameRows.
      if (FieldIsEmpty(L(name))) continue;
      ClearRow(page, LINE_ROW);
      Put(LINE_ROW, 7, Text(L(name)));
      if (Rows(LINE_ROW, LINE_ROW + 1) != 0) return -1;
    }
    if (warehouseOptions.printGoodsCode == 'T' && !FieldIsEmpty(L("KOT"))) {
      ClearRow(page, LINE_ROW);
      Put(LINE_ROW, 7, "kod: " + Text(L("KOT")));
      if (Rows(LINE_ROW, LINE_ROW + 1) != 0) return -1;
    }
    ClearRow(page, LINE_ROW);
    left -= need;
    return 0;
  }

  void SumRow(const char* label) {
    // The label temporarily replaces the form's own row 24. Each call needs a RestoreSumRow before
    // the next one, or the label would be saved as the original row.
    std::string saved(At(form, SUM_ROW, 0), COLS);
    ClearRow(form, SUM_ROW);
    std::string text = Sys(label);
    // The label ends in column 79: the 16 characters of "Do przeniesienia" start at column 64.
    Put(form, SUM_ROW, LABEL_END + 1 - static_cast<int>(text.size()), text);
    ClearRow(page, SUM_ROW);
    Number(SUM_ROW, VALUE_COL, sums.value, 11, 2);
    Number(SUM_ROW, VAT_COL, sums.vat, 11, 2);
    Number(SUM_ROW, OTHER_COL, sums.other, 11, 2);
    formSumRow = saved;
  }
  void RestoreSumRow() { formSumRow.copy(At(form, SUM_ROW, 0), COLS); }

  // "Do przeniesienia", a new page with the continuation head, "Z przeniesienia".
  int Break() {
    SumRow("Do przeniesienia");
    // Prints rows 23 and 24, the two rows that Line keeps free.
    int r = Rows(CARRY_RULE_ROW, SUM_ROW + 1);
    // Restored before the result is tested, so a failed print also leaves the form whole.
    RestoreSumRow();
    if (r != 0 || drukuj_form_feed() != 0 || drukuj_top_margin() != 0) return -1;
    pageNo++;
    left = PageRows();
    ClearRow(page, CONTINUATION_ROW);
    Put(CONTINUATION_ROW, 4, Title());
    PageNumber(CONTINUATION_ROW);
    if (Rows(CONTINUATION_ROW, CONTINUATION_ROW + CONTINUATION_ROWS) != 0) return -1;
    SumRow("Z przeniesienia");
    r = Rows(SUM_ROW, SUM_ROW + 1);
    RestoreSumRow();
    // Five heading rows and one row of carried sums are used up on the new page.
    left -= CONTINUATION_ROWS + 1;
    return r;
  }

  void Foot() {
    static const char* const notes[] = {"* wg cen zakupu *", "* wg cen sprzedaży typ A *",
                                        "* wg cen sprzedaży typ B *", "* wg cen sprzedaży typ C *"};
    // A page break leaves its carried sums in this row.
    ClearRow(page, SUM_ROW);
    // Issues pick the note by price kind, 1 giving the first; receipts always show the purchase
    // price note.
    Put(SUM_ROW, 4, Sys(notes[issue ? priceKind - 1 : 0]));
    Number(SUM_ROW, VALUE_COL, sums.value, 11, 2);
    Number(SUM_ROW, VAT_COL, sums.vat, 11, 2);
    Number(SUM_ROW, OTHER_COL, sums.other, 11, 2);
    Put(27, 13, Text(H("UWA")));
    Put(29, 14, Text(H("WYS")));
    Put(29, 96, Text(H("ODE")));
  }

  bool issue;
  DbTable* headers;
  int priceKind;
  bool gross;
  // The constructor sizes page from form, so form has to stay declared first.
  std::vector<char> form, page;
  std::string formSumRow;
  Sums sums;
  // The rows still free on the current page are in left; each printed line and page break updates
  // it.
  int left = 0, pageNo = 1, ordinal = 0;
};

// " WYBIERZ " over the items; the chosen one from 1, -1 on Esc.
int Choose(std::initializer_list<const char*> items) {
  // The blank entry takes index 0, so the choices count from 1.
  std::vector<std::string> texts = {"                          "};
  for (const char* item : items) texts.push_back(Utf8ToMazText(item));
  std::vector<const char*> list;
  // Pointers are taken once all texts are in, because a growing vector moves its strings.
  for (const std::string& t : texts) list.push_back(t.c_str());
  list.push_back(nullptr);
  int chosen = get_menu_function(" WYBIERZ ", list.data(), 1, -1, -1);
  return chosen < 1 ? -1 : chosen;
}

// The lines of the current header sought; true when it has any.
bool SeekDocumentLines(DbTable* headers) {
  DbTable* lines = stronaMagazynu->lines->table;
  d4tag_select(lines, stronaMagazynu->lines->tag[WH_LINES_BY_HEADER]);
  char key[8];
  std::snprintf(key, sizeof key, "%7ld", f4long(d4field(headers, "REC")));
  return d4seek_n(lines, key, 7) == 0 && f4long(d4field(lines, "REK")) == f4long(d4field(headers, "REC"));
}

}  // namespace

// Returns -1 when printing itself fails. Tables that do not open, a cancelled choice, a document
// without lines and a refused lock all give 0.
int drukuj_dokument_magazynowy(int kind, DbTable* headers) {
  if (OpenZ5PAWL() != 0) return 0;
  // Without a firm record a blank one is printed, and the change mark is cleared so that it is not
  // written to the table.
  if (d4top(Z5PAWL.table) != 0) d4blank(Z5PAWL.table);
  d4changed(Z5PAWL.table, 0);
  int result = 0;
  if (OpenZ5TOWA(0) == 0) {
    long record = d4recno(headers);
    // The choices and the print dialog wait for the operator with nothing
    // locked; the document is read under its header's lock while it prints.
    int priceKind = 1;
    bool issue = kind == 1;
    if (issue) {
      priceKind = warehouseOptions.issuePrices;
      // Settings 1 to 4 fix the price kind and higher ones ask the operator. A setting below 1 or
      // a cancelled menu becomes -1, which skips the second menu and the printing.
      if (priceKind > 4)
        priceKind = Choose({"1. WG CEN ZAKUPU", "2. WG CEN SPRZEDAZY A", "3. WG CEN SPRZEDAZY B",
                            "4. WG CEN SPRZEDAZY C"});
      if (priceKind < 1) priceKind = -1;
    }
    int base = warehouseOptions.printPrices;
    if (priceKind > 0 && (base < 1 || base > 2)) base = Choose({"1. OD CEN NETTO", "2. OD CEN BRUTTO"});
    if (priceKind > 0 && base > 0) {
      bool gross = base == 2;
      DbTable* lines = stronaMagazynu->lines->table;
      int title = issue ? (gross ? MSG_ISSUE_GROSS : MSG_ISSUE_NET) : (gross ? MSG_RECEIPT_GROSS : MSG_RECEIPT_NET);
      if (!SeekDocumentLines(headers)) {
        Uwaga(MSG_NO_LINES);
      } else if (init_prn(lines, issue ? "DOW" : "DOP", EnvFindString(title), COLS, PRINT_FLAGS) == 0) {
        // Goes back to the record noted before the menus and dialog, and locks it before any of
        // its fields are printed.
        if (go_and_lock(headers, record) == 0) {
          Document document(kind, headers, priceKind, gross);
          Environment* env = EnvCurrent();
          // Its lines gone meanwhile: nothing is printed of it.
          for (bool any = SeekDocumentLines(headers); any;) {
            if (document.Print() != 0) {
              result = -1;
              break;
            }
            // The test follows the printing, so copiesLeft counts copies beyond the first: 2 gives
            // three printouts.
            if (env->copiesLeft-- <= 0) break;
          }
          d4go(headers, record);
          d4unlock(headers);
        }
        deinit_prn();
      }
    }
    // GoodsPrice may have left a blank record in the buffer; clearing the mark keeps the close
    // from writing it.
    d4changed(Z5TOWA.table, 0);
    d4close(Z5TOWA.table);
  }
  d4close(Z5PAWL.table);
  return result;
}
