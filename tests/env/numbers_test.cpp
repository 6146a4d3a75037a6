/*
 * Pins down rounding, number formatting and number parsing by tables of inputs with their exact
 * results. Formatters write into fields of fixed width, so buffers are filled with '#' first and
 * the byte behind the field is checked afterwards. Parsers take a pointer and a length and are
 * checked on blanks, signs, overflow and text running on past the length. A seeded random run also
 * compares the formatter with printf, and the parser with strtod, on the same texts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "env/numbers.h"
#include "tests/env/environment_fixture.h"

namespace {

// A scaled value goes up from a fraction of about .49995, not exactly .5. 1.0049996 scales to
// 100.49996 and gives 1.01, while 1.0049994 scales to 100.49994 and gives 1.00. The margin also
// catches 1.005 and 2.675, whose doubles lie just below the half. Negative values mirror positive
// ones.
TEST(Numbers, RoundUsesTheThresholdOfTheLastKeptPlace) {
  struct Case {
    double x;
    int decimals;
    double expected;
  };
  for (const Case& c : {Case{1.0049996, 2, 1.01}, Case{1.0049994, 2, 1.00}, Case{-2.5, 0, -3},
                        Case{0.49994, 0, 0}, Case{0.49995, 0, 1}, Case{-0.49995, 0, -1}, Case{2.5, 0, 3},
                        Case{1.005, 2, 1.01}, Case{2.675, 2, 2.68}, Case{1.16, 2, 1.16}, Case{12.01, 2, 12.01},
                        Case{-1.005, 2, -1.01}, Case{0.1234565, 6, 0.123457}, Case{123.4, 0, 123}}) {
    EXPECT_DOUBLE_EQ(ROUND(c.x, c.decimals), c.expected) << c.x << " " << c.decimals;
  }
  // ROUND_VAT cuts the fraction unless the value is within a hair of the next whole number: 2.9999
  // stays 2 and 2.99996 becomes 3.
  EXPECT_EQ(ROUND_VAT(2.99996), 3);
  EXPECT_EQ(ROUND_VAT(2.9999), 2);
  EXPECT_EQ(ROUND_VAT(-2.99996), -3);
  // RoundLong takes halves away from zero on both sides.
  EXPECT_EQ(RoundLong(2.5), 3);
  EXPECT_EQ(RoundLong(-2.5), -3);
  EXPECT_EQ(RoundLong(2.4), 2);
}

TEST(Numbers, SmallArithmetic) {
  EXPECT_EQ(ZerujMinusowe(-3), 0);
  EXPECT_EQ(ZerujMinusowe(3), 3);
  EXPECT_EQ(MniejszaWartosc(1.5, -2), -2);
  EXPECT_EQ(WiekszaLiczba(1, 7), 7);
  // The result is the whole part of the logarithm, so 1023 gives 9 and 1024 gives 10. Zero has no
  // logarithm and gives 0.
  for (auto [n, log] : {std::pair{0ul, 0}, {1ul, 0}, {2ul, 1}, {3ul, 1}, {1023ul, 9}, {1024ul, 10}})
    EXPECT_EQ(IntLog2(n), log) << n;
}

TEST(Numbers, DoubleToText) {
  struct Case {
    double x;
    int width, decimals;
    const char* expected;
  };
  // A number that does not fit fills its field with stars: 12345.68 needs 8 places and gets 7. The
  // zero before the point is the one character that may be given up, as in "-.50" for a width of
  // 4. NAN gives stars as well.
  for (const Case& c : {Case{-0.5, 4, 2, "-.50"}, Case{-0.5, 5, 2, "-0.50"}, Case{0.5, 4, 2, "0.50"},
                        Case{12345.678, 8, 2, "12345.68"}, Case{12345.678, 7, 2, "*******"},
                        Case{-5, 2, 0, "-5"}, Case{-15, 2, 0, "**"}, Case{15, 2, 0, "15"},
                        Case{0.001, 6, 2, "  0.00"}, Case{0.05, 6, 3, " 0.050"}, Case{-12.5, 6, 1, " -12.5"},
                        Case{-123.4, 5, 1, "*****"}, Case{7, 3, 0, "  7"}, Case{1e300, 20, 2, "********************"},
                        Case{NAN, 5, 1, "*****"}, Case{0, 1, 0, "0"}}) {
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    c4dtoa(c.x, buffer, c.width, c.decimals, 0);
    // With 0 as the last argument no terminator is written, so the text has to be taken by its
    // width.
    EXPECT_EQ(std::string(buffer, c.width), c.expected) << c.x;
    EXPECT_EQ(buffer[c.width], '#') << "wrote past the width";
  }
  char terminated[8];
  // With 1 as the last argument a NUL follows the field, so the buffer needs one byte more than
  // the width.
  EXPECT_STREQ(c4dtoa(3.25, terminated, 5, 2, 1), " 3.25");
}

TEST(Numbers, BadWidthsAreFatal) {
  RecordingScreenHook screen;
  char buffer[256];
  // Refused are a width of 129, a negative width, as many decimals as the field is wide, and
  // negative decimals. The buffer has 256 bytes, so 129 is turned down by the rule and not for
  // want of room.
  for (auto [width, decimals] : {std::pair{129, 0}, {-1, 0}, {5, 5}, {5, -1}}) {
    try {
      c4dtoa(1, buffer, width, decimals, 0);
      // Reached only if c4dtoa returns instead of stopping; the loop then goes on to the next
      // pair.
      ADD_FAILURE() << width << " " << decimals;
    } catch (const FatalStopCaught& stop) {
      EXPECT_EQ(stop.exitCode, 1);
    }
  }
}

TEST(Numbers, LongToText) {
  struct Case {
    long n;
    int width;
    const char* expected;
  };
  // A negative width asks for leading zeros in a field of its absolute size, so 42 with -5 gives
  // 00042. A negative number gets stars there even when it would fit, and -12345 needs a sixth
  // place for its sign.
  for (const Case& c : {Case{-42, 5, "  -42"}, Case{-42, -5, "*****"}, Case{42, -5, "00042"},
                        Case{123456, 5, "*****"}, Case{-1234, 5, "-1234"}, Case{-12345, 5, "*****"},
                        Case{0, 3, "  0"}, Case{0, -3, "000"}, Case{99999, 5, "99999"}}) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    c4ltoa(c.n, buffer, c.width);
    // The sign of the width is only a padding mark; the field itself is as long as the absolute
    // value.
    int w = c.width < 0 ? -c.width : c.width;
    EXPECT_EQ(std::string(buffer, w), c.expected) << c.n << " " << c.width;
    EXPECT_EQ(buffer[w], '#');
  }
}

TEST(Numbers, TextToNumbers) {
  EXPECT_EQ(c4atoi("  -12x", 6), -12);
  EXPECT_EQ(c4atoi("12345", 3), 123);
  EXPECT_EQ(c4atol("  ", 2), 0);
  char text[] = "ab   ";
  EXPECT_STREQ(c4trim_n(text, 10), "ab");
  char longer[] = "abcdef";
  // The size counts the terminator, so 4 leaves three characters. In the call before, the blanks
  // at the end are cut.
  EXPECT_STREQ(c4trim_n(longer, 4), "abc");

  struct Case {
    const char* text;
    double expected;
  };
  // Signs may stand before or after the digits, and blanks between digits are skipped. Thirteen
  // digits are kept and later ones dropped without scaling, so 12345678901234 reads as
  // 1234567890123. A second point is passed over, which makes 1.2.3 read as 1.23.
  for (const Case& c : {Case{"  12.50", 12.5}, Case{".5", 0.5}, Case{"-12.5", -12.5}, Case{"12.5-", -12.5},
                        Case{"0.1", 0.1}, Case{"1 234.56", 1234.56}, Case{"12345678901234", 1234567890123.0},
                        Case{"  123", 123}, Case{"abc", 0}, Case{"1.2.3", 1.23}, Case{"0.07", 0.07}}) {
    EXPECT_EQ(QuickDouble(c.text, static_cast<int>(std::strlen(c.text))), c.expected) << c.text;
  }
  double zero = QuickDouble("-0.00", 5);
  EXPECT_EQ(zero, 0);
  // Negative zero compares equal to zero, so the sign bit needs its own check.
  EXPECT_FALSE(std::signbit(zero));
  EXPECT_EQ(QuickDouble("123", 0), 0);
  EXPECT_EQ(QuickDouble("12345", 3), 123);   // exactly the length, no terminator needed
}

// The field widths of the stored tables, over values of every size that
// fits: the text is the correctly rounded one printf gives, and reading it
// back gives the double that text stands for.
TEST(Numbers, FieldTextsMatchPrintfAndReadBack) {
  struct Case {
    int width, decimals;
  };
  // The fixed seed gives the same values at each run, so a failure can be repeated.
  std::mt19937_64 random(20261210);
  for (Case c : {Case{10, 0}, Case{12, 2}, Case{15, 2}, Case{13, 4}, Case{14, 4}, Case{8, 3}, Case{11, 6},
                 Case{5, 1}, Case{3, 1}, Case{13, 0}}) {
    // Places before the point: a field of 12 with 2 decimals has 12 - 2 - 1 = 9. One of them is
    // kept for the sign, so the values stay below 10 to the power 8.
    int int_width = c.decimals > 0 ? c.width - c.decimals - 1 : c.width;
    double top = std::pow(10.0, int_width - 1);    // room for a sign
    for (int i = 0; i < 3000; i++) {
      double x;
      switch (i % 4) {
        // Shifting by 11 leaves 53 random bits, as many as a double holds, and scaling by 2 to the
        // power -53 puts them in the range from 0 up to but not including 1.
        case 0: x = std::ldexp((double)(random() >> 11), -53) * top; break;
        case 1: x = -std::ldexp((double)(random() >> 11), -53) * top; break;
        // Exact halves of the last place and values right beside them.
        case 2: x = (double)(long long)(random() % 100000) / std::pow(10.0, c.decimals) + 0.5 / std::pow(10.0, c.decimals); break;
        // Takes the double right next to a half, below it when i % 8 is 3 and above it when it is
        // 7, then moves it to the last place of the field.
        default: x = std::nextafter((double)(long long)(random() % 1000) + 0.5, i % 8 == 3 ? 0.0 : 1e9) / std::pow(10.0, c.decimals); break;
      }
      // The last two kinds of value do not depend on the field width, so narrow fields drop those
      // too large for them.
      if (std::fabs(x) >= top) continue;
      char expected[64];
      std::snprintf(expected, sizeof expected, "%*.*f", c.width, c.decimals, x);
      char got[64];
      std::memset(got, '#', sizeof got);
      c4dtoa(x, got, c.width, c.decimals, 0);
      std::string text(got, (size_t)c.width);
      // printf keeps "0" before the point where the field has no room for it.
      if (std::strlen(expected) == (size_t)c.width) {
        // Compared only where printf keeps to the width. For -0.5 in a field of 3 it writes four
        // characters, and the two texts differ rightly.
        EXPECT_EQ(text, expected) << x << " " << c.width << "," << c.decimals;
      }
      EXPECT_EQ(got[c.width], '#');
      // Width less the point must be at most 13, the number of digits QuickDouble keeps. The 15,2
      // field has 14 places and is not read back.
      if (c.width - (c.decimals > 0) <= 13) {
        EXPECT_EQ(QuickDouble(got, c.width), std::strtod(text.c_str(), nullptr)) << text;
      }
    }
  }
}

TEST(Numbers, WholeNumberTextsReadAsStrtolDoes) {
  // Numbers past the range of long must stop at its limits as strtol does, and a sign with no
  // digit right behind it gives 0.
  for (const char* text : {"42", "  -17", "+8", "\t\n 5x", "-", "", "0009", "9223372036854775807",
                           "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
                           "99999999999999999999999", " - 3", "12 34"}) {
    std::string copy = text;
    EXPECT_EQ(c4atol(text, (int)copy.size()), std::strtol(text, nullptr, 10)) << "'" << text << "'";
  }
  // The length ends the text even without a terminator, and a NUL ends it early.
  EXPECT_EQ(c4atol("123456", 4), 1234);
  // The literal is split because \034 would be read as one octal escape.
  EXPECT_EQ(c4atol("12\0" "34", 5), 12);
}

// Field texts as stored: blanks before the number (more than eight of them
// too), signs, decimals, lengths past thirteen digits and past the range of
// long, and a length that ends the text before its NUL.
TEST(Numbers, FieldTextsReadExactly) {
  struct Whole {
    std::string text;
    long expected;
  };
  // Reading ends at the first byte that is no digit; the slash and colon cases are the characters
  // right beside 0 and 9. Values out of range stop at the limits of long. After 120 blanks only
  // seven digits count, so no more than 127 bytes of a field are looked at.
  for (const Whole& c : {Whole{"          ", 0}, Whole{"         1", 1}, Whole{"        -7", -7},
                         Whole{"  +  5", 0}, Whole{"\t\t\t\t\t\t\t\t\t42", 42}, Whole{"        -", 0},
                         Whole{std::string(18, ' ') + "123456789012345678", 123456789012345678L},
                         Whole{"999999999999999999", 999999999999999999L},
                         Whole{"9223372036854775807", 9223372036854775807L},
                         Whole{"9223372036854775808", 9223372036854775807L},
                         Whole{"-9223372036854775808", -9223372036854775807L - 1},
                         Whole{"-9223372036854775809", -9223372036854775807L - 1},
                         Whole{std::string(30, '0') + "42", 42},
                         Whole{"                1234567890123456789012", 9223372036854775807L},
                         Whole{"12345678 9", 12345678}, Whole{"        12.34", 12},
                         Whole{std::string(120, ' ') + "1234567890", 1234567},
                         // Up to eight digits running to the end of the field are read as one word;
                         // any other byte among them leaves the reading to the digit-by-digit loop.
                         Whole{"12345678", 12345678}, Whole{"  98765432", 98765432}, Whole{" -12345678", -12345678},
                         Whole{"   +00042", 42}, Whole{"  -0000000", 0}, Whole{"123456789", 123456789},
                         Whole{"     1234 ", 1234}, Whole{"    1:2345", 1}, Whole{"    1/2345", 1},
                         Whole{"    12\x80" "34", 12}, Whole{std::string("     \0 12", 10), 0},
                         Whole{"     -+123", 0}, Whole{"       7", 7}}) {
    // The length comes from the string object, so a NUL inside the text is handed over too.
    EXPECT_EQ(c4atol(c.text.data(), (int)c.text.size()), c.expected) << "'" << c.text << "'";
  }
  struct Decimal {
    std::string text;
    double expected;
  };
  // Digits past the thirteenth are dropped on either side of the point: 1234567890123.45 loses its
  // decimals. Commas are skipped like blanks, and 00000000000.07 uses exactly thirteen digits.
  for (const Decimal& c : {Decimal{"            ", 0}, Decimal{"     1234.56", 1234.56},
                           Decimal{"    -1234.56", -1234.56}, Decimal{"        0.00", 0},
                           Decimal{"  1234567890.12", 1234567890.12}, Decimal{"9999999999.99", 9999999999.99},
                           Decimal{"12345678901234.5", 1234567890123.0},
                           Decimal{"     1234567890123.45", 1234567890123.0},
                           Decimal{"-1234567890123456", -1234567890123.0}, Decimal{"        .5", 0.5},
                           Decimal{"   12.5-", -12.5}, Decimal{"1,234.50", 1234.5}, Decimal{"\t\t1.5", 1.5},
                           Decimal{std::string(20, ' ') + "7.25", 7.25},
                           Decimal{std::string(20, ' ') + "-0.01", -0.01}, Decimal{"00000000000.07", 0.07},
                           // One division by the power of ten of the decimals, never a multiplication by
                           // its inverse (3 x 0.1 is 0.30000000000000004), up to twelve decimals.
                           Decimal{"         0.3", 0.3}, Decimal{"      123.45", 123.45},
                           Decimal{"1.000000000001", 1.000000000001}, Decimal{" .000000000007", 7e-12},
                           Decimal{"9.999999999999", 9.999999999999}, Decimal{"   12345678.9", 12345678.9}}) {
    EXPECT_EQ(QuickDouble(c.text.data(), (int)c.text.size()), c.expected) << "'" << c.text << "'";
  }
  // Twelve bytes are eight blanks and "12.3"; the 45 behind them must not be read.
  EXPECT_EQ(QuickDouble("        12.345", 12), 12.3);   // the length ends the field
  EXPECT_EQ(c4atol("        123456", 12), 1234);
}

TEST(Numbers, GroupedText) {
  struct Case {
    double x;
    int width, decimals;
    const char* expected;
    int blanks;
  };
  // The width holds for the number before grouping, and each separating blank makes the text
  // longer. 1234567.5 in 12 places gives 14 characters and returns 2, so a buffer needs room for
  // the width, the blanks and the NUL.
  for (const Case& c : {Case{1234567.5, 12, 2, "  1 234 567.50", 2}, Case{-1234.5, 10, 2, "  -1 234.50", 1},
                        Case{999, 5, 0, "  999", 0}, Case{1000, 4, 0, "1 000", 1},
                        Case{123456, 8, 0, "  123 456", 1}}) {
    char buffer[64];
    EXPECT_EQ(NumToText(buffer, c.x, c.width, c.decimals), c.blanks) << c.x;
    EXPECT_STREQ(buffer, c.expected);
  }
}

// Each length its own count of upper-case hex digits, and two draws of a
// length as long as a generation's differ.
TEST(Numbers, RandomHexIsOfItsLengthAndDrawnAnew) {
  // Zero, odd lengths and lengths just past 8 and 16 are included, so a result built from
  // fixed-size pieces has to be cut correctly.
  for (int digits : {0, 1, 8, 9, 11, 16, 17}) {
    const std::string text = RandomHex(digits);
    EXPECT_EQ(text.size(), static_cast<size_t>(digits));
    EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos) << text;
  }
  // Were the digits drawn evenly, two equal texts of 16 would come up once in 16 to the power 16
  // pairs.
  EXPECT_NE(RandomHex(16), RandomHex(16));
}

}  // namespace
