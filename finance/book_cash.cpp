// The cash entry of an entry of the income and expense book: its payments
// shown in the cash book, or one entry appended for its income or expense.
#include <cctype>
#include <cstring>
#include <string>

#include "app/module_entries.h"
#include "app/option_sets.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/messages.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "finance/payments.h"
#include "finance/posting_internal.h"
#include "tables/book_tables.h"
#include "ui/message_box.h"

namespace {

// Builds a payment request from the current record of the book table and hands it to the cash
// book's functions. ZapisKsiegiDoKasy refuses a cancelled entry first, then asks SourceAllows,
// then lets ZadanieKasyWpisuKsiegi fill the request, and returns 0 on a refusal. The helpers read
// Z5DANE directly, so the table must be open and standing on the entry before a call.
constexpr int MSG_POSTED_FROM = 20071, MSG_PAY_HERE = 20062;
constexpr int MSG_CASH_METHOD = 20224, MSG_NOT_IN_CASH = 20225;
constexpr int MSG_DEPRECIATION = 20002;
constexpr int MSG_INCOME_AND_EXPENSE = 20161, MSG_NOT_SUPPORTED = 20176;
constexpr int SOURCE_SALES_POSTING = 1, SOURCE_PURCHASE_POSTING = 2, SOURCE_DEPRECIATION = 4;

DbField* Book(const char* name) { return d4field(Z5DANE.table, name); }
double Value(const char* name) { return f4double(Book(name)); }

std::string Trimmed(const char* name) {
  // Field contents carry no terminator, so the length is passed. For an all-blank field the search
  // gives npos, npos + 1 is 0, and the text ends up empty.
  std::string text(f4ptr(Book(name)), f4len(Book(name)));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

template <size_t N>
void Put(char (&destination)[N], const std::string& text) {
  destination[text.copy(destination, N - 1)] = 0;
}

bool Digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// A city beginning with a postal code "dd-ddd " is split in two.
void PostalCodeAndCity(PlatnoscKasowa& r) {
  std::string city(f4ptr(Book("MIA")), f4len(Book("MIA")));
  bool postal = city.size() >= 8 && Digit(city[0]) && Digit(city[1]) && Digit(city[3]) && Digit(city[4]) &&
                Digit(city[5]) && !Digit(city[6]);
  if (postal) {
    Put(r.kod_pocztowy, city.substr(0, 6));
    city = city.substr(7);
  }
  city.erase(city.find_last_not_of(' ') + 1);
  Put(r.miasto, city);
}

// False when the entry is not to be written to the cash book.
bool SourceAllows(int mode) {
  int source = f4int(Book("ZRK"));
  if (source == SOURCE_SALES_POSTING || source == SOURCE_PURCHASE_POSTING) {
    // Mode 2 asks nothing: KAS equal to 'T' refuses with a message, another value passes. Other
    // modes put the question below, where Esc (27) refuses.
    if (mode == 2 && f4char(Book("KAS")) == 'T') {
      MessageWindow(MB_INFO, MSG_CASH_METHOD, MSG_NOT_IN_CASH);
      return false;
    }
    if (mode == 2) return true;
    // Source 2 picks element 1, and + 2 drops its digit and dot, leaving the name with its leading
    // blank.
    std::string from = Utf8ToMazText(ZRODLA_KSIEGOWANIA[source - 1] + 2);
    std::string posted = PrintfQStr(EnvFindString(MSG_POSTED_FROM), from.c_str());
    return MessageWindow(MB_QUESTION | MB_YES_ESC, posted.c_str(), MSG_PAY_HERE) != 27;
  }
  if (source == SOURCE_DEPRECIATION) {
    Uwaga(MSG_DEPRECIATION);
    return false;
  }
  return true;
}

}  // namespace

bool ZadanieKasyWpisuKsiegi(PlatnoscKasowa* request) {
  PlatnoscKasowa& r = *request;
  r = PlatnoscKasowa{};
  double income = Value("PSP") + Value("POP");
  double expense = Value("ZAK") + Value("UBO") + Value("WYN") + Value("INN");
  // A request holds one signed amount, so an entry with both sides filled is refused. Expense 120
  // with no income gives -120 and kind '2'; both zero gives 0 and kind '1', which the appending
  // callers skip by testing the amount.
  if (income != 0 && expense != 0) return false;
  r.kwota = income != 0 ? income : expense != 0 ? -expense : 0;
  r.rodzaj = r.kwota >= 0 ? '1' : '2';
  r.kod_banku = 1;
  r.kurs_kwoty = r.kurs_zaplaty = 1;
  std::strcpy(r.waluta, "PLN");
  std::memcpy(r.data, f4ptr(Book("DAT")), 8);
  Put(r.numer_dokumentu, Trimmed("NUM"));
  Put(r.tytul, Trimmed("OP1") + Trimmed("OP2"));
  Put(r.nazwa1, Trimmed("NA1") + Trimmed("NA2"));
  Put(r.nazwa2, Trimmed("NA3") + Trimmed("NA4"));
  Put(r.ulica, Trimmed("UL1") + Trimmed("UL2"));
  PostalCodeAndCity(r);
  r.rok = WorkingYear();
  // Year, record number and source type together are the key by which SumaKasyDokumentu later
  // finds this entry's payments.
  r.rekord = static_cast<int32_t>(d4recno(Z5DANE.table));
  r.typ_zrodla = SOURCE_BOOK;
  return true;
}

bool WpisKsiegiAnulowany() {
  char status = static_cast<char>(f4char(Book("ANU")));
  return status == 'K' || status == 'A';
}

int ZapisKsiegiDoKasy(int mode) {
  if (WpisKsiegiAnulowany()) return 0;
  if (!SourceAllows(mode)) return 0;
  PlatnoscKasowa r;
  if (!ZadanieKasyWpisuKsiegi(&r)) {
    MessageWindow(0, MSG_INCOME_AND_EXPENSE, MSG_NOT_SUPPORTED);
    return 0;
  }
  if (mode == 0) return PrzegladajKase(&r, 1, 0);
  if (r.kwota != 0) DopiszDoKasy(&r);
  return 0;
}
