// The tax-number checks: the classification, the answers of the Polish list
// and of VIES, and the GUS data copied into the contractor's fields.
#include "masterdata/tax_number_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "db/db_lock.h"
#include "tests/masterdata/lookup_fixture.h"
#include "ui/browse.h"

extern "C" KwerDoubleScript kwer_double_script;
// The line above merely declares the object, since extern "C" without braces implies extern, so
// this line is its one definition and keeps the C linkage. The tests write the statuses into it
// and read back the last number asked.
KwerDoubleScript kwer_double_script;

namespace {

// Byte offsets in the record of the Polish list's answer. The gap between them is the slot of the
// first date: 1056 - 1029 = 27 bytes.
constexpr int VAT_END = 1029, VAT_SUSPENDED = 1056;
// The name's slot runs from byte 4 up to the address at 245, which makes 241 bytes.
constexpr int VIES_NAME = 4, VIES_ADDRESS = 245;
// Byte offsets in the record of the GUS answer, used by Company to place each text where the
// lookup reads it.
constexpr int GUS_NAME = 314, GUS_STREET = 2380, GUS_HOUSE = 2496, GUS_FLAT = 2517, GUS_TOWN = 2528,
              GUS_POSTAL = 2564, GUS_POST_OFFICE = 2612, GUS_PHONE = 3130, GUS_EMAIL = 3172;

using TaxNumberTest = LookupTest;

// Both registers are scripted to answer 1 throughout, so the result of a case depends on how the
// number is classified and not on what a register says. The pairs with silent 0 and 1 show that
// silence removes the box and leaves the result alone.
TEST_F(TaxNumberTest, ClassificationDecidesWhichRegisterIsAsked) {
  kwer_double_script.vatStatus = 1;
  kwer_double_script.viesStatus = 1;
  struct Case {
    const char* text;
    int silent;
    // A case with a box needs two keys, F9 for the shot and x to leave the box; a case without one
    // gets an empty script, as no key may be waited for.
    const char* keys;
    int result;
    const char* asked;   // the number the double saw; empty: no register asked
    const char* shown;   // a text of the box; empty: no box
  } cases[] = {
      {"90010100009", 0, "{F9}x", NIP_IS_PESEL, "", "To jest numer PESEL."},
      {"90010100009", 1, "", NIP_IS_PESEL, "", ""},
      {"PL 1234563218", 1, "", NIP_ACTIVE, "1234563218", ""},
      {"123-456-32-18", 1, "", NIP_ACTIVE, "1234563218", ""},
      {"DE123456789", 1, "", NIP_VIES_FOUND, "DE123456789", ""},
      {"US123456789", 0, "{F9}x", NIP_UNUSABLE, "", "US123456789 - to nie jest NIP PL lub UE !"},
      {"XX123456789", 1, "", NIP_UNUSABLE, "", ""},
      {"XX123456789", 0, "{F9}x", NIP_UNUSABLE, "", "XX123456789 - to nie jest NIP PL lub UE !"},
      {"1234563219", 0, "{F9}x", NIP_UNUSABLE, "", "Błędny NIP !"},
      {"12345", 0, "{F9}x", NIP_UNUSABLE, "", "Błędny NIP !"},
      {"", 0, "", NIP_UNUSABLE, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.silent ? " silent" : ""));
    // The double keeps the number of the previous case, so without this reset a case that asks no
    // register would be compared with an old number.
    kwer_double_script.lastNumber[0] = '\0';
    ASSERT_EQ(HeadlessSetScript(c.keys), 0);
    EXPECT_EQ(sprawdz_nip_kontrahenta(c.text, c.silent), c.result);
    // Zero keys left shows that the box really waited and took both.
    EXPECT_EQ(HeadlessKeysLeft(), 0);
    EXPECT_STREQ(kwer_double_script.lastNumber, c.asked);
    std::string shots = Shots();
    if (*c.shown) {
      EXPECT_TRUE(Has(shots, c.shown)) << shots;
    } else {
      EXPECT_EQ(shots, "");
    }
  }
}

// DE123456789 is found in VIES by the classification test; here the same number is unusable
// because no country is left to recognise its prefix.
TEST_F(TaxNumberTest, EmptyCountriesTableMakesEveryForeignNumberUnusable) {
  ASSERT_EQ(OpenZ5KRAJ(0), 0);
  ASSERT_EQ(d4lock_all(Z5KRAJ.table), 0);
  // d4delete just marks a record, so neither the count nor the record numbers move during the
  // loop, and counting up from 1 reaches each record once.
  for (long r = 1; r <= d4reccount(Z5KRAJ.table); r++) {
    d4go(Z5KRAJ.table, r);
    d4delete(Z5KRAJ.table);
  }
  // Packing removes the marked records physically, which brings the table down to zero records. It
  // rewrites the file, hence the lock taken on the whole table before the loop.
  d4pack(Z5KRAJ.table);
  d4unlock(Z5KRAJ.table);
  d4close(Z5KRAJ.table);
  ASSERT_EQ(HeadlessSetScript("{F9}x"), 0);
  EXPECT_EQ(sprawdz_nip_kontrahenta("DE123456789", 0), NIP_UNUSABLE);
  EXPECT_TRUE(Has(Shots(), "Pusta kartoteka krajów Z5KRAJ.DBF"));
}

// Statuses 0 and 3 share the "not registered" line but give different results, so a caller can
// tell a number never listed from a removed payer. The values -1 and 7 stand on either side of the
// known range 0 to 3 and must both end as unexpected.
TEST_F(TaxNumberTest, PolishListStatusesAndTheirBoxes) {
  struct Case {
    int status;
    int result;
    const char* title;
    const char* line;
  } cases[] = {
      {0, NIP_NOT_FOUND, "UWAGA", "NIP: 1234563218 nie jest zarejestrowany"},
      {1, NIP_ACTIVE, "INFORMACJA", "jako podatnik VAT czynny."},
      {2, NIP_EXEMPT, "UWAGA", "jako podatnik VAT zwolniony."},
      {3, NIP_REMOVED, "UWAGA", "NIP: 1234563218 nie jest zarejestrowany"},
      {-1, NIP_LIST_UNEXPECTED, "BŁĄD", "Nieoczekiwany wynik szukania NIP 1234563218"},
      {7, NIP_LIST_UNEXPECTED, "BŁĄD", "Nieoczekiwany wynik szukania NIP 1234563218"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Answer("VAT_CzynnySprawdz", "1234563218", c.status);
    ASSERT_EQ(HeadlessSetScript("{F9}x"), 0);
    EXPECT_EQ(sprawdz_nip_vat_czynny("1234563218", 0), c.result);
    std::string shots = Shots();
    EXPECT_TRUE(Has(shots, c.title)) << shots;
    EXPECT_TRUE(Has(shots, c.line)) << shots;
    EXPECT_TRUE(Has(shots, "w rejestrze czynnych podatników VAT")) << shots;
    EXPECT_TRUE(Has(shots, "Ministerstwa Finansów")) << shots;
    // the wait window was up behind the box and is gone
    EXPECT_TRUE(Has(shots, "czynnych podatników VAT.")) << shots;
    EXPECT_EQ(Row(13).find("czynnych"), std::string::npos);
    // silent: the same result and nothing shown
    ASSERT_EQ(HeadlessSetScript(""), 0);
    EXPECT_EQ(sprawdz_nip_vat_czynny("1234563218", 1), c.result);
  }
}

// Three answers of status 3 in turn: both dates present, a first date that overfills its slot, and
// no dates. A date line appears just when its slot holds text.
TEST_F(TaxNumberTest, RemovedPayerShowsItsDatesOrBlankLines) {
  KwerDoubleAnswer& a = Answer("VAT_CzynnySprawdz", "1234563218", 3);
  Put(a, VAT_END, "2023-05-31");
  Put(a, VAT_SUSPENDED, "2022-01-15");
  ASSERT_EQ(HeadlessSetScript("{F9}x"), 0);
  EXPECT_EQ(sprawdz_nip_vat_czynny("1234563218", 0), NIP_REMOVED);
  std::string shots = Shots();
  EXPECT_TRUE(Has(shots, "Data zakończenia działalności: 2023-05-31")) << shots;
  EXPECT_TRUE(Has(shots, "Data zawieszenia działalności: 2022-01-15")) << shots;

  // a date filling its slot without a NUL ends where the next one begins
  a = Answer("VAT_CzynnySprawdz", "1234563218", 3);
  // Writes 27 nines into bytes 1029 to 1055 and leaves no terminator in the slot. A reader relying
  // on a NUL alone would run on into the second date.
  std::memset(a.record + VAT_END, '9', VAT_SUSPENDED - VAT_END);
  ASSERT_EQ(HeadlessSetScript("{F9}x"), 0);
  EXPECT_EQ(sprawdz_nip_vat_czynny("1234563218", 0), NIP_REMOVED);
  shots = Shots();
  EXPECT_TRUE(Has(shots, "działalności: " + std::string(27, '9'))) << shots;
  // With the check above this pins the length from both sides: 27 nines are shown and a 28th is
  // not.
  EXPECT_FALSE(Has(shots, std::string(28, '9'))) << shots;
  EXPECT_FALSE(Has(shots, "Data zawieszenia")) << shots;

  // A fresh answer with the status alone, so both slots are empty and neither label may be
  // printed.
  Answer("VAT_CzynnySprawdz", "1234563218", 3);
  ASSERT_EQ(HeadlessSetScript("{F9}x"), 0);
  EXPECT_EQ(sprawdz_nip_vat_czynny("1234563218", 0), NIP_REMOVED);
  shots = Shots();
  EXPECT_FALSE(Has(shots, "Data zako")) << shots;
  EXPECT_FALSE(Has(shots, "Data zawieszenia")) << shots;
}

TEST_F(TaxNumberTest, UnreachableRegistersGiveTheirOwnResults) {
  // Answers are filed under the function name and the number, so each failure hits its own
  // register and the two calls below cannot take each other's answer.
  Answer("VAT_CzynnySprawdz", "1234563218").fails = 1;
  Answer("VIES_Status_NET", "DE123456789").fails = 1;
  // silent, yet the lookup layer reports each failure itself
  ASSERT_EQ(HeadlessSetScript("{F9}x{F9}x"), 0);
  // The two failures have separate results, which lets a caller say which register was out of
  // reach.
  EXPECT_EQ(sprawdz_nip_kontrahenta("1234563218", 1), NIP_LIST_UNREACHABLE);
  EXPECT_EQ(sprawdz_nip_kontrahenta("DE123456789", 1), NIP_VIES_UNREACHABLE);
  EXPECT_EQ(HeadlessKeysLeft(), 0);
  std::string shots = Shots();
  EXPECT_TRUE(Has(shots, "VAT_CzynnySprawdz")) << shots;
  EXPECT_TRUE(Has(shots, "VIES_Status_NET")) << shots;
}

TEST_F(TaxNumberTest, ViesFoundAndNotFound) {
  KwerDoubleAnswer& found = Answer("VIES_Status_NET", "DE123456789", 1);
  // Up to "Kompanie" the name takes 63 characters; a blank and the 21 letters of
  // "Kommanditgesellschaft" would make 85, over the limit of 70, so the break falls between those
  // two words.
  Put(found, VIES_NAME, "Maschinenbau Gesellschaft mit beschränkter Haftung und Kompanie Kommanditgesellschaft Ost");
  Put(found, VIES_ADDRESS, "Hauptstraße 1, 10115 Berlin");
  Answer("VIES_Status_NET", "DE999999999", 0);
  ASSERT_EQ(HeadlessSetScript("{F9}x{F9}x"), 0);
  // Country and number go in separately, while the double is asked for them joined, as
  // DE123456789; the box shows them with a blank between.
  EXPECT_EQ(sprawdz_nip_vies("DE", "123456789", 0), NIP_VIES_FOUND);
  EXPECT_EQ(sprawdz_nip_vies("DE", "999999999", 0), NIP_NOT_FOUND);
  std::string shots = Shots();
  EXPECT_TRUE(Has(shots, "INFORMACJA")) << shots;
  EXPECT_TRUE(Has(shots, "VIES znalazł NIP: DE 123456789.")) << shots;
  // the name broken at a blank into lines of at most 70 characters
  EXPECT_TRUE(Has(shots, "Nazwa: Maschinenbau Gesellschaft mit beschränkter Haftung und Kompanie ")) << shots;
  EXPECT_TRUE(Has(shots, "Kommanditgesellschaft Ost")) << shots;
  EXPECT_TRUE(Has(shots, "Adres: Hauptstra")) << shots;
  EXPECT_TRUE(Has(shots, "VIES nie znalazł NIP: DE 999999999 !")) << shots;
}

TEST_F(TaxNumberTest, ViesNameWithoutItsNulEndsAtTheAddress) {
  KwerDoubleAnswer& found = Answer("VIES_Status_NET", "DE123456789", 1);
  // Fills the 241 bytes from 4 to 244 with N, so the name touches the address with no NUL between.
  std::memset(found.record + VIES_NAME, 'N', VIES_ADDRESS - VIES_NAME);
  Put(found, VIES_ADDRESS, "ADRES");
  ASSERT_EQ(HeadlessSetScript("{F9}x"), 0);
  EXPECT_EQ(sprawdz_nip_vies("DE", "123456789", 0), NIP_VIES_FOUND);
  std::string shots = Shots();
  // 140 characters of the name in two lines, nothing of the address in them
  EXPECT_TRUE(Has(shots, "Nazwa: " + std::string(70, 'N') + " ")) << shots;
  EXPECT_FALSE(Has(shots, std::string(71, 'N'))) << shots;
  // An N directly followed by the address would mean that reading the name had gone past byte 244.
  EXPECT_FALSE(Has(shots, "NADRES")) << shots;
  EXPECT_TRUE(Has(shots, "Adres: ADRES")) << shots;
}

// ---- the GUS register

constexpr int NA1 = 1, NA2 = 2, KOP = 3, POC = 4, MIA = 5, ULI = 6, KRA = 7, TEL = 13, EMA = 39;

// Runs the GUS lookup against one contractor record held in the table's buffer. Company scripts
// the register's answer, Lookup passes the number and the target fields, and F reads a field back
// for comparison.
class GusTest : public LookupTest {
 protected:
  void SetUp() override {
    LookupTest::SetUp();
    // A failed ASSERT leaves just the function it stands in, so the base SetUp returns here even
    // after a failure and the table must not be opened then.
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5KHNT(0), 0);
    // Starts a new record in the buffer and never appends it, so the lookups work on the fields
    // without adding a contractor to the file.
    d4append_start(Z5KHNT.table, 0);
    d4blank(Z5KHNT.table);
    // The old name and town are markers: a test can tell a field left alone from one overwritten.
    f4assign(Z5KHNT.field[NA1], "STARA NAZWA");
    f4assign(Z5KHNT.field[MIA], "STARE MIASTO");
    // The list is positional and does not follow the field numbers: town and street (5, 6) come
    // before field 4. The nullptr leaves the ninth target without a field.
    targets = {Z5KHNT.field[NA1], Z5KHNT.field[NA2], Z5KHNT.field[KOP], Z5KHNT.field[MIA], Z5KHNT.field[ULI],
               Z5KHNT.field[POC], Z5KHNT.field[KRA], Z5KHNT.field[TEL], nullptr,          Z5KHNT.field[EMA - 1],
               Z5KHNT.field[EMA]};
  }
  // Scripts a found company. The five parameters are the parts that shape the town and street
  // fields; name, postal code, phone and e-mail stay fixed, so they can be checked once after a
  // loop of cases.
  KwerDoubleAnswer& Company(const char* town, const char* postOffice, const char* street, const char* house,
                            const char* flat) {
    KwerDoubleAnswer& a = Answer("BIR1_SzukajNip", "1234563218", 1);
    Put(a, GUS_NAME, "Przedsiębiorstwo Handlowo-Usługowe \"Żuraw\"");
    Put(a, GUS_TOWN, town);
    Put(a, GUS_POST_OFFICE, postOffice);
    Put(a, GUS_STREET, street);
    Put(a, GUS_HOUSE, house);
    Put(a, GUS_FLAT, flat);
    Put(a, GUS_POSTAL, "30-001");
    Put(a, GUS_PHONE, "12 345 67 89");
    Put(a, GUS_EMAIL, "biuro@zuraw.pl");
    return a;
  }
  // The number is copied into a writable buffer because the lookup rewrites it: "PL 1234563218"
  // comes back as "1234563218". The buffer takes 20 characters and the NUL.
  int Lookup(const char* text) {
    std::snprintf(nip, sizeof nip, "%s", text);
    return szukaj_nip_gus(nip, nullptr, nullptr, &targets);
  }
  // The fields hold Mazovia text, so it is trimmed and converted before being compared with the
  // UTF-8 literals of the tests.
  std::string F(int field) { return MazToUtf8Text(Trim(Z5KHNT.field[field]).c_str()); }

  GusTargets targets{};
  char nip[21];
};

// When town and post office agree, ignoring case, the street stands alone without "ul.". When they
// differ, the post office becomes the town and the village leads the street line, which keeps its
// "ul.". With neither post office nor street, the house number is the whole line. The long street
// is cut at 64 characters, inside "Korpusu", so house and flat numbers fall away.
TEST_F(GusTest, TownAndStreetLine) {
  struct Case {
    const char* town;
    const char* postOffice;
    const char* street;
    const char* house;
    const char* flat;
    const char* mia;
    const char* uli;
  } cases[] = {
      {"Kraków", "KRAKÓW", "ul. Długa", "12", "", "Kraków", "Długa 12"},
      {"Kraków", "Kraków", "ul. Długa", "12", "3a", "Kraków", "Długa 12 lok. 3a"},
      {"Zielonki", "Kraków", "ul. Krakowska", "5", "", "Kraków", "Zielonki ul. Krakowska 5"},
      {"Zielonki", "Kraków", "ul. Krakowska", "5", "7", "Kraków", "Zielonki ul. Krakowska 5 lok. 7"},
      {"Bolechowice", "", "", "15", "", "Bolechowice", "15"},
      {"Kraków", "Kraków",
       "ul. Aleja Generała Władysława Andersa i Jego Żołnierzy z Drugiego Korpusu", "120", "45", "Kraków",
       "Aleja Generała Władysława Andersa i Jego Żołnierzy z Drugiego Ko"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uli);
    Company(c.town, c.postOffice, c.street, c.house, c.flat);
    EXPECT_EQ(Lookup("PL 1234563218"), 0);
    EXPECT_STREQ(nip, "1234563218");
    EXPECT_EQ(F(MIA), c.mia);
    EXPECT_EQ(F(ULI), c.uli);
    // The size is in bytes: the cut line has 64 characters, five of them Polish letters of two
    // bytes, so 69 against a limit of 80.
    EXPECT_LE(F(ULI).size(), 64u + 16u);   // UTF-8 bytes of at most 64 characters
  }
  EXPECT_EQ(F(NA1), "Przedsiębiorstwo Handlowo-Usługowe \"Żuraw\"");
  EXPECT_EQ(F(NA2), "");
  EXPECT_EQ(F(KOP), "30-001");
  EXPECT_EQ(F(TEL), "12 345 67 89");
  EXPECT_EQ(F(EMA), "biuro@zuraw.pl");
}

// A wrong check digit and an unknown number each show a box and give -1; a foreign or empty number
// gives -1 quietly. The old name and town must survive the whole sequence.
TEST_F(GusTest, NumbersTheRegisterCannotHelpWith) {
  ASSERT_EQ(HeadlessSetScript("{F9}x"), 0);
  EXPECT_EQ(Lookup("1234563219"), -1);
  EXPECT_TRUE(Has(Shots(), "Błędny NIP !"));
  EXPECT_EQ(Lookup("DE123456789"), -1);   // not Polish: no box
  EXPECT_EQ(Lookup(""), -1);
  Answer("BIR1_SzukajNip", "1234563218", 0);
  ASSERT_EQ(HeadlessSetScript("{F9}x"), 0);
  EXPECT_EQ(Lookup("1234563218"), -1);
  EXPECT_TRUE(Has(Shots(), "W danych GUS nie znaleziono NIP: 1234563218."));
  Answer("BIR1_SzukajNip", "1234563218").fails = 1;
  ASSERT_EQ(HeadlessSetScript("x"), 0);   // the lookup layer's report
  // An unreachable register returns 0, as a completed copy does, so the result alone does not tell
  // whether the fields were filled; the two checks below do.
  EXPECT_EQ(Lookup("1234563218"), 0);
  EXPECT_EQ(F(NA1), "STARA NAZWA");
  EXPECT_EQ(F(MIA), "STARE MIASTO");
}

TEST_F(GusTest, ModifiedRecordIsComparedFirst) {
  Company("Kraków", "Kraków", "ul. Długa", "12", "");
  BrowseContext* ctx = nullptr;
  ASSERT_EQ(allocate_browse(&ctx, Z5KHNT.table, nullptr, nullptr, -1), 0);
  // Without a browse in modify mode the lookup writes straight into the fields, as in the town and
  // street cases; with it the operator first sees old and new data side by side.
  ctx->modify_mode = 1;
  ASSERT_EQ(HeadlessSetScript("{F9}{ESC}"), 0);
  // 27 is the code of Esc: the comparison was refused and the record keeps its old values.
  EXPECT_EQ(Lookup("1234563218"), 27);
  EXPECT_EQ(F(NA1), "STARA NAZWA");
  std::string shots = Shots();
  EXPECT_TRUE(Has(shots, "Dane pobrane z GUS")) << shots;
  EXPECT_TRUE(Has(shots, "nazwa KORBEL:")) << shots;
  EXPECT_TRUE(Has(shots, "STARE MIASTO")) << shots;
  EXPECT_TRUE(Has(shots, "[F2]-przepisz")) << shots;
  // the operator corrects the town before F2
  ASSERT_EQ(HeadlessSetScript("{DOWN}{DOWN}{DOWN}Krakow{F2}"), 0);
  EXPECT_EQ(Lookup("1234563218"), 0);
  EXPECT_EQ(F(NA1), "Przedsiębiorstwo Handlowo-Usługowe \"Żuraw\"");
  EXPECT_EQ(F(MIA), "Krakow");
  EXPECT_EQ(F(ULI), "Długa 12");
  free_browse(&ctx);
}

}  // namespace
