/*
 * Recalculates the amounts of the current line in Z5SPRE when a field of its form is left, along
 * with the correction twins of those amounts. The handlers pass their steps to Step, which copies
 * the record, runs the steps through a LineStep and puts the copy back if a field or a document
 * total cannot hold a result. A chain goes from price to discounted price, value, VAT and the
 * remaining value, and each step reads back what the one before it stored, so their order matters.
 * The quantity handlers choose the net or gross chain by the context's cena. The same context says
 * whether the line is a correction, has a purchase value or uses the compact form.
 */
#include "sales/line_fields.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/option_sets.h"
#include "app/prompts.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/messages.h"
#include "env/numbers.h"
#include "env/session/field_text.h"
#include "sales/document_lines.h"
#include "sales/line_code.h"
#include "sales/line_form.h"
#include "tables/catalogue.h"
#include "tables/sales_tables.h"
#include "ui/browse.h"
#include "ui/message_box.h"

namespace {

constexpr int MSG_TOO_LARGE = 20160;
constexpr int MSG_TOO_MANY = 41, MSG_TOO_FEW_IN_STOCK = 42;
constexpr int FIRST_YEAR_WITHOUT_REVERSE_CHARGE = 2020;
// Width of one background row: row 14, column 9 of the form is offset 14 * 78 + 9 = 1101 in the
// buffer.
constexpr int LINE_LENGTH = 78;

DbField* Line(const char* name) { return d4field(Z5SPRE.table, name); }
double Get(const char* name) { return f4double(Line(name)); }

// The names message 20160 gives the computed values of a line.
struct ValueName {
  const char* field;
  const char* name;
};
// A field that is not listed is shown to the operator under its raw field name, so a newly
// computed field needs a row here.
constexpr ValueName VALUE_NAMES[] = {
    {"WNE", "netto"},
    {"WAV", "VAT"},
    {"WAB", "brutto"},
    {"CNB", "ceny netto"},
    {"CNR", "ceny netto"},
    {"CBB", "ceny brutto"},
    {"CBR", "ceny brutto"},
    {"KWNE", "korekty netto"},
    {"KWAV", "korekty VAT"},
    {"KWAB", "korekty brutto"},
    {"KCNB", "ceny korekty netto"},
    {"KCNR", "ceny korekty netto"},
    {"KCBB", "ceny korekty brutto"},
    {"KCBR", "ceny korekty brutto"},
    {"KRN", "zmiany netto"},
    {"KRV", "zmiany VAT"},
    {"ILO", "ilości"},
    {"ILK", "zmiany ilości"},
    {"RE2", "zakupu po korekcie"},
};

// One handler's run over the current line, from the field left to the
// form's redisplay: the first computed value its field could not hold, which
// refuses the run (nothing is stored as '*').
struct LineStep {
  // Null means that nothing has been refused so far.
  const char* notHeld = nullptr;

  // A value that does not fit leaves the field as it was and the steps go on computing from that
  // old content. This leaves no trace, because Step restores the whole record once notHeld is set.
  void Set(const char* name, double value) {
    DbField* field = Line(name);
    if (FieldHoldsDouble(field, value)) {
      ToFieldCopyDouble(field, value);
    } else if (!notHeld) {
      notHeld = nazwa_wartosci_pozycji(name);
    }
  }
};

// Reads the number from the raw characters over the whole length of the field, so it also serves
// codes kept in character fields.
int Digit(DbField* field) { return c4atoi(f4ptr(field), static_cast<int>(f4len(field))); }
double Round2(double x) { return ROUND(x, 2); }
// Decimals of unit prices: 12.34567 becomes 12.35 with the option on and 12.3457 with it off.
int PricePlaces() { return salesOptions.roundPrices == 'T' ? 2 : 4; }

// Without a context these tests are false, so the line counts as a net one on the full form, with
// no correction and no purchase value.
bool Compact() { return kontekstPozycji && kontekstPozycji->formularz_skrocony; }
bool Correction() { return kontekstPozycji && kontekstPozycji->korekta; }
bool PurchaseValue() { return kontekstPozycji && kontekstPozycji->wartosc_zakupu; }
bool GrossEntry() { return kontekstPozycji && kontekstPozycji->cena == 2; }
// Taken from the line's own TYV, not from the context, so it also works when there is no context.
bool MarginInvoice() { return f4int(Line("TYV")) == 8; }

// The handlers end by showing the form's values again.
int Shown(Get4* get, int result) {
  // The gets are refreshed after a refusal as well, so that the form shows the record as it now
  // stands. A null get skips the redraw.
  if (get) OdswiezGety();
  return result;
}

// Only the first %s of the message is replaced. The name is converted first because the literals
// here are UTF-8.
void TooLargeBox(const char* which) {
  std::string text = RcQStr(MSG_TOO_LARGE);
  size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, Utf8ToMazText(which));
  Uwaga(TextRef(text.c_str()));
}

// A value too large for the field: the box names which one, nothing changes.
bool TooLarge(double value, const char* which) {
  // The limit itself is refused: 99999999.99 passes and 100000000 does not. Only the upper end is
  // tested here; whether a negative value fits is left to the field check in LineStep::Set.
  if (value < MAKS_WARTOSC_POZYCJI) return false;
  TooLargeBox(which);
  return true;
}

// Whatever field was left, a correction line changes by its after side minus
// its before side.
void CorrectionChanges(LineStep& s) {
  // Quantity 10 corrected to 8 gives ILK -2, and net 100 corrected to 80 gives KRN -20. Both sides
  // must be final by now, which is why Step runs this after the handler's own steps.
  s.Set("ILK", Get("KILO") - Get("ILO"));
  s.Set("KRN", Get("KWNE") - Get("WNE"));
  s.Set("KRV", Get("KWAV") - Get("WAV"));
}

// Runs a handler's steps as one. A value they computed that its field, or a
// header total the line is summed into, cannot hold refuses them: the line
// goes back to what it was when the field was left and the box names the
// value.
template <class Steps>
int Step(Get4* get, const Steps& steps) {
  // The copy covers the full record width, so a restore also brings back fields that steps write
  // directly, such as CSS or the copied correction side, and not only those that went through
  // LineStep::Set.
  DbTable* lines = Z5SPRE.table;
  std::string before(d4record(lines), d4record_width(lines));
  LineStep s;
  int result = steps(s);
  if (result == 0 && Correction()) CorrectionChanges(s);
  // Asked last, over the finished line. A name returned here is treated exactly like a field that
  // could not hold its value.
  if (result == 0 && !s.notHeld) s.notHeld = za_duza_suma_z_pozycja();
  if (s.notHeld) {
    std::memcpy(d4record(lines), before.data(), before.size());
    TooLargeBox(s.notHeld);
    result = -1;
  }
  return Shown(get, result);
}

// The steps of the chains, each a part of the handler's step that runs it.

int ustaw_wartosc_netto(LineStep& s, double value) {
  // The limit is tested before anything is stored, so a refusal here leaves WNE as it was.
  if (TooLarge(value, "netto")) return -1;
  s.Set("WNE", Round2(value));
  int code = f4int(Line("VAT"));
  if (code == 7 || code == 10) f4assign_char(Line("CSS"), 'N');
  return 0;
}

int ustaw_wartosc_brutto(LineStep& s, double value) {
  if (TooLarge(value, "brutto")) return -1;
  s.Set("WAB", Round2(value));
  return 0;
}

// With VAS 23 the factor is 1.23: CNR 10 gives CBR 12.30, and WNE 100 gives WAV 23. The VAT comes
// from the value of the whole line, not from a rounded unit price times the quantity.
void przelicz_vat_od_netto(LineStep& s) {
  int p = PricePlaces();
  double f = (Get("VAS") + 100) * 0.01;
  s.Set("CBR", ROUND(Get("CNR") * f, p));
  s.Set("CBB", ROUND(f * Get("CNB"), p));
  double vat = Round2(Get("VAS") * Get("WNE") * 0.01);
  s.Set("WAV", MarginInvoice() ? ZerujMinusowe(vat) : vat);
}

void przelicz_brutto_pozycji(LineStep& s) { s.Set("WAB", Get("WNE") + Get("WAV")); }

// Takes out the VAT contained in a gross amount. With VAS 23, WAB 123 and ILO 2 the share d is
// 23/123, so WAV is 23 and CNR is (123 - 23) / 2 = 50. CNB is found the same way from CBB times
// the quantity, which is the value before the discount.
void przelicz_od_brutto(LineStep& s) {
  int p = PricePlaces();
  double a = Get("WAB");
  // A zero or negative quantity counts as 1, which keeps the divisions below defined.
  double q = Get("ILO") > 0 ? Get("ILO") : 1;
  double vas = Get("VAS");
  double d = vas / (vas + 100);
  s.Set("WAV", MarginInvoice() ? ZerujMinusowe(Round2(d * (a - Get("ZFM")))) : Round2(a * d));
  s.Set("CNR", ROUND((a - Round2(a * d)) / q, p));
  double m = Round2(q * Get("CBB"));
  s.Set("CNB", ROUND((m - Round2(d * m)) / q, p));
}

// Net is what remains of the gross, not a rounding of its own, so the three values add up. WAV
// must already be stored.
void netto_z_brutto(LineStep& s) { s.Set("WNE", Get("WAB") - Get("WAV")); }

// The fields of one side of a line: the line itself or its correction twins.
struct Side {
  const char *quantity, *netPrice, *grossPrice, *discount, *netAfter, *grossAfter, *net, *gross;
};
constexpr Side LINE_SIDE{"ILO", "CNB", "CBB", "RAS", "CNR", "CBR", "WNE", "WAB"};
// These are the line's names with K in front, a rule TakeCorrectionCopy also relies on when it
// builds the twin names.
constexpr Side CORRECTION_SIDE{"KILO", "KCNB", "KCBB", "KRAS", "KCNR", "KCBR", "KWNE", "KWAB"};

// The compact form's value-only side: quantity 1, no discount, the prices
// from the values.
void ValueOnly(LineStep& s, const Side& side) {
  // WNE 100 and WAB 123 give quantity 1, net prices 100 and gross prices 123. The discount must be
  // 0, or the two prices of a pair would no longer agree.
  s.Set(side.quantity, 1);
  s.Set(side.netPrice, Get(side.net));
  s.Set(side.grossPrice, Get(side.gross));
  s.Set(side.discount, 0);
  s.Set(side.netAfter, Get(side.net));
  s.Set(side.grossAfter, Get(side.gross));
}

void ustaw_pozycje_wartosciowa(LineStep& s) { ValueOnly(s, LINE_SIDE); }
void ustaw_korekte_wartosciowa(LineStep& s) { ValueOnly(s, CORRECTION_SIDE); }

// On gross entry the VAT is taken from the margin alone. WAB 1230, ZFM 1000 and VAS 23 leave a
// margin of 230, so WAV is 230 * 23 / 123 = 43.01 and WNE is 186.99. On net entry WAV is used as
// it stands.
void przelicz_marze(LineStep& s) {
  if (Compact()) ustaw_pozycje_wartosciowa(s);
  if (GrossEntry()) {
    double vas = Get("VAS");
    s.Set("WAV", ZerujMinusowe(Round2((Get("WAB") - Get("ZFM")) * vas / (vas + 100))));
  }
  s.Set("WNE", Get("WAB") - (Get("ZFM") + Get("WAV")));
}

// Uses the correction's own rate KVAS, which may differ from VAS when the rate itself is being
// corrected.
void przelicz_vat_korekty_od_netto(LineStep& s) {
  int p = PricePlaces();
  double f = (Get("KVAS") + 100) * 0.01;
  s.Set("KCBR", ROUND(Get("KCNR") * f, p));
  s.Set("KCBB", ROUND(f * Get("KCNB"), p));
  s.Set("KWAV", Round2(Get("KVAS") * Get("KWNE") * 0.01));
}

void przelicz_brutto_korekty(LineStep& s) { s.Set("KWAB", Get("KWNE") + Get("KWAV")); }

// Follows przelicz_od_brutto, but the amount left out of the VAT base is RE2, and it depends on
// the context's purchase value flag instead of TYV.
void przelicz_korekte_od_brutto(LineStep& s) {
  int p = PricePlaces();
  double a = Get("KWAB");
  double q = Get("KILO") > 0 ? Get("KILO") : 1;
  double kvas = Get("KVAS");
  double d = kvas / (kvas + 100);
  double f = PurchaseValue() ? Get("RE2") : 0;
  s.Set("KWAV", Round2((a - f) * d));
  s.Set("KCNR", ROUND((a - Round2(a * d)) / q, p));
  double m = Round2(q * Get("KCBB"));
  s.Set("KCNB", ROUND((m - Round2(d * m)) / q, p));
}

void netto_korekty_z_brutto(LineStep& s) {
  double b = Get("KWAB") - (PurchaseValue() ? Get("RE2") : 0);
  double kvas = Get("KVAS");
  s.Set("KWAV", ZerujMinusowe(Round2(b * kvas / (kvas + 100))));
  s.Set("KWNE", b - Get("KWAV"));
}

// A rate or value field the operator left in the form (`left`) goes on to
// the values after it; run for another field's sake it stops at its own.
void VatFromNetField(LineStep& s, bool left) {
  przelicz_vat_od_netto(s);
  if (left) przelicz_brutto_pozycji(s);
}

// WNE subtracts the WAV that was stored just before. With a purchase value the margin rule must
// come last, since it replaces WNE, and WAV too on gross entry.
void FromGrossField(LineStep& s, bool left) {
  przelicz_od_brutto(s);
  if (!left) return;
  netto_z_brutto(s);
  if (PurchaseValue()) przelicz_marze(s);
}

void CorrectionVatFromNetField(LineStep& s, bool left) {
  przelicz_vat_korekty_od_netto(s);
  if (left) przelicz_brutto_korekty(s);
}

void CorrectionFromGrossField(LineStep& s, bool left) {
  przelicz_korekte_od_brutto(s);
  if (left) netto_korekty_z_brutto(s);
}

// The price of the field rounded to grosz when the option asks so; the
// price after the discount from it.
double DiscountedPrice(LineStep& s, const char* price, const char* discount, const char* discounted) {
  // Price 10.556 with a 10% discount gives 9.5004, or 9.50 when the option first rounds the price
  // to 10.56. The result is read back from the field, so the quantity multiplies the price that is
  // actually stored.
  double x = Get(price);
  int p = PricePlaces();
  if (p == 2) {
    x = Round2(x);
    s.Set(price, x);
  }
  s.Set(discounted, ROUND((1 - Get(discount) * 0.01) * x, p));
  return Get(discounted);
}

// CNB 10, RAS 10, ILO 3 and VAS 23 give CNR 9, WNE 27, WAV 6.21 and WAB 33.21.
int NetChain(LineStep& s) {
  double value = DiscountedPrice(s, "CNB", "RAS", "CNR") * Get("ILO");
  if (ustaw_wartosc_netto(s, value) != 0) return -1;
  przelicz_vat_od_netto(s);
  przelicz_brutto_pozycji(s);
  return 0;
}

// CBB 12.30 without discount, ILO 3 and VAS 23 give WAB 36.90, WAV 6.90 and WNE 30.
int GrossChain(LineStep& s) {
  double value = DiscountedPrice(s, "CBB", "RAS", "CBR") * Get("ILO");
  if (ustaw_wartosc_brutto(s, value) != 0) return -1;
  przelicz_od_brutto(s);
  netto_z_brutto(s);
  if (PurchaseValue()) przelicz_marze(s);
  return 0;
}

int CorrectionNetChain(LineStep& s) {
  double value = DiscountedPrice(s, "KCNB", "KRAS", "KCNR") * Get("KILO");
  if (TooLarge(value, "korekty netto")) return -1;
  s.Set("KWNE", Round2(value));
  przelicz_vat_korekty_od_netto(s);
  przelicz_brutto_korekty(s);
  return 0;
}

// No separate margin step is needed here, as netto_korekty_z_brutto takes RE2 off by itself.
int CorrectionGrossChain(LineStep& s) {
  double value = DiscountedPrice(s, "KCBB", "KRAS", "KCBR") * Get("KILO");
  if (TooLarge(value, "korekty brutto")) return -1;
  s.Set("KWAB", Round2(value));
  przelicz_korekte_od_brutto(s);
  netto_korekty_z_brutto(s);
  return 0;
}

int PriceChain(LineStep& s) { return GrossEntry() ? GrossChain(s) : NetChain(s); }

// The correction of a new line starts from the line as it was worked out:
// the after side takes the before side whole, once for each code. A stored
// line's after side is its own (taken when it was added, or by the
// correction of a document) and is never copied over.
std::string LineCode() { return std::string(f4ptr(Line("KOT")), std::min<size_t>(18, f4len(Line("KOT")))); }
// Entering the same code again does not make the copy due, so an after side already edited is
// kept.
bool CorrectionCopyDue() { return Correction() && LineCode() != kontekstPozycji->kod_kopii_korekty; }

void TakeCorrectionCopy() {
  for (const char* name : {"ILO", "CNB", "CBB", "RAS", "CNR", "CBR", "VAT", "VAS", "WNE", "WAV", "WAB"}) {
    std::string twin = std::string("K") + name;
    ToFieldCopyField(Line(twin.c_str()), Line(name));
  }
  // RE2 does not follow the K naming rule, so the purchase value is paired by hand.
  if (PurchaseValue()) ToFieldCopyField(Line("RE2"), Line("ZFM"));
  etykiety_tekstow_pozycji();
}

}  // namespace

// Returns either a literal of the table or the argument itself, so the argument must outlive the
// use of the result.
const char* nazwa_wartosci_pozycji(const char* field) {
  for (const ValueName& v : VALUE_NAMES)
    if (std::strcmp(v.field, field) == 0) return v.name;
  return field;
}

int przelicz_od_ceny_netto(Get4* get) { return Step(get, NetChain); }
int przelicz_od_ceny_brutto(Get4* get) { return Step(get, GrossChain); }

// The operator typed the discounted price, so CNB and RAS stay as they are and need not lead to it
// any more.
int ustaw_wartosc_z_ceny_netto(Get4* get) {
  return Step(get, [](LineStep& s) {
    if (ustaw_wartosc_netto(s, Get("ILO") * Get("CNR")) != 0) return -1;
    przelicz_vat_od_netto(s);
    przelicz_brutto_pozycji(s);
    return 0;
  });
}

int ustaw_wartosc_z_ceny_brutto(Get4* get) {
  return Step(get, [](LineStep& s) {
    if (ustaw_wartosc_brutto(s, Get("ILO") * Get("CBR")) != 0) return -1;
    przelicz_od_brutto(s);
    netto_z_brutto(s);
    if (PurchaseValue()) przelicz_marze(s);
    return 0;
  });
}

int przelicz_vat_od_netto(Get4* get) {
  return Step(get, [get](LineStep& s) {
    VatFromNetField(s, get != nullptr);
    return 0;
  });
}

// The call inside is not recursion: handlers and steps share names, and the LineStep argument
// selects the step.
int przelicz_brutto_pozycji(Get4* get) {
  return Step(get, [](LineStep& s) {
    przelicz_brutto_pozycji(s);
    return 0;
  });
}

int przelicz_od_brutto(Get4* get) {
  return Step(get, [get](LineStep& s) {
    FromGrossField(s, get != nullptr);
    return 0;
  });
}

int netto_z_brutto(Get4* get) {
  return Step(get, [](LineStep& s) {
    netto_z_brutto(s);
    return 0;
  });
}

// Keeps the VAT the operator typed and moves only the net. WAB 1230, ZFM 1000 and WAV 43 give WNE
// 187, whereas przelicz_marze could work the VAT out again.
int vat_brutto_pozycji(Get4* get) {
  return Step(get, [](LineStep& s) {
    if (PurchaseValue())
      s.Set("WNE", Get("WAB") - (Get("ZFM") + Get("WAV")));
    else
      netto_z_brutto(s);
    return 0;
  });
}

int przelicz_marze(Get4* get) {
  return Step(get, [](LineStep& s) {
    przelicz_marze(s);
    return 0;
  });
}

int wartosc_netto_skrocona(Get4* get) {
  return Step(get, [get](LineStep& s) {
    // Must come before the VAT step, which rebuilds CBR and CBB from the net prices and so
    // replaces the old gross value put there.
    if (Compact()) ustaw_pozycje_wartosciowa(s);
    VatFromNetField(s, get != nullptr);
    return 0;
  });
}

int wartosc_brutto_skrocona(Get4* get) {
  return Step(get, [get](LineStep& s) {
    if (Compact()) ustaw_pozycje_wartosciowa(s);
    FromGrossField(s, get != nullptr);
    return 0;
  });
}

int waliduj_ilosc(Get4* get) {
  // Settled once, before the step runs, so that taking the copy and marking it as taken follow the
  // same answer. The mark lives in the context, which Step does not restore.
  bool copy = CorrectionCopyDue();
  int result = Step(get, [copy](LineStep& s) {
    if (!Correction() && Digit(Line("ZRP")) == 1 && !FieldIsEmpty(Line("KOT")) &&
        salesOptions.blockNonPositiveStock == 'T' && Get("ILO") > wartosciPozycji.dostepnaIlosc) {
      // The quantity is cut, not refused: 12 asked with 10 available stores 10, and the chain
      // below goes on with 10.
      s.Set("ILO", wartosciPozycji.dostepnaIlosc);
      bool changing = CurrentBrowse && CurrentBrowse->modify_mode;
      Uwaga(changing ? MSG_TOO_MANY : MSG_TOO_FEW_IN_STOCK);
    }
    if (PriceChain(s) != 0) return -1;
    // Has to follow the price chain, so that the after side receives finished values and the
    // changes start from zero.
    if (copy) TakeCorrectionCopy();
    return 0;
  });
  // a refused step took no copy: the next one takes it
  if (copy && result == 0) MarkCorrectionCopyTaken();
  return result;
}

void MarkCorrectionCopyTaken() {
  kontekst_pozycji* c = kontekstPozycji;
  if (!c) return;
  std::string code = LineCode();
  // Clearing the whole array ends the text with a zero byte whatever the code's length. The array
  // must have room for the 18 characters LineCode can return and that zero.
  std::memset(c->kod_kopii_korekty, 0, sizeof c->kod_kopii_korekty);
  std::memcpy(c->kod_kopii_korekty, code.data(), code.size());
}

void MarkCorrectionCopyDue() {
  if (kontekstPozycji) kontekstPozycji->kod_kopii_korekty[0] = '\0';
}

int waliduj_ilosc_korekty(Get4* get) {
  return Step(get, [](LineStep& s) {
    double a = Get("KILO");
    // Purchase value of one unit: ZFM 500 for ILO 10 is 50, so KILO 8 carries RE2 400. A line
    // without a quantity has no unit value and gives 0.
    double unit = Get("ILO") > 0 ? Get("ZFM") / Get("ILO") : 0;
    int result = GrossEntry() ? CorrectionGrossChain(s) : CorrectionNetChain(s);
    if (result != 0) return result;
    if (PurchaseValue()) s.Set("RE2", a != 0 ? a * unit : 0);
    return 0;
  });
}

int RecomputeLineAtItsRate(bool gross) {
  return Step(nullptr, [gross](LineStep& s) {
    // Each value goes through its 2-decimal field before the next one uses it.
    double r = Get("VAS") / 100;
    // ILO 3 at VAS 23 gives 30, 6.90 and 36.90 both from CNR 10 and from CBR 12.30. The last value
    // is always a sum or a difference, so the three agree.
    if (gross) {
      s.Set("WAB", Get("ILO") * Get("CBR"));
      s.Set("WAV", Get("WAB") * r / (1 + r));
      s.Set("WNE", Get("WAB") - Get("WAV"));
    } else {
      s.Set("WNE", Get("ILO") * Get("CNR"));
      s.Set("WAV", r * Get("WNE"));
      s.Set("WAB", Get("WNE") + Get("WAV"));
    }
    return 0;
  });
}

void TellValueTooLarge(const char* which) { TooLargeBox(which); }

int przelicz_korekte_od_ceny_netto(Get4* get) { return Step(get, CorrectionNetChain); }
int przelicz_korekte_od_ceny_brutto(Get4* get) { return Step(get, CorrectionGrossChain); }

int przelicz_vat_korekty_od_netto(Get4* get) {
  return Step(get, [get](LineStep& s) {
    CorrectionVatFromNetField(s, get != nullptr);
    return 0;
  });
}

int przelicz_brutto_korekty(Get4* get) {
  return Step(get, [](LineStep& s) {
    przelicz_brutto_korekty(s);
    return 0;
  });
}

int przelicz_korekte_od_brutto(Get4* get) {
  return Step(get, [get](LineStep& s) {
    CorrectionFromGrossField(s, get != nullptr);
    return 0;
  });
}

int netto_korekty_z_brutto(Get4* get) {
  return Step(get, [](LineStep& s) {
    netto_korekty_z_brutto(s);
    return 0;
  });
}

int korekta_netto_skrocona(Get4* get) {
  return Step(get, [get](LineStep& s) {
    if (Compact()) ustaw_korekte_wartosciowa(s);
    CorrectionVatFromNetField(s, get != nullptr);
    return 0;
  });
}

int korekta_brutto_skrocona(Get4* get) {
  return Step(get, [get](LineStep& s) {
    if (Compact()) ustaw_korekte_wartosciowa(s);
    CorrectionFromGrossField(s, get != nullptr);
    return 0;
  });
}

// A new RE2 changes the VAT base while KWAB stays, so only KWAV and KWNE are worked out again
// after the compact form's reset.
int wartosc_zakupu_korekty(Get4* get) {
  return Step(get, [](LineStep& s) {
    if (Compact()) ustaw_korekte_wartosciowa(s);
    netto_korekty_z_brutto(s);
    return 0;
  });
}

void opis_formularza_pozycji(char* lines) {
  kontekst_pozycji* c = kontekstPozycji;
  if (!c) return;
  bool compact = c->formularz_skrocony;
  // Overwrites the background in place, cut at the right edge and without a terminator. The buffer
  // must hold 22 rows for the full form and 9 for the compact one. Text is converted before it is
  // measured, because a Polish letter takes more than one byte in UTF-8 and would shift the
  // columns.
  auto put = [&](int row, int col, const char* utf8) {
    std::string text = Utf8ToMazText(utf8);
    std::memcpy(lines + row * LINE_LENGTH + col, text.data(), std::min<size_t>(text.size(), LINE_LENGTH - col));
  };
  const char* entered = c->cena == 2 ? "brutto" : "netto";
  // The dot makes the word as long as "brutto", so it covers the same six columns.
  const char* other = c->cena == 2 ? "netto." : "brutto";
  if (compact) {
    put(1, 9, entered);
    put(6, 9, other);
  } else {
    put(11, 6, entered);
    put(14, 9, entered);
    put(19, 9, other);
  }
  if (c->korekta) {
    put(compact ? 0 : 8, 59, "PO KOREKCIE");
    if (compact) {
      put(4, 75, "[%]");
    } else {
      put(12, 68, "[%]");
      put(17, 75, "[%]");
    }
  }
  if (salesOptions.taxation == 2) put(compact ? 7 : 20, 1, "stawka ryczałtu.....");
  if (salesOptions.taxation == 1) put(compact ? 7 : 20, 1, "typ przychodu.......");
  if (salesOptions.useAccounts == 'T') put(compact ? 8 : 21, 1, "numer konta.........");
  if (c->wartosc_zakupu) put(compact ? 2 : 15, 1, "wartość zakupu..");
  // Blanks the caption of the reverse-charge row, in which both forms define no field from 2020
  // on.
  if (WorkingYear() >= FIRST_YEAR_WITHOUT_REVERSE_CHARGE) put(compact ? 3 : 16, 1, std::string(28, ' ').c_str());
}
