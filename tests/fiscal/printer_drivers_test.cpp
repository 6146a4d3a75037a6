// The ELZAB, ORHMET, SPARK 482G and TP Line drivers byte for byte against
// their simulated printers: frames, numbers, letters, refusals, silence,
// late answers and the ranges refused before anything is sent.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "env/code_pages.h"
#include "fiscal/printer_drivers.h"
#include "fiscal/printer_params.h"
#include "tests/fiscal/fiscal_fixture.h"
#include "tests/fiscal/line_bytes.h"
#include "tests/fiscal/printer_simulators.h"

namespace {

// Two digits per byte with single spaces, so a failed comparison can be read. The unsigned loop
// variable matters: a negative char would print as FFFFFF80 and be cut by the buffer.
std::string Hex(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    char h[4];
    std::snprintf(h, sizeof h, "%s%02X", text.empty() ? "" : " ", c);
    text += h;
  }
  return text;
}

// Holds one simulator per driver; each derived fixture connects its own to the fake port with Use
// before opening the driver, so that anything sent on opening already reaches it.
class DriverTest : public FiscalTest {
 protected:
  void Use(LineDevice* device) { port.device = device; }
  ElzabSimulator elzab;
  OrhmetSimulator orhmet;
  SparkSimulator spark;
  TpLineSimulator tpline;
};

// ---- TP Line

class TpLineTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    Use(&tpline);
    ASSERT_EQ(TpLineCmd(1, 1), 0);
  }
  // Closes the driver while the simulator and the fake port still exist, and before the base
  // fixture is torn down.
  void TearDown() override {
    TpLineCmd(2);
    DriverTest::TearDown();
  }
  // The command and data bytes of the last frame (ESC 'C' and the check byte dropped).
  std::string LastData() {
    // Two bytes go at the front and one at the end: "1B 43 14 00 78" gives "14 00".
    std::string f = tpline.Commands().back();
    return f.substr(2, f.size() - 3);
  }
};

TEST_F(TpLineTest, FramesAndNumbers) {
  EXPECT_EQ(port.settings.baud, 4800);
  EXPECT_EQ(port.settings.parity, PLAT_PARITY_NONE);
  EXPECT_TRUE(port.settings.rtsCts);
  EXPECT_EQ(TpLineCmd(19), 0);
  EXPECT_EQ(Hex(tpline.Commands().back()), "1B 43 14 00 78");
  EXPECT_EQ(TpLineCmd(5), 0);
  EXPECT_EQ(Hex(tpline.Commands().back()), "1B 43 80 E1");
  EXPECT_EQ(TpLineCmd(24, 25, 1, 14), 0);
  // The date goes out as day, month, year with two decimal digits per byte, although it is passed
  // year first. The last byte is the weekday: 14 January 2025 is a Tuesday, 2.
  EXPECT_EQ(Hex(LastData()), "10 14 01 25 02");
  // After 0x31 come five bytes of quantity in thousandths and five of price in hundredths, two
  // decimal digits per byte: 1.5 is 00 00 00 15 00 and 12.5 is 00 00 00 12 50. Then follow the
  // rate (Z is 0, A is 1, G is 7), a 1, the length of the name and the name.
  const struct {
    double quantity, price;
    char letter;
    const char* bytes;
  } lines[] = {{1.5, 12.5, 'Z', "31 00 00 00 15 00 00 00 00 12 50 00 01 02 41 42"},
               {99999.999, 2, 'A', "31 00 99 99 99 99 00 00 00 02 00 01 01 02 41 42"},
               {1, 0.05, 'G', "31 00 00 00 10 00 00 00 00 00 05 07 01 02 41 42"}};
  for (const auto& l : lines) {
    EXPECT_EQ(TpLineCmd(26, l.quantity, l.price, static_cast<int>(l.letter), "AB"), 0);
    EXPECT_EQ(Hex(LastData()), l.bytes) << l.quantity;
  }
  EXPECT_EQ(TpLineCmd(26, 1.0, 1.0, 'A', "123456789012345678901234567890"), 0);
  // The name is cut to 24 characters and the length byte holds decimal digits, hence 0x24 and not
  // 0x18. The literal is split because the digits after it would be read as part of the hex
  // escape.
  EXPECT_EQ(LastData().substr(13), "\x24" "123456789012345678901234");
  EXPECT_EQ(TpLineCmd(25, 1, "Start"), 0);
  // The text is filled with spaces to 20 characters.
  EXPECT_EQ(LastData(), "\x82\x01Start" + std::string(15, ' '));
  EXPECT_EQ(TpLineCmd(20, 1234), 0);
  EXPECT_EQ(Hex(LastData()), "16 12 34");
  EXPECT_EQ(TpLineCmd(22, 7, "Nr"), 0);
  EXPECT_EQ(Hex(LastData()), "12 07 01 02 4E 72");
}

TEST_F(TpLineTest, ValuesRefusedBeforeSending) {
  size_t before = tpline.Commands().size();
  // The limits follow from the digits the frames can hold: 100000 is one step above the largest
  // quantity sent earlier, 100000000.00 needs eleven digits where five bytes hold ten, and 1.005
  // has a fraction of a hundredth. Likewise 100 and 10000 are one past two and four digits.
  const struct {
    std::function<int()> call;
    const char* shown;
  } refusals[] = {{[] { return TpLineCmd(26, 100000.0, 1.0, 'A', "x"); }, "Przekroczona maksymalna ilość !"},
                  {[] { return TpLineCmd(26, 1.0, 100000000.0, 'A', "x"); }, "Błąd ceny"},
                  {[] { return TpLineCmd(26, 1.0, 1.005, 'A', "x"); }, "Błąd ceny"},
                  {[] { return TpLineCmd(21, 100); }, "Błąd zakresu."},
                  {[] { return TpLineCmd(20, 10000); }, "Błąd zakresu."},
                  {[] { return TpLineCmd(20, -1); }, "Błąd zakresu."}};
  for (const auto& r : refusals) {
    seen.clear();
    EXPECT_EQ(RunUntilEsc(r.call, "{F9}x"), -1);
    EXPECT_TRUE(Shown(r.shown)) << seen;
  }
  // Operations 27 and 0 fail as well, and the count below shows that they too sent nothing.
  EXPECT_EQ(TpLineCmd(27), -1);
  EXPECT_EQ(TpLineCmd(0), -1);
  EXPECT_EQ(tpline.Commands().size(), before);
}

TEST_F(TpLineTest, PrinterErrorAndServiceRecords) {
  // Byte 2 of a frame is the record number, so the error strikes sale lines alone; the same number
  // has to appear in the message.
  tpline.statusOf = [](const std::string& frame) { return frame[2] == 0x31 ? 13 : 0; };
  EXPECT_EQ(RunUntilEsc([] { return TpLineCmd(26, 1.0, 1.0, 'A', "x"); }, "{F9}x"), -1);
  EXPECT_TRUE(Shown("Numer rekordu = 31")) << seen;
  EXPECT_TRUE(Shown("Błąd 13 - inny błąd.")) << seen;
  seen.clear();
  tpline.statusOf = [](const std::string&) { return 32; };
  EXPECT_EQ(RunUntilEsc([] { return TpLineCmd(17); }, "{F9}x"), -1);
  EXPECT_TRUE(Shown("Błąd 32 - brak papieru w drukarce.")) << seen;
  // Back to the simulator's own status, since the queries below must succeed.
  tpline.statusOf = nullptr;

  tpline.records[0x53] = Bytes({0, 0x14, 0x01, 0x25, 2, 0x10, 0x30, 0x05, 0});
  tpline.records[0x50] = Bytes({0, 0x0B, 0});
  tpline.records[0x60] = Bytes({0, 7, 0});
  tpline.badCheck = true;   // the answer's check byte is not checked
  // Operations 12, 15 and 8 show the records 0x53, 0x50 and 0x60. In the first, 0x14 0x01 0x25
  // reads as 14/01/25, the 2 as the weekday "Wt." and 0x10 0x30 0x05 as 10:30:05.
  const struct {
    int op;
    std::vector<const char*> lines;
  } queries[] = {{12, {"Aktualna data: 14/01/25", "Dzień tygodnia: Wt.", "Aktualny czas: 10:30:05"}},
                 {15, {"Drukarka: błędy.", "Brak papieru.", "Podniesiona głowica."}},
                 {8, {"Ilość zerowań pamięci RAM: 7"}}};
  for (const auto& q : queries) {
    // Without this a text left from an earlier window could satisfy the checks.
    seen.clear();
    EXPECT_EQ(RunUntilEsc([&] { return TpLineCmd(q.op); }, "{F9}x"), 0);
    EXPECT_TRUE(Shown("FUNKCJE drukarki TP Line")) << seen;
    for (const char* line : q.lines) EXPECT_TRUE(Shown(line)) << line << "\n" << seen;
  }
  // A weekday outside 1..7 shows blanks.
  tpline.records[0x53][4] = 9;
  seen.clear();
  EXPECT_EQ(RunUntilEsc([] { return TpLineCmd(12); }, "{F9}x"), 0);
  EXPECT_TRUE(Shown("Dzień tygodnia:     ")) << seen;
  // A record that stops early: no window.
  tpline.records[0x54] = Bytes({0, '1', '2'});
  seen.clear();
  EXPECT_EQ(RunUntilEsc([] { return TpLineCmd(11); }, ""), -1);
  tpline.silent = true;
  // A printer that says nothing fails the call without a window to close, so no keys are scripted.
  EXPECT_EQ(TpLineCmd(3), -1);
}

TEST_F(TpLineTest, DailySalesWindow) {
  // The first three bytes are the date and the next two the report number, two decimal digits
  // each: 0x00 0x42 is "0042". The remaining bytes start as zero.
  unsigned char block[62] = {0x14, 0x01, 0x25, 0x00, 0x42};
  // Ten amounts of five bytes each fill offsets 5 to 54. The digits 00 01 23 45 67 count
  // hundredths and read as 12345,67.
  for (int g = 0; g < 10; g++) {
    unsigned char* at = block + 5 + 5 * g;
    unsigned char group[5] = {0x00, 0x01, 0x23, 0x45, 0x67};
    std::copy(group, group + 5, at);
  }
  // 0xFF in the first byte is enough to mark an amount as absent, whatever the other four hold; it
  // is shown as "-".
  block[5 + 5] = 0xFF;   // PTU B: none
  block[55] = 0x00;
  // Together with the zero before it this is the receipt count, "0012"; the table number and the
  // RAM count that follow are plain bytes.
  block[56] = 0x12;
  block[57] = 3;
  block[58] = 0xFF;
  block[59] = 5;
  auto lines = TpLineDailySales(block, sizeof block);
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[0], "Data: 14/01/25   ");
  EXPECT_EQ(lines[1], "Numer raportu: 0042");
  EXPECT_EQ(lines[2], "Sprz. opod. PTU A: 12345,67");
  EXPECT_EQ(lines[3], "Sprz. opod. PTU B: -");
  EXPECT_EQ(lines[11], Utf8ToMazText("Ilość paragonów: 0012"));
  EXPECT_EQ(lines[12], "Nr tabeli podatk.: 3");
  EXPECT_EQ(lines[14], "Zerowanie RAM: 5");
  // A block cut short gives no lines at all instead of a partial list.
  EXPECT_TRUE(TpLineDailySales(block, 20).empty());
  EXPECT_EQ(RunUntilEsc([&] { TpLineWindow(lines); return 0; }, "{F9}x"), 0);
  EXPECT_TRUE(Shown("Sprz. opod. PTU F: 12345,67")) << seen;
}

// ---- SPARK 482G

class SparkTest : public DriverTest {
 protected:
  // Opening sends the handshake at once, so the simulator has to be connected before SparkCmd(1).
  void SetUp() override {
    DriverTest::SetUp();
    Use(&spark);
    ASSERT_EQ(SparkCmd(1, 1), 0);
  }
  void TearDown() override {
    SparkCmd(2);
    DriverTest::TearDown();
  }
};

TEST_F(SparkTest, LineBlock) {
  EXPECT_EQ(port.settings.parity, PLAT_PARITY_EVEN);
  EXPECT_FALSE(port.settings.rtsCts);
  EXPECT_EQ(spark.Commands().front(), "\x05");   // the handshake
  std::string name = "Chleb " + std::string(40, 'x');
  EXPECT_EQ(SparkCmd(5, 2.50, 1.5, static_cast<int>('1'), 3, name.c_str()), 0);
  std::string body = spark.Commands().back();
  // One leading byte, 18 digits, 27 characters of the name and one closing byte make 47.
  ASSERT_EQ(body.size(), 47u);
  EXPECT_EQ(body[0], 0x21);
  // The numbers stand next to each other as zero-filled digits without points or separators; the
  // price 2.50 begins the row as 250 hundredths.
  EXPECT_EQ(body.substr(1, 18), "000002500000150003");
  // The name has 46 characters here and is cut to its field, so it cannot push the closing byte
  // out of place.
  EXPECT_EQ(body.substr(19, 27), name.substr(0, 27));
  EXPECT_EQ(body[46], 0x41);
  // The check byte is the exclusive or of the text and ETX; STX is left out of it.
  EXPECT_EQ(SparkBlock("7"), Bytes({2, '7', 3, '7' ^ 3}));
  EXPECT_EQ(RunUntilEsc([] { return SparkCmd(5, 1000000.0, 1.0, '1', 1, "x"); }, "{F9}x"), -1);
  EXPECT_TRUE(Shown("Za duża cena.")) << seen;
  seen.clear();
  EXPECT_EQ(RunUntilEsc([] { return SparkCmd(5, 1.0, 100000.0, '1', 1, "x"); }, "{F9}x"), -1);
  EXPECT_TRUE(Shown("Przekroczona maksymalna ilość !")) << seen;
}

TEST_F(SparkTest, RefusedBlocksAreSentAgainSevenTimesAtMost) {
  // Seven refusals use up every attempt, so the call fails without an eighth sending.
  for (int i = 0; i < 7; i++) spark.answers.push_back(0x15);
  EXPECT_EQ(SparkCmd(4), -1);
  EXPECT_EQ(spark.Count("18"), 7);
  EXPECT_EQ(spark.Count("\x05"), 1 + 7);   // the handshake and a status query per refusal

  // Line 1 acknowledged on its seventh try counts; the other four follow.
  for (int i = 0; i < 6; i++) spark.answers.push_back(0x15);
  const char* h = "Naglowek";
  EXPECT_EQ(SparkCmd(6, h, h, h, h, h), 0);
  EXPECT_EQ(spark.Count("PH1"), 7);
  EXPECT_EQ(spark.Count("PH5"), 1);
  // The text is filled with zero bytes, not spaces, to 28 characters: 8 letters and 20 zeros.
  EXPECT_EQ(spark.Commands().back(), "PH5Naglowek" + std::string(20, '\0'));

  // A status the printer reports as an error ends the exchange with its text.
  spark.answers.push_back(0x15);
  spark.statusA = 0x01;
  spark.statusB = 0x5C;
  EXPECT_EQ(RunUntilEsc([] { return SparkCmd(3); }, "{F9}x"), -1);
  EXPECT_TRUE(Shown("Transakcja fiskalna")) << seen;
  EXPECT_TRUE(Shown("Nielegalny rozkaz lub format rozkazu")) << seen;
  spark.silent = true;
  EXPECT_EQ(SparkCmd(4), -1);
}

// ---- ELZAB

class ElzabTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    Use(&elzab);
    int version = 0;
    ASSERT_EQ(ElzabCmd(1, 1, &version, "01", "02"), 0);
    EXPECT_EQ(version, 3);
  }
  void TearDown() override {
    ElzabCmd(2);
    // This switch is a global that outlives the test; left at 'T' it would send the sales of later
    // tests to the outside program.
    elzabOutsideProgram = 'N';
    DriverTest::TearDown();
  }
  std::string Last() { return elzab.Commands().back(); }
};

TEST_F(ElzabTest, LineFrame) {
  EXPECT_EQ(port.settings.parity, PLAT_PARITY_EVEN);
  EXPECT_TRUE(port.settings.rtsCts);
  EXPECT_EQ(Last(), "\x1b" "C0102");
  // The trailing spaces are there to be cut: the 11 characters left are filled up with 17 spaces
  // to the field's 28.
  std::string name = Utf8ToMazText("Mleko żółte  ");
  ASSERT_EQ(ElzabCmd(5, name.c_str(), "szt   ", 2.5, 3.5, 'A', 8.75), 0);
  // code page 852: ż 0xBE, ó 0xA2, ł 0x88
  std::string golden = std::string("\x1b\x06 ") + "Mleko \xbe\xa2\x88te" + std::string(17, ' ') + "0" +
                       Bytes({25, 0, 0, 0}) + "1" + "szt " + Bytes({0x5E, 1, 0, 0}) + "\x1b" "A" +
                       Bytes({0x6B, 3, 0, 0});
  // Numbers are four-byte integers, low byte first. The quantity 2.5 is 25 with the decimals digit
  // '1'; the price 3.50 is 350, 0x5E 0x01; the value 8.75 is 875, 0x6B 0x03. The unit is cut to
  // four characters.
  EXPECT_EQ(Hex(Last()), Hex(golden));
  // The quantity is sent with as few decimals as it needs: 3 goes as 3 with '0', and 0.0001 as 1
  // with '4'. Its number starts at byte 32 and the decimals digit is byte 36.
  const struct {
    double quantity;
    int digits;
    char decimals;
  } quantities[] = {{2.5, 25, '1'}, {3, 3, '0'}, {0.0001, 1, '4'}};
  for (const auto& q : quantities) {
    ASSERT_EQ(ElzabCmd(5, "Chleb razowy", "szt", q.quantity, 1.0, 'A', 1.0), 0);
    EXPECT_EQ(Last()[32], q.digits) << q.quantity;
    EXPECT_EQ(Last()[36], q.decimals) << q.quantity;
  }
  // Names under ten characters are lengthened with dots: two letters get eight and nine letters
  // get three, while ten stay as they are. Spaces then fill the field.
  const struct {
    const char* name;
    const char* shown;
  } names[] = {{"Ab", "Ab........"}, {"Abcdefghi", "Abcdefghi..."}, {"Abcdefghij", "Abcdefghij"}};
  for (const auto& n : names) {
    ASSERT_EQ(ElzabCmd(5, n.name, "", 1.0, 1.0, 'A', 1.0), 0);
    std::string shown = n.shown;
    EXPECT_EQ(Last().substr(3, 28), shown + std::string(28 - shown.size(), ' '));
  }
}

TEST_F(ElzabTest, OutOfRangeIsRefusedUnsent) {
  size_t before = elzab.Commands().size();
  // The first two lines fail by their quantity, the third by its price: 30000000 is 3000000000
  // hundredths, more than a signed 32-bit number holds.
  const struct {
    double quantity, price;
  } lines[] = {{214749, 1}, {123.4567, 1}, {1, 30000000}};
  for (const auto& l : lines) {
    seen.clear();
    EXPECT_EQ(RunUntilEsc([&] { return ElzabCmd(5, "x", "", l.quantity, l.price, 'A', l.price); }, "{F9}x"), -10);
    EXPECT_TRUE(Shown("Przekroczona maksymalna ilość lub zbyt wiele cyfr znaczących.")) << seen;
  }
  EXPECT_EQ(RunUntilEsc([] { return ElzabCmd(4, 3e7); }, "x"), -10);
  // A value out of range for operation 9 is skipped with result 0, unlike the refusals above, so
  // the command count is what proves that nothing was sent.
  EXPECT_EQ(ElzabCmd(9, 61), 0);
  EXPECT_EQ(elzab.Commands().size(), before);
  EXPECT_EQ(ElzabCmd(9, -12), 0);
  // The number is split into its decimal digits: 12 goes as the bytes 1 and 2.
  EXPECT_EQ(Last(), Bytes({0x1B, '6', 0, 1, 2}));
}

TEST_F(ElzabTest, RefusalShowsTheStatusAndFails) {
  elzab.refuse['$'] = 0x15;
  elzab.status1 = 0x08;
  elzab.status2 = 0x02 | 0x40;
  // The result is the byte the printer refused with, 0x15. Three windows open on the way, hence
  // three key pairs.
  EXPECT_EQ(RunUntilEsc([] { return ElzabCmd(6, "Nr wew. paragonu 1"); }, "{F9}x{F9}x{F9}x"), 0x15);
  EXPECT_TRUE(Shown("Nie wykonany raport dobowy.")) << seen;
  EXPECT_TRUE(Shown("Brak papieru.")) << seen;
  // Each of the two status bytes is fetched by its own command, once per refusal.
  EXPECT_EQ(elzab.Count("\x1bT"), 1);
  EXPECT_EQ(elzab.Count("\x1bU"), 1);
  // The driver fills these to the last character without a closing zero, so they must be read with
  // an explicit length.
  char time[4], date[8];
  EXPECT_EQ(ElzabCmd(8, time, date), 0);
  EXPECT_EQ(std::string(date, 8), "20250114");
  EXPECT_EQ(std::string(time, 4), "1030");
  elzab.silent = true;
  seen.clear();
  EXPECT_EQ(RunUntilEsc([] { return ElzabCmd(3); }, "{F9}x"), -1);
  EXPECT_TRUE(Shown("Przekroczony czas transmisji lub brak połączenia.")) << seen;
}

// The two delays enclose the deadline: an answer after 900 ms is still taken, one after 2500 ms is
// not.
TEST_F(ElzabTest, LateAnswerWithinTheDeadline) {
  port.lateMs = 900;
  EXPECT_EQ(ElzabCmd(7), 0);
  port.lateMs = 2500;
  EXPECT_EQ(RunUntilEsc([] { return ElzabCmd(7); }, "x"), -1);
}

TEST_F(ElzabTest, OutsideProgramRoute) {
  elzabOutsideProgram = 'T';
  auto program = [](int exitCode) {
    std::ofstream script("RECEIPT.EXE");
    script << "#!/bin/sh\ncp \"$1\" given.txt\nexit " << exitCode << "\n";
    // Closing flushes the text and must come before the program is run: Linux refuses to execute a
    // file still open for writing.
    script.close();
    chmod("RECEIPT.EXE", 0755);
  };
  size_t before = elzab.Commands().size();
  EXPECT_EQ(RunUntilEsc([] { return ElzabCmd(5, "Chleb", "szt", -2.5, 3.5, 'A', 8.75); }, "x"), -1);   // no program
  program(0);
  EXPECT_EQ(ElzabCmd(5, "Chleb", "szt", 2.5, 3.5, 'A', 8.75), 0);
  std::ifstream given("given.txt");
  std::stringstream text;
  text << given.rdbuf();
  // The file carries the numbers as integers, as the frame does: 2.5 is 25 and 3.5 is 350.
  EXPECT_EQ(text.str(), "1\t9600\t9\n+\tChleb\t1\t25\t350\tszt\t2\n");
  // An exit code other than zero has to reach the caller as a failure.
  program(2);
  EXPECT_EQ(RunUntilEsc([] { return ElzabCmd(5, "Chleb", "szt", 2.5, 3.5, 'A', 8.75); }, "x"), -1);
  // On this route the serial printer gets nothing, whether the program is absent, succeeds or
  // fails.
  EXPECT_EQ(elzab.Commands().size(), before);
  std::remove("RECEIPT.EXE");
}

// ---- ORHMET

class OrhmetTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    Use(&orhmet);
    ASSERT_EQ(OrhmetCmd(1, 1), 0);
  }
  void TearDown() override {
    OrhmetCmd(2);
    DriverTest::TearDown();
  }
};

TEST_F(OrhmetTest, CommandsDataAndStatus) {
  EXPECT_EQ(port.settings.parity, PLAT_PARITY_NONE);
  EXPECT_TRUE(port.settings.rtsCts);
  EXPECT_EQ(OrhmetCmd(6, "Chleb", 'A', 1.5, 2.0), 0);
  auto c = orhmet.Commands();
  // An operation with data goes out as two blocks, the command first and then the data, so the
  // command is the last but one.
  EXPECT_EQ(c[c.size() - 2], "P2");
  // The columns are fixed: 18 for the name, 1 for the rate letter, 9 for the price and 12 for the
  // quantity.
  EXPECT_EQ(c.back(), "Chleb             A     2.00      1.5000");
  orhmet.final["P2"] = "D0";
  EXPECT_EQ(OrhmetCmd(6, "Chleb", 'A', 3.0, 2.0), 0);
  // Column 28 is where the quantity begins. A whole number is written without a point, 3.0 as
  // "3000", in the same 12 columns.
  EXPECT_EQ(orhmet.Commands().back().substr(28), "        3000");
  orhmet.final["L4"] = "I1";
  EXPECT_EQ(RunUntilEsc([] { return OrhmetCmd(7); }, "{F9}x"), 17);
  EXPECT_TRUE(Shown("Instrukcja OK!")) << seen;
  int v[5];
  EXPECT_EQ(OrhmetCmd(3, &v[0], &v[1], &v[2], &v[3], &v[4]), 0);
  // Year and day are folded into one number, 25 and 14, and hour and minute into another, 10 and
  // 30.
  EXPECT_EQ(v[0] * 100 + v[2], 2514);
  EXPECT_EQ(v[3] * 100 + v[4], 1030);
  EXPECT_EQ(OrhmetCmd(10, '-', 12.5), 0);
  EXPECT_EQ(orhmet.Commands().back(), "-    12.50");
  EXPECT_EQ(OrhmetCmd(8), 0);
  EXPECT_EQ(OrhmetCmd(99), 0);
}

TEST_F(OrhmetTest, RefusalsAndSilence) {
  size_t before = orhmet.Commands().size();
  seen.clear();
  // 10000 marks an amount refused by the driver itself, apart from the numbers made from the
  // printer's statuses.
  EXPECT_EQ(RunUntilEsc([] { return OrhmetCmd(6, "x", 'A', 12345.6789, 1.0); }, "{F9}x"), 10000);
  EXPECT_TRUE(Shown("Za duża kwota")) << seen;
  // 10000000.00 takes 11 characters, more than the 9 columns of an amount.
  EXPECT_EQ(RunUntilEsc([] { return OrhmetCmd(10, '+', 1e7); }, "x"), 10000);
  EXPECT_EQ(orhmet.Commands().size(), before);
  // This refuses the command block itself through its first status, unlike the final statuses set
  // in the test before.
  orhmet.first["K4"] = "DA";
  seen.clear();
  EXPECT_EQ(RunUntilEsc([] { return OrhmetCmd(13, 'N'); }, "{F9}x"), 10);
  EXPECT_TRUE(Shown("Nie wykonany raport dobowy")) << seen;
  // The simulator now acknowledges where a status is due, and the wait for it ends with 300.
  orhmet.ackForStatus = true;
  seen.clear();
  EXPECT_EQ(RunUntilEsc([] { return OrhmetCmd(12, 'M', 'K'); }, "{F9}x"), 300);
  EXPECT_TRUE(Shown("Przeterminowanie")) << seen;
}


// A receipt open that never gets its final status asks after a minute and stops on Esc.
TEST_F(OrhmetTest, SilentWaitAsksAndEndsWith301) {
  orhmet.final["P1"] = "";
  // The command block is accepted, so the wait that runs out is the one for the final status.
  orhmet.first["P1"] = "I1";
  seen.clear();
  // The keys answer two questions and a message: "t" waits once more, Esc gives up, and the last
  // pair closes the notice.
  EXPECT_EQ(RunUntilEsc([] { return OrhmetCmd(4); }, "{F9}t{F9}{ESC}{F9}x"), 301);
  EXPECT_TRUE(Shown("Drukarka nie odpowiada. Czekać dalej ?")) << seen;
  EXPECT_TRUE(Shown("Przerwa w drukowaniu")) << seen;
}


// With the trace switch at 0 the blocks are traced in their window, which
// waits for a key when the port closes.
TEST_F(SparkTest, TraceWindow) {
  // The connection made by SetUp was opened without tracing; it has to be closed first because the
  // switch takes effect on opening.
  SparkCmd(2);
  env->refuseDamagedTables = 0;
  EXPECT_EQ(SparkCmd(1, 1), 0);
  EXPECT_EQ(SparkCmd(4), 0);
  EXPECT_EQ(RunUntilEsc([] { return SparkCmd(2); }, "{F9}x"), 0);
  // Restored before the next opening, so that neither it nor the closing in TearDown waits for a
  // key.
  env->refuseDamagedTables = 1;
  EXPECT_TRUE(Shown("Komunikacja z kasą")) << seen;
  // Each entry shows its running number, the number of bytes and the bytes themselves, with
  // control bytes as # and their decimal code.
  EXPECT_TRUE(Shown("  1 1#5")) << seen;       // ENQ sent
  EXPECT_TRUE(Shown("  2 5#1")) << seen;       // the five bytes of the answer
  EXPECT_TRUE(Shown("  4 5#218#3")) << seen;   // STX '1' '8' ETX and the check byte
  EXPECT_TRUE(Shown("  5 1#6")) << seen;       // ACK
  EXPECT_EQ(SparkCmd(1, 1), 0);                // the next connection without the window
}


TEST_F(SparkTest, PolishLettersInTheHeader) {
  std::string line = Utf8ToMazText("Zażółć gęślą jaźń ŁÓDŹ");
  EXPECT_EQ(SparkCmd(6, line.c_str(), "", "", "", ""), 0);
  // The header goes out as five blocks, so its first line is the fifth from the end; substr(3)
  // drops the "PH1" before the text.
  std::string sent = spark.Commands()[spark.Commands().size() - 5].substr(3);
  // The line has 22 letters and spaces; byte 23 is the first zero of the filling, which shows that
  // each letter took one byte. The literal is split before "D" because D is a hex digit and would
  // join the escape.
  EXPECT_EQ(Hex(sent.substr(0, 23)), Hex("Za\xd7\xcd\xca\xc3 g\xc6\xd1l\xc1 ja\xd6\xcc \xaa\xad" "D\xb6" + std::string(1, '\0')));
}

}  // namespace
