// The arithmetic of a sales line: the handler of each amount field of the
// line form, run when the operator leaves the field, keeps quantity, prices
// before and after the discount, VAT and the values consistent, in the net
// chain (TRY 1) or the gross chain (TRY 2), and the correction twins in
// theirs. Each works on the current line of the lines table, redisplays the
// form's gets when it is given one, and returns 0, or non-zero when a value
// was refused (the operator stays in the field).
#pragma once

struct Get4;

// The largest net or gross value a line may reach (not included).
constexpr double MAKS_WARTOSC_POZYCJI = 1e8;

// The name message 20160 gives a computed value of a line (WNE "netto", ...).
const char* nazwa_wartosci_pozycji(const char* field);

int waliduj_ilosc(Get4* get);
int przelicz_od_ceny_netto(Get4* get);
int przelicz_od_ceny_brutto(Get4* get);
// The price after discount: the value ILO x CNR (net) or ILO x CBR (gross).
int ustaw_wartosc_z_ceny_netto(Get4* get);
int ustaw_wartosc_z_ceny_brutto(Get4* get);
int przelicz_vat_od_netto(Get4* get);
int przelicz_brutto_pozycji(Get4* get);
int przelicz_od_brutto(Get4* get);
int netto_z_brutto(Get4* get);
int przelicz_marze(Get4* get);
// Entered value fields of the compact form: the value-only line first
// (quantity 1, prices from the values).
int wartosc_netto_skrocona(Get4* get);
int wartosc_brutto_skrocona(Get4* get);
// VAT value of a gross document: the margin rule with a purchase value.
int vat_brutto_pozycji(Get4* get);

// The quantity field of a correction line copies the line into its after
// side once for each code, as a new line is worked out; a stored line keeps
// the after side it has. These only mark the copy as due (a new line) or as
// taken for the line's code (a stored one); the quantity field takes it.
void MarkCorrectionCopyDue();
void MarkCorrectionCopyTaken();
// The line's values worked out again at its rate (VAS) from its quantity and
// price after discount, by the gross price when `gross`, else by the net
// one, as one step: a value its field (or the document's total) cannot hold
// refuses it, the box naming the value, and the line keeps what it had. 0 or -1.
int RecomputeLineAtItsRate(bool gross);
// The box of message 20160 naming `which` (a name as nazwa_wartosci_pozycji
// gives) as too large.
void TellValueTooLarge(const char* which);

int waliduj_ilosc_korekty(Get4* get);
int przelicz_korekte_od_ceny_netto(Get4* get);
int przelicz_korekte_od_ceny_brutto(Get4* get);
int przelicz_vat_korekty_od_netto(Get4* get);
int przelicz_brutto_korekty(Get4* get);
int przelicz_korekte_od_brutto(Get4* get);
int netto_korekty_z_brutto(Get4* get);
int korekta_netto_skrocona(Get4* get);
int korekta_brutto_skrocona(Get4* get);
int wartosc_zakupu_korekty(Get4* get);

// Form captions by the document (net or gross, correction, books, accounts,
// margin), written into the form's background lines before it is shown.
void opis_formularza_pozycji(char* lines);
