/*
 * Checks how amounts of money are put into Polish words: slownie gives the whole phrase, slownie_3
 * spells digits one by one, and pisz_slownie lays a phrase out on two lines. Expected texts are
 * written in UTF-8 and pass through Utf8ToMazText where they hold Polish letters, since the
 * functions answer in a one-byte character set. That also makes lengths and positions count
 * characters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "env/amount_words.h"
#include "env/code_pages.h"

namespace {

TEST(AmountWords, Words) {
  struct Case {
    double amount;
    const char* currency;
    const char* expected;   // UTF-8
  };
  // The last two digits choose the form: 22 and 122 take "złote", 12 and 112 "złotych", and so
  // does 1. Thousands and millions go by their own group, so 124000 has "tysiące" and 21000
  // "tysięcy". EUR is printed as given, with no unit name after the hundredths, while PLN reads
  // like no currency at all. 1.005 and 2.675 are held as doubles slightly below those figures, yet
  // must still round up to 1 and 68 grosze.
  for (const Case& c : {
           Case{1.00, nullptr, "jeden złotych zero groszy "},
           Case{12345.67, nullptr,
                "dwanaście tysięcy trzysta czterdzieści pięć złotych sześćdziesiąt siedem groszy "},
           Case{0, nullptr, "zero złotych zero groszy "},
           Case{0.02, "PLN", "zero złotych dwa grosze "},
           Case{22.22, nullptr, "dwadzieścia dwa złote dwadzieścia dwa grosze "},
           Case{13.14, nullptr, "trzynaście złotych czternaście groszy "},
           Case{2000, nullptr, "dwa tysiące złotych zero groszy "},
           Case{1000, nullptr, "jeden tysiąc złotych zero groszy "},
           Case{5012000, nullptr, "pięć milionów dwanaście tysięcy złotych zero groszy "},
           Case{1001002003, nullptr, "jeden miliard jeden milion dwa tysiące trzy złote zero groszy "},
           Case{-5.5, nullptr, "minus pięć złotych pięćdziesiąt groszy "},
           Case{3.10, "EUR", "trzy EUR dziesięć "},
           Case{-0.001, nullptr, "zero złotych zero groszy "},
           // Grosze from the amount rounded to whole grosze, as the printed figure shows it.
           Case{1.005, nullptr, "jeden złotych jeden groszy "},
           Case{12.01, nullptr, "dwanaście złotych jeden groszy "},
           Case{1.16, nullptr, "jeden złotych szesnaście groszy "},
           Case{2.675, nullptr, "dwa złote sześćdziesiąt osiem groszy "},
           Case{0.995, nullptr, "jeden złotych zero groszy "},
           Case{19.999, nullptr, "dwadzieścia złotych zero groszy "},
           // The 2-4 form at each end of its units and never for 12-14.
           Case{3.03, nullptr, "trzy złote trzy grosze "},
           Case{4.04, nullptr, "cztery złote cztery grosze "},
           Case{21.21, nullptr, "dwadzieścia jeden złotych dwadzieścia jeden groszy "},
           Case{24.24, nullptr, "dwadzieścia cztery złote dwadzieścia cztery grosze "},
           Case{25.25, nullptr, "dwadzieścia pięć złotych dwadzieścia pięć groszy "},
           Case{102.12, nullptr, "sto dwa złote dwanaście groszy "},
           Case{112.13, nullptr, "sto dwanaście złotych trzynaście groszy "},
           Case{122.99, nullptr, "sto dwadzieścia dwa złote dziewięćdziesiąt dziewięć groszy "},
           Case{3000, nullptr, "trzy tysiące złotych zero groszy "},
           Case{4000000, nullptr, "cztery miliony złotych zero groszy "},
           Case{14000, nullptr, "czternaście tysięcy złotych zero groszy "},
           Case{21000, nullptr, "dwadzieścia jeden tysięcy złotych zero groszy "},
           Case{101000000, nullptr, "sto jeden milionów złotych zero groszy "},
           Case{124000, nullptr, "sto dwadzieścia cztery tysiące złotych zero groszy "},
           Case{112000, nullptr, "sto dwanaście tysięcy złotych zero groszy "},
       }) {
    EXPECT_EQ(std::string(slownie(c.amount, c.currency)), Utf8ToMazText(c.expected)) << c.amount;
  }
}

TEST(AmountWords, HugeAmountsStayInTheBuffer) {
  // The longest words of every group, in the widest amount a numeric field holds.
  std::string words = slownie(-977777777777777777777.0, nullptr);
  EXPECT_LT(words.size(), static_cast<size_t>(SLOWNIE_BUFFER_SIZE));
  // Searching backwards from position 0 can match only at the start, so this tests the opening
  // words.
  EXPECT_EQ(words.rfind(Utf8ToMazText("minus dziewięćset siedemdziesiąt siedem trylionów "), 0), 0u) << words;
  EXPECT_EQ(words.substr(words.size() - 7), "groszy ");
  std::string biggest = slownie(99999999999999999999.0, nullptr);   // 1e20 as a double
  EXPECT_EQ(biggest, Utf8ToMazText("sto trylionów złotych zero groszy "));
  for (double beyond : {1.5e21, 1e300, -1e300, std::nan("")}) {
    std::string text = slownie(beyond, "PLN");
    // An amount too large to word, or not a number, comes out as asterisks alone; an empty text
    // would pass this check, hence the next one.
    EXPECT_EQ(text.find_first_not_of('*'), std::string::npos) << beyond;
    EXPECT_FALSE(text.empty());
  }
}

TEST(AmountWords, DigitByDigit) {
  char out[64];
  // The number after the buffer limits how many characters are read: 3 of "5.67890" leave "5.6",
  // hence 6/100. A point or a comma parts the hundredths, and a text without either gets no
  // currency.
  EXPECT_EQ(std::string(slownie_3("123.45", out, 6, nullptr)), Utf8ToMazText("jed*dwa*trz*zł 45/100"));
  EXPECT_EQ(std::string(slownie_3(" 90,05", out, 6, "EUR")), "dzi*zer* EUR 05/100");
  EXPECT_EQ(std::string(slownie_3("  12", out, 4, nullptr)), "jed*dwa*");
  EXPECT_EQ(std::string(slownie_3("5.67890", out, 3, nullptr)), Utf8ToMazText("pię*zł 6/100"));
}

}  // namespace

namespace {

TEST(AmountWords, TwoLinesOfWords) {
  char line1[128], line2[128];
  std::memset(line1, '#', sizeof line1);
  std::memset(line2, '#', sizeof line2);
  pisz_slownie(line1, line2, slownie(12345.67, nullptr), 40);
  std::string words = Utf8ToMazText(
      "dwanaście tysięcy trzysta czterdzieści pięć złotych sześćdziesiąt siedem groszy ");
  // Neither line is terminated, so each is copied by its length. The first four words with their
  // blanks fill 39 columns, and the next word, four letters long, no longer fits in the 40th.
  std::string first(line1, 40), second(line2, 40);
  EXPECT_EQ(line1[40], '#');
  EXPECT_EQ(line2[40], '#');
  EXPECT_EQ(first, words.substr(0, 39) + " ");   // broken at a blank
  EXPECT_EQ(second, words.substr(39, 40));
  std::memset(line1, '#', sizeof line1);
  pisz_slownie(line1, line2, "a", 120);   // at most 100 wide
  EXPECT_EQ(line1[99], ' ');
  EXPECT_EQ(line1[100], '#');
}

}  // namespace
