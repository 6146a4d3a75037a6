// The notices of changes mended, as the error log keeps them.
#include <string>

#include "db/change_mark.h"
#include "env/code_pages.h"
#include "tests/db/db_test_support.h"

namespace {

class MendedNoticeTest : public DbTest {
 protected:
  std::string Log() const { return ReadFile(Path("home/ER.Log")); }
};

// Two changes mended in one moment (a table's record past its count cut,
// then a document's change of lines finished), as a register's opening
// meets them: each is an entry of the log of its own, not run on into the
// one before, its lines apart as the log's are (CR LF, code page 1250);
// each is shown in its own box as it was told.
TEST_F(MendedNoticeTest, NoticesOfOneMomentAreEachAnEntryOfTheLogWithItsLinesApart) {
  const std::string cut = Utf8ToMazText(
      "Baza Z5SPRE25.DBF kończyła się rekordem, którego\ndopisywanie zostało przerwane; rekord ten został odcięty.");
  const std::string finished = Utf8ToMazText(
      "Zmiana pozycji dokumentu FV/1 nie została dokończona:\nJego sumy i rozliczenie obliczono teraz ponownie.");
  const std::string before = Log();
  db_report_mended(cut.c_str());
  db_report_mended(finished.c_str());
  EXPECT_EQ(Log().substr(before.size()),
            "\r\n\r\n#10:00:00 LGM(1087):Baza Z5SPRE25.DBF ko\xF1" "czy\xB3" "a si\xEA rekordem, kt\xF3rego\r\n"
            "dopisywanie zosta\xB3o przerwane; rekord ten zosta\xB3 odci\xEAty."
            "\r\n\r\n#10:00:00 LGM(1087):Zmiana pozycji dokumentu FV/1 nie zosta\xB3" "a doko\xF1" "czona:\r\n"
            "Jego sumy i rozliczenie obliczono teraz ponownie.");
  ASSERT_EQ(screen.shown.size(), 2u);
  EXPECT_EQ(screen.shown[0].text, cut);
  EXPECT_EQ(screen.shown[1].text, finished);
}

}  // namespace
