// A catalogue record whose save is refused (the disk full at its write) or
// whose lock's wait the operator gives up (another workstation holds the
// table), on the real program: a box says it is not saved yet, the operator
// is back in the form with what was typed, and F2 there saves it.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "db/db_lock.h"
#include "db/index_verify.h"
#include "tables/firm_tables.h"
#include "tests/app/program_partner.h"
#include "tests/masterdata/catalogue_road.h"

namespace {

struct Catalogue {
  const char* name;
  const char* list;     // from START to its list
  const char* append;   // from the list to the new record typed in its form
  const char* modify;   // from the list to the record's name changed in its form
  const char* again;    // the form shown again, to where F2 saves (the type's menu)
  const char* file;     // its table as the disk names it
  TableHandles* handles;
  int (*open)(int);
  const char* code;     // its code and name fields
  const char* title;
  const char* record;   // as Records gives it
  const char* typed;    // its name as the form shows it
  const char* changed;  // the record with its name changed, as Records gives it
  const char* retyped;  // the changed name as the form shows it
};

void PrintTo(const Catalogue& c, std::ostream* out) { *out << c.name; }

const Catalogue kCatalogues[] = {
    {"Goods", "s{ENTER}mt", "dTOW1{ENTER}Towar Pierwszy", "{ALT+M}{ENTER}Towar Zmieniony", "", "/Z5TOWA25.DBF",
     &Z5TOWA, OpenZ5TOWA, "KOD", "NA1", "TOW1|Towar Pierwszy|", "Towar Pierwszy", "TOW1|Towar Zmieniony|",
     "Towar Zmieniony"},
    {"Contractors", "s{ENTER}kh", "d{ENTER}{ENTER}K1{ENTER}{ENTER}Kontrahent Pierwszy",
     "{ALT+M}{ENTER}{ENTER}{ENTER}{ENTER}Kontrahent Zmieniony", "{ENTER}", "/Z5KHNT.DBF", &Z5KHNT, OpenZ5KHNT, "KOD",
     "NA1", "K1|Kontrahent Pierwszy|", "Kontrahent Pierwszy", "K1|Kontrahent Zmieniony|", "Kontrahent Zmieniony"},
    {"Services", "s{ENTER}mu", "dUSL1{ENTER}Usługa Pierwsza", "{ALT+M}{ENTER}Usługa Zmieniona", "", "/Z5USLU.DBF",
     &Z5USLU, OpenZ5USLU, "KOD", "NA1", "USL1|Usługa Pierwsza|", "Usługa Pierwsza", "USL1|Usługa Zmieniona|",
     "Usługa Zmieniona"},
    {"Accounts", "s{ENTER}kn", "{ENTER}12{ENTER}Konto Pierwsze", "{ALT+M}{ENTER}Konto Zmienione", "", "/Z5KONT.DBF",
     &Z5KONT, OpenZ5KONT, "NUM", "NAZ", "12 -|Konto Pierwsze|", "Konto Pierwsze", "12 -|Konto Zmienione|",
     "Konto Zmienione"},
    {"Descriptions", "s{ENTER}ko", "{ENTER}K1{ENTER}Opis pierwszy", "{ALT+M}{ENTER}Opis zmieniony", "", "/Z5OPIS.DBF",
     &Z5OPIS, OpenZ5OPIS, "KOD", "OP1", "K1|Opis pierwszy|", "Opis pierwszy", "K1|Opis zmieniony|", "Opis zmieniony"},
};

constexpr const char* LEAVE = "{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}";

// Each catalogue a test case.
class CatalogueKeptRoadTest : public CatalogueRoadTest, public ::testing::WithParamInterface<Catalogue> {
 protected:
  void TearDown() override {
    Release();
    CatalogueRoadTest::TearDown();
  }
  // The firm with each catalogue's table made, empty.
  void FirmWithCatalogues() {
    std::filesystem::current_path(dir);
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    MakeFirm();
    RunToEnd(std::string(LOGO) + "s{ENTER}mt{ESC}khd{ESC}{ESC}mu{ESC}kn{ESC}ko{ESC}" + LEAVE);
  }
  // A second workstation holds the whole table until the program opens
  // `sign` (a pipe) for writing; it then copies the program's screen to
  // `seen`, lets go and makes `released`.
  void Hold(const Catalogue& c) {
    sign = partner.Pipe(dir + "sign");
    released = dir + "released";
    seen = dir + "seen.txt";
    std::remove(released.c_str());
    ASSERT_TRUE(partner.Start([this, &c] {
      d4close_all(&env->engine);
      EnterFirm();
      if (c.open(0) != 0 || d4lock_all(c.handles->table) != 0) return 1;
      partner.Ready();
      ProgramPartner::Await(sign);
      WriteFile(seen, ReadFile(dir + "screen.txt"));
      d4unlock(c.handles->table);
      WriteFile(released, "");
      return 0;
    })) << "the second workstation holds the table";
  }
  // A second workstation takes the table's index lock once the program
  // opens `take` (a pipe) for writing, makes `held`, and lets go once the
  // program opens `give`, making `released`.
  void HoldIndexBetweenSigns(const Catalogue& c) {
    take = partner.Pipe(dir + "take");
    give = partner.Pipe(dir + "give");
    held = dir + "held";
    released = dir + "released";
    std::remove(held.c_str());
    std::remove(released.c_str());
    ASSERT_TRUE(partner.Start([this, &c] {
      d4close_all(&env->engine);
      EnterFirm();
      if (c.open(0) != 0) return 1;
      partner.Ready();
      ProgramPartner::Await(take);
      if (d4lock_index(c.handles->table) != 0) return 1;
      WriteFile(held, "");
      ProgramPartner::Await(give);
      d4unlock(c.handles->table);
      WriteFile(released, "");
      return 0;
    })) << "the second workstation opens the table";
  }
  // The firm with the catalogue's record typed and saved.
  void FirmWithRecord(const Catalogue& c) {
    FirmWithCatalogues();
    RunToEnd(std::string(LOGO) + c.list + c.append + "{F2}t" + LEAVE);
    EXPECT_EQ(Saved(c), std::vector<std::string>({c.record}));
  }
  // Ends the holder should the program never have given its sign.
  void Release() { EXPECT_EQ(partner.Stop(), 0) << "the second workstation"; }
  std::vector<std::string> Saved(const Catalogue& c) {
    return Records(*c.handles, c.open, c.code, c.title, nullptr);
  }

  ProgramPartner partner;
  std::string sign, released, seen, take, give, held;
};

#ifdef ZELSAL_TEST_FAULTS
// The disk refuses the record's write once, then has room again.
TEST_P(CatalogueKeptRoadTest, ARecordWhoseWriteIsRefusedIsKeptInTheFormAndSavedByF2) {
  const Catalogue& c = GetParam();
  FirmWithCatalogues();
  environment = std::string("ZELSAL_FAIL_WRITES='ENOSPC:") + c.file + ":0:1'";
  const std::string saving = std::string(LOGO) + c.list + c.append + "{F2}t";
  Outcome refused = Run(saving);
  EXPECT_TRUE(Has(refused, "Zapis do zbioru")) << refused.screen;
  EXPECT_TRUE(Has(refused, "Brak miejsca na dysku.")) << refused.screen;
  Outcome kept = Run(saving + "{ENTER}");
  for (const char* text : {"Pozycja nie została jeszcze zapisana.",
                           "Zapisz ją (F2), gdy przyczyna błędu zostanie usunięta."})
    EXPECT_TRUE(Has(kept, text)) << text << "\n" << kept.screen;
  Outcome form = Run(saving + "{ENTER}{ENTER}");
  EXPECT_TRUE(Has(form, c.typed)) << form.screen;
  RunToEnd(saving + "{ENTER}{ENTER}" + c.again + "{F2}t" + LEAVE);
  environment.clear();
  EXPECT_EQ(Saved(c), std::vector<std::string>({c.record}));
}
#endif  // ZELSAL_TEST_FAULTS

// Another workstation holds the table: the operator gives the wait up with
// Esc, reads the box, and F2 saves the record once the other one let go.
TEST_P(CatalogueKeptRoadTest, ARecordWhoseWaitIsGivenUpIsKeptInTheFormAndSavedByF2) {
  const Catalogue& c = GetParam();
  FirmWithCatalogues();
  Hold(c);
  if (HasFatalFailure()) return;
  RunToEnd(std::string(LOGO) + c.list + c.append + "{F2}t{ESC}{TOUCH " + sign + "}{AWAIT " + released + "}{ENTER}" + c.again +
           "{F2}t" + LEAVE);
  Release();
  const std::string box = ReadFile(seen);
  for (const char* text :
       {"Pozycja nie została jeszcze zapisana.", "Zapisz ją (F2), gdy inne stanowisko zwolni dane.", c.typed})
    EXPECT_NE(box.find(text), std::string::npos) << text << "\n" << box;
  EXPECT_EQ(Saved(c), std::vector<std::string>({c.record}));
}

#ifdef ZELSAL_TEST_FAULTS
// Alt+M on the record, its name changed, F2: the disk refuses the write
// once. The operator is told, the form keeps the new name and the record
// stays as stored; Esc leaves it so, F2 in the form stores the change.
TEST_P(CatalogueKeptRoadTest, AChangeWhoseWriteIsRefusedIsKeptInTheFormAndSavedByF2) {
  const Catalogue& c = GetParam();
  FirmWithRecord(c);
  environment = std::string("ZELSAL_FAIL_WRITES='ENOSPC:") + c.file + ":0:1'";
  const std::string refused = std::string(LOGO) + c.list + c.modify + "{F2}t{VIEW}{ENTER}{VIEW}{ENTER}{VIEW}";
  std::vector<std::string> views = RunViewing(refused + "{ESC}" + LEAVE);
  ASSERT_EQ(views.size(), 3u);
  for (const char* text : {"Zapis do zbioru", "Brak miejsca na dysku."})
    EXPECT_NE(views[0].find(text), std::string::npos) << text << "\n" << views[0];
  for (const char* text :
       {"Pozycja nie została jeszcze zapisana.", "Zapisz ją (F2), gdy przyczyna błędu zostanie usunięta."})
    EXPECT_NE(views[1].find(text), std::string::npos) << text << "\n" << views[1];
  EXPECT_NE(views[2].find(c.retyped), std::string::npos) << views[2];
  EXPECT_NE(views[2].find("[F2]-Zapisz"), std::string::npos) << views[2];
  EXPECT_EQ(Saved(c), std::vector<std::string>({c.record}));

  RunViewing(refused + c.again + "{F2}t" + LEAVE);
  environment.clear();
  EXPECT_EQ(Saved(c), std::vector<std::string>({c.changed}));
}
#endif  // ZELSAL_TEST_FAULTS

// Another workstation holds the table's index while the name is changed:
// the operator gives the wait of F2 up, reads the box, and F2 in the form
// stores the change once the other one let go.
TEST_P(CatalogueKeptRoadTest, AChangeWhoseWaitIsGivenUpIsKeptInTheFormAndSavedByF2) {
  const Catalogue& c = GetParam();
  FirmWithRecord(c);
  HoldIndexBetweenSigns(c);
  if (HasFatalFailure()) return;
  std::vector<std::string> views =
      RunViewing(std::string(LOGO) + c.list + c.modify + "{TOUCH " + take + "}{AWAIT " + held + "}{F2}t{ESC}{VIEW}" +
                 "{TOUCH " + give + "}{AWAIT " + released + "}{ENTER}{VIEW}" + c.again + "{F2}t" + LEAVE);
  Release();
  ASSERT_EQ(views.size(), 2u);
  for (const char* text : {"Pozycja nie została jeszcze zapisana.", "Zapisz ją (F2), gdy inne stanowisko zwolni dane."})
    EXPECT_NE(views[0].find(text), std::string::npos) << text << "\n" << views[0];
  EXPECT_NE(views[1].find(c.retyped), std::string::npos) << views[1];
  EXPECT_EQ(Saved(c), std::vector<std::string>({c.changed}));
}

INSTANTIATE_TEST_SUITE_P(Catalogues, CatalogueKeptRoadTest, ::testing::ValuesIn(kCatalogues),
                         [](const auto& info) { return std::string(info.param.name); });

#ifdef ZELSAL_TEST_FAULTS
// A list of the program's directory whose form writes it: the country of
// the last row and the firm, each a field changed by Alt+M.
struct ListChange {
  const char* name;
  const char* list;     // from START to the list
  const char* change;   // Alt+M and the field changed
  const char* file;     // its table as the disk names it
  TableHandles* handles;
  int (*open)(int);
  const char* key;      // the field and value that find the record
  const char* keyValue;
  const char* field;    // the field changed, as stored before and after
  const char* before;
  const char* after;
};

const ListChange kLists[] = {
    {"countries", "s{ENTER}ke", "{ALT+M}{ENTER}{ENTER}{ENTER}AED", "/Z5KRAJ.DBF", &Z5KRAJ, OpenZ5KRAJ, "KKR", "AE",
     "KOD", "", "AED"},
    {"firms", "k", "{ALT+M}Firma Zmieniona", "/Z5KATA.DBF", &Z5KATA, OpenZ5KATA, "KAT", "firma1", "NAZ", "FIRMA1",
     "Firma Zmieniona"},
};

class ListKeptRoadTest : public CatalogueRoadTest {
 protected:
  // The changed field of the list's record, read where the program keeps
  // the table; its index is to agree with its records.
  std::string Stored(const ListChange& l) {
    TransDir(EnvFromDiskPath(home).c_str(), &env->programPath);
    std::strcpy(env->sharedCatalogueDir, EnvFromDiskPath(home).c_str());
    if (l.open(0) != 0) return "<no table>";
    DbTable* t = l.handles->table;
    char report[300] = "";
    EXPECT_EQ(d4verify(t, report, sizeof report), 0) << report;
    std::string value = "<no record>";
    for (long r = 1; r <= d4reccount(t); r++)
      if (d4go(t, r) == 0 && Trimmed(FieldText(t, l.key)) == l.keyValue) value = Trimmed(FieldText(t, l.field));
    d4close_all(&env->engine);
    return value;
  }
  static std::string Trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text.erase(0, text.find_first_not_of(' '));
  }
};

// The disk refuses the change's write once: told, the form keeps the new
// value and the record stays as stored; Esc leaves it so, F2 in the form
// stores the change.
TEST_F(ListKeptRoadTest, AChangeWhoseWriteIsRefusedIsKeptInTheFormAndSavedByF2) {
  for (const ListChange& l : kLists) {
    SCOPED_TRACE(l.name);
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    MakeFirm();
    RunToEnd(std::string(LOGO) + l.list + LEAVE);   // the table made, as its first opening seeds it
    environment = std::string("ZELSAL_FAIL_WRITES='ENOSPC:") + l.file + ":0:1'";
    const std::string refused = std::string(LOGO) + l.list + l.change + "{F2}t{VIEW}{ENTER}{VIEW}{ENTER}{VIEW}";
    std::vector<std::string> views = RunViewing(refused + "{ESC}" + LEAVE);
    ASSERT_EQ(views.size(), 3u);
    EXPECT_NE(views[0].find(l.file + 1), std::string::npos) << views[0];
    for (const char* text :
         {"Pozycja nie została jeszcze zapisana.", "Zapisz ją (F2), gdy przyczyna błędu zostanie usunięta."})
      EXPECT_NE(views[1].find(text), std::string::npos) << text << "\n" << views[1];
    EXPECT_NE(views[2].find(l.after), std::string::npos) << views[2];
    EXPECT_NE(views[2].find("[F2]-Zapisz"), std::string::npos) << views[2];
    EXPECT_EQ(Stored(l), l.before);

    RunViewing(refused + "{F2}t" + LEAVE);
    environment.clear();
    EXPECT_EQ(Stored(l), l.after);
    if (HasFailure()) return;
  }
}
#endif  // ZELSAL_TEST_FAULTS

}  // namespace
