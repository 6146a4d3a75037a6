// Writes the seed corpora of the fuzz targets from the project's own writers
// (table and index creation, the XML writer, the packer of file sets, the
// registry writer, the library's message table, the generated help files,
// the graphic renderer's PCL, the page spool's archives, the stock journal),
// plus the inputs that once stopped the program. The printer fonts come from
// tools/printfonts (copied into fuzz/corpus/print_font by hand). Usage:
//   fuzzseeds <corpus folder> <ZELM.IND> <ZELM.HLP>
// Run with the clock fixed, so the same sources give the same seeds.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/expr.h"
#include "db/mdx_layout.h"
#include "db/table_journal.h"
#include "env/memory.h"
#include "env/messages.h"
#include "fuzz/fuzz_support.h"
#include "interchange/packed_set.h"
#include "interchange/registry.h"
#include "interchange/xml_writer.h"
#include "platform/byte_order.h"
#include "platform/clock.h"
#include "platform/program_dir.h"
#include "platform/resources.h"
#include "print/graphic_render.h"
#include "print/page_spool.h"
#include "print/printer.h"
#include "print/tabu_run.h"
#include "print/tabu_table.h"
#include "print/tabulogram.h"
#include "app/program_messages.h"
#include "app/stock_journal.h"
#include "env/paths.h"
#include "env/session/environment.h"
#include "finance/bookkeeping_exchange.h"
#include "masterdata/warehouse_documents.h"
#include "sales/sales_context.h"
#include "sales/sales_exchange.h"
#include "tables/cash_tables.h"
#include "tables/firm_tables.h"
#include "tables/masterdata_tables.h"
#include "tables/sales_tables.h"
#include "tables/warehouse_tables.h"
#include "ui/help.h"

namespace {

// Builders called in turn by main make input files in the fuzz work directory with the program's
// own code, read the bytes back and pass them to Seed, which stores them under g_out in a folder
// named after the target. Need and Seed count failures in g_failures instead of stopping, so one
// bad builder does not keep the later ones from running. The builders share the work directory,
// the open tables and several of the program's globals. Their order therefore matters: some clear
// the directory first, and ErrorLogSeeds reads a table that ArchiveSeeds left there.
std::string g_out;
// Raised by Seed and Need; anything above zero makes main return 1 after the remaining builders
// have run.
int g_failures = 0;

// g_out already ends in a slash, so the target name is appended directly. A failed write is
// counted and the run goes on, but create_directories is the throwing overload, and nothing here
// catches its error.
void Seed(const char* target, const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(g_out + target);
  if (!FuzzWriteFile(g_out + target + "/" + name, bytes.data(), bytes.size())) {
    std::fprintf(stderr, "fuzzseeds: cannot write %s/%s\n", target, name.c_str());
    g_failures++;
  }
}

// Being a function and not a macro, it evaluates its argument in any build, so calls with effects
// may stand inside it. It returns even on failure: a caller that goes on to use a pointer must
// test that pointer itself.
void Need(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzzseeds: %s failed\n", what);
  g_failures++;
}

// Takes the bytes from the disk, not from an open table or stream, so whatever writes the file has
// to be closed before this is called.
std::string Work(const char* name) { return FuzzReadFile(FuzzWorkDir() + name); }

// Two bytes, low one first: 0x1234 becomes 34 12. Bits above the sixteenth are lost in the cast,
// so callers keep their values below 65536.
std::string Le16(unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// Makes the table, index and expression seeds. The damaged indexes are not built by the library:
// they are copies of the fixture's good index with one tag header patched in memory.
void TableSeeds() {
  DbEngine* engine = FuzzEngine();
  // The entry with a null name ends the list; d4create gets no separate count.
  const DbfFieldDef every[] = {{"NAZWA", 'C', 12, 0}, {"CENA", 'N', 10, 2}, {"ILE", 'N', 4, 0},
                               {"DATA", 'D', 8, 0},   {"OK", 'L', 1, 0},    {nullptr, 0, 0, 0}};
  DbTable* table = d4create(engine, "PLAIN", every, nullptr);
  Need(table != nullptr, "a plain table");
  if (!table) return;
  for (int i = 0; i < 6; i++) {
    d4append_start(table, 0);
    d4blank(table);
    f4assign(d4field_j(table, 1), i % 2 ? "Towar \217" : "Us\210uga");
    // Gives -4, -0.75, 2.5 and so on, so the column holds negative, fractional and whole values.
    f4assign_double(d4field_j(table, 2), i * 3.25 - 4);
    f4assign_long(d4field_j(table, 3), i * 7);
    // The third record keeps an empty date among filled ones.
    f4assign(d4field_j(table, 4), i == 2 ? "" : "20261210");
    f4assign(d4field_j(table, 5), i % 2 ? "T" : "N");
    Need(d4append(table) == 0, "an append");
    // Comes after the append, so the deletion acts on a record the table already has; the fifth of
    // the six gets it.
    if (i == 4) d4delete(table);
  }
  Need(d4close(table) == 0, "closing the plain table");
  Seed("dbf", "plain.dbf", Work("PLAIN.DBF"));
  // The smallest case: one field of one character and no records.
  const DbfFieldDef one[] = {{"KOD", 'C', 1, 0}, {nullptr, 0, 0, 0}};
  table = d4create(engine, "EMPTY", one, nullptr);
  Need(table && d4close(table) == 0, "an empty table");
  Seed("dbf", "empty.dbf", Work("EMPTY.DBF"));

  table = FuzzCreateFixture();
  Need(table && d4close(table) == 0, "the fixture");
  std::string mdx = Work("FIX.MDX");
  Seed("mdx", "fixture.mdx", mdx);
  // Seed names count from tag1, while the tag numbers given to tagHeader and withExpr below count
  // from 0.
  int n = 0;
  for (const char* expr : {"NAZWA", "ILOSC", "DATA", "KOD+UPPER(NAZWA)", ".NOT.DELETED()",
                           "DTOS(DATA-7)+STR(ILOSC,8,2)", "OK"})
    Seed("expr", "tag" + std::to_string(++n), expr);

  // Tag headers follow the index header at block 4, one per `units` of 512.
  unsigned units = GetLe16(reinterpret_cast<const unsigned char*>(mdx.data()) + MDX_H_UNITS);
  // Byte offset of a tag's header, with tags counted from 0. If units were 4, tag 3 would start at
  // block 4 + 3 * 4 = 16, which is byte 8192.
  auto tagHeader = [&](int tag) { return static_cast<size_t>(MDX_FIRST_TAG_BLOCK + tag * units) * MDX_UNIT; };
  // Patches a copy, so each damaged index starts again from the good one. The replacements are as
  // long as what they replace, which keeps the later offsets and the file size unchanged. A
  // keyLength of 0 leaves the tag's stored lengths alone.
  auto withExpr = [&](int tag, const char* text, int keyLength) {
    std::string bytes = mdx;
    std::string expr(text);
    // Fills the whole field with zeros after the text; otherwise the tail of a longer old
    // expression would remain behind the new one.
    expr.resize(MDX_T_EXPR_SIZE, '\0');
    size_t at = tagHeader(tag);
    bytes.replace(at + MDX_T_EXPR, expr.size(), expr);
    // Key length, group length and keys per block depend on each other, so they are rewritten
    // together. The division drops the remainder, since a block holds whole groups.
    if (keyLength > 0) {
      unsigned group = mdx_group_len(static_cast<unsigned>(keyLength));
      unsigned blockBytes = GetLe16(reinterpret_cast<const unsigned char*>(mdx.data()) + MDX_H_BLOCK_BYTES);
      bytes.replace(at + MDX_T_KEY_LEN, 2, Le16(static_cast<unsigned>(keyLength)));
      bytes.replace(at + MDX_T_GROUP_LEN, 2, Le16(group));
      bytes.replace(at + MDX_T_KEYS_PER_BLOCK, 2, Le16((blockBytes - MDX_BLOCK_RESERVE) / group));
    }
    return bytes;
  };
  // Once stopped the program: a logical key, taken as far as the rebuild;
  // a key whose date falls before the first day (day 38 for the first
  // record's 1999-01-01), when keys are built.
  table = d4open(engine, "FIX");
  Need(table != nullptr, "reopening the fixture");
  if (!table) return;
  // Parsed against the open table so that OK resolves to its field and the library itself gives
  // the key length to put in the header.
  DbExpr* logical = expr4parse(table, "OK");
  Need(logical != nullptr, "a logical expression");
  if (logical) {
    Seed("mdx", "logical-key.mdx", withExpr(0, "OK", expr4key_len(logical)));
    // Released while the table it was parsed against is still open.
    u4free(logical);
  }
  // 1999-01-01 is day 2451180, and 2451180 - 2451142 gives the 38. The key is 8 characters of date
  // plus 5 of text, 13 in all; the 0 keeps the lengths already in the tag's header.
  Seed("mdx", "date-before-first-day.mdx", withExpr(3, "DTOS(DATA-2451142)+'ABCDE'", 0));
  Need(d4close(table) == 0, "closing the fixture");
  Seed("expr", "date-before-first-day", "DTOS(DATA-2451142)");
  Seed("expr", "year-zero", "DTOS(STOD('00000101')-1)");
  Seed("expr", "functions",
       "IIF(OK,UPPER(LEFT(NAZWA,3))+SUBSTR(KOD,2,1),TRIM(NAZWA)-LTRIM(KOD))+STR(VAL(KOD)+YEAR(DATA)*2,10,2)");
  Seed("expr", "logic", ".NOT.DELETED().AND.(ILOSC>=10.5.OR.DATA<STOD('20050101')).AND.'A'$KOD");
}

// The first argument is the nesting depth. An element opened with XML_OPEN is closed by a later
// call with the same name and flag 0, so the calls must stay paired and in order.
void XmlSeeds() {
  Need(XmlOpen("OUT.XML") == 1, "opening the XML file");
  XmlElement(0, XML_OPEN, XmlAttrTag("Dokument", "wersja=\"2\" kod=\"JPK\""));
  XmlElement(1, XML_OPEN, "Naglowek");
  // The value holds characters that XML reserves (&, < and >) next to bytes above 127.
  XmlString(2, "Nazwa", "Firma \217 & <sp\242\210ka>", 0);
  XmlString(2, "Data", "2026-12-10", 0);
  XmlString(2, "Kod", "", XML_EMPTY_ELEMENT);
  XmlElement(1, 0, "Naglowek");
  for (int i = 0; i < 3; i++) {
    XmlElement(1, XML_OPEN, XmlAttrTag("Pozycja", "id=\"1\""));
    XmlString(2, "Ilosc", i ? "12" : "-3", 0);
    XmlString(2, "Kwota", "1234.56", 0);
    XmlString(2, "Tak", i % 2 ? "T" : "N", 0);
    // The value is markup already, hence XML_RAW where the plain strings pass 0.
    XmlString(2, "tns:Opis", "<![CDATA[x]]>", XML_RAW);
    XmlElement(1, 0, "Pozycja");
  }
  XmlElement(1, XML_EMPTY, "Firma");
  XmlElement(0, 0, "Dokument");
  Need(XmlClose() == 0, "writing the XML file");
  Seed("xml", "document.xml", Work("OUT.XML"));
}

void ArchiveSeeds() {
  // The masks below take any *.DBF and *.MDX, so tables left by TableSeeds would otherwise get
  // into the set.
  FuzzClearWorkDir();
  std::string text = "Zelsal\r\nkopia \217\r\n";
  // Lines share their first word but differ in the number, from 0 to 39 * 39 = 1521, which gives
  // the packer both repeated and changing text.
  for (int i = 0; i < 40; i++) text += "wiersz " + std::to_string(i * i) + "\r\n";
  FuzzWriteFile(FuzzWorkDir() + "OPIS.TXT", text.data(), text.size());
  DbTable* table = FuzzCreateFixture();
  // Closed before packing, because the packer reads the table's files from disk. They stay in the
  // work directory afterwards, and ErrorLogSeeds uses FIX.DBF.
  Need(table && d4close(table) == 0, "the fixture");
  const PackedFileMask masks[] = {{"*.DBF", 0}, {"*.MDX", 0}, {"OPIS.TXT", 0}, {nullptr, 0}};
  Need(Compress2(masks, "SET.CP1", 0) == 1, "packing a set");
  std::string set = Work("SET.CP1");
  const PackedFileMask small[] = {{"OPIS.TXT", 0}, {nullptr, 0}};
  Need(Compress2(small, "ONE.CP1", 0) == 1, "packing one file");
  std::string one = Work("ONE.CP1");
  // Two targets take the same bytes, so each archive is stored twice.
  for (const char* target : {"cp1", "packed_set"}) {
    Seed(target, "set.cp1", set);
    Seed(target, "one.cp1", one);
  }
}

void MessageSeeds() {
  const PlatResource* library = PlatFindResource(ENV_LIBRARY_MODULE, LibraryMessagesId());
  Need(library != nullptr, "the library's message table");
  if (!library) return;
  // The table's first word and its first entries, each a number and a text.
  std::string table(reinterpret_cast<const char*>(library->data), 2);
  // Walks the entries from just behind the first word. The loop condition keeps at least one byte
  // after the entry's number, so the length given to memchr cannot wrap below zero.
  size_t at = 2;
  for (int entries = 0; entries < 40 && at + 2 < library->size; entries++) {
    const void* nul = std::memchr(library->data + at + 2, 0, library->size - at - 2);
    // An entry whose text has no end is left out whole, so the copied table stops on an entry
    // boundary.
    if (!nul) break;
    // One past the closing zero. An entry at 2 with the text "Tak" has its number at 2 and 3, its
    // text at 4 to 6 and the zero at 7, so end is 8 and six bytes are copied.
    size_t end = static_cast<size_t>(static_cast<const unsigned char*>(nul) - library->data) + 1;
    table.append(reinterpret_cast<const char*>(library->data + at), end - at);
    at = end;
  }
  // A leading byte of 0, 1 or 2 selects the kind; the file names count from 1.
  for (int kind = 0; kind < 3; kind++) Seed("messages", "kind" + std::to_string(kind + 1), std::string(1, char(kind)) + table);
}

void HelpSeeds(const char* indexPath, const char* textPath) {
  std::string index = FuzzReadFile(indexPath), text = FuzzReadFile(textPath);
  // The index must stay below 65536 bytes because its length is stored in two bytes in front of
  // it.
  Need(!index.empty() && !text.empty() && index.size() < 65536, "reading the help files");
  if (index.empty()) return;
  // Layout of a seed: topic number, index length, index, then the help text as the rest. The text
  // needs no length of its own, being last.
  for (unsigned topic : {static_cast<unsigned>(HELP_TOPIC_HELP), static_cast<unsigned>(HELP_TOPIC_CALCULATOR)})
    Seed("help", "topic" + std::to_string(topic), Le16(topic) + Le16(static_cast<unsigned>(index.size())) + index + text);
}

// One key context serves both keys, the first path written without a leading backslash and the
// second with one. It is released before the store file is read back.
void RegistrySeeds() {
  RegKeyCtx key;
  RegKeyInit(&key, REG_CURRENT_USER);
  Need(RegKeyOpen(&key, "Software\\Ostrel\\WinZelm\\Drives", 1) == 1, "a registry key");
  RegWriteText(&key, "D", "/mnt/d");
  RegWriteText(&key, "K", "/srv/\217k \"x\"");
  Need(RegKeyOpen(&key, "\\Software\\Ostrel\\WinZelm\\Ports", 1) == 1, "a registry key");
  RegWriteText(&key, "COM1", "/dev/ttyS0");
  RegWriteInt(&key, "Speed", 9600);
  const double rate = 23.5;
  RegWriteDouble(&key, "Rate", &rate);
  // Holds a zero and a byte above 127, so the size is passed along and no terminator is relied on.
  const unsigned char bytes[] = {0, 1, 0xFE, 0x7F};
  RegWriteBinary(&key, "Raw", bytes, sizeof bytes);
  RegKeyRelease(&key);
  std::string store = FuzzReadFile(FuzzRoot() + "config/zelsal/registry.txt");
  Need(!store.empty(), "writing the registry store");
  Seed("registry", "store.txt", store);
  // Once overflowed the stack: a key path of 100 000 levels.
  std::string deep = "[K";
  // "[K" is the first level and the loop adds 99 999 more. The result follows the good store, so
  // ordinary keys are read before the deep one.
  for (int i = 1; i < 100000; i++) deep += "\\K";
  Seed("registry", "deep-key.txt", store + deep + "] 0\n\"X\"=text:\"x\"\n");
}

// The PCL of two graphic pages drawn with a bitmap font written here, and a
// print archive of two pages stored by the page spool.
void PrintSeeds() {
  FuzzKeyWaits(false);
  // The renderer works from these globals, so both are reset before this job's mode and font are
  // set.
  Printer = PrinterDefaults();
  PrintJobState = PrintJob{};
  BuildModeList(0);
  Printer.mode = 0;
  Printer.fontNo = 9;
  std::string font;
  // 224 characters of 32 rows, two bytes a row: 14 336 bytes. A row is 12 dots wide, the first
  // byte and the upper half of the second, which is why the second byte is either 0 or 0xF0.
  for (int c = 32; c < 256; c++)
    for (int row = 0; row < 32; row++) font += std::string{static_cast<char>(c * 37 + row), static_cast<char>(row % 3 ? 0 : 0xF0)};
  // Goes to the program's directory, not the work directory, and must be there before the pages
  // are rendered.
  FuzzWriteFile(PlatProgramDir() + "he12x32.fnt", font.data(), font.size());
  FILE* spool = std::tmpfile();
  FILE* out = std::fopen((FuzzWorkDir() + "Wydruk.prn").c_str(), "w+b");
  Need(spool && out, "the graphic spool");
  if (spool && out) {
    // The form feed splits the text into two pages.
    std::fputs("Faktura VAT \217\n\nAL#!\n\f\tstrona 2\n", spool);
    PrintJobState.output = out;
    Need(RenderGraphicSpool(spool, out) == 0, "rendering graphic pages");
    // Cleared before the stream is closed below, so the global does not keep a pointer to a closed
    // file.
    PrintJobState.output = nullptr;
  }
  if (spool) std::fclose(spool);
  if (out) std::fclose(out);
  // A zero byte and two 16-bit counts precede the PCL. The counts come from the rendering just
  // done, so another rendering must not come in between.
  Seed("pcl_replay", "two-pages.prn",
       std::string(1, '\0') + Le16(static_cast<unsigned>(LastRenderStats.longestRowBytes)) +
           Le16(static_cast<unsigned>(LastRenderStats.mostRowsOnPage)) + Work("Wydruk.prn"));

  PageFileHeader header{};
  std::snprintf(header.title, sizeof header.title, "Rejestr sprzeda\276y");
  SetPageHeaderDate(&header);
  header.width = 40;
  header.height = 6;
  header.pageCount = 2;
  Need(open_tmp_edit_file(&header) == 0, "opening the page spool");
  for (int page = 1; page <= 2; page++) {
    std::string text(40 * 6, ' '), bold(40 * 6, '\0');
    text.replace(0, 20, "Strona " + std::to_string(page) + " \217\206 razem");
    // The page is 40 wide, so offset 40 is the start of the second line; its first ten characters
    // are marked bold.
    bold.replace(40, 10, std::string(10, '\1'));
    // Hides the FILE of the same name, which is closed by now. The second page gives 3 where the
    // first gives the full height of 6, so the archive has a short page too.
    PageEditPage out{&header, page, text.data(), bold.data(), 40, static_cast<int16_t>(page == 1 ? 6 : 3), 1, 0};
    Need(write_page_edit_file(out) == 0, "writing a page");
  }
  const PageArchiveKey key{4, 1, 0, 1, 25};
  // Moves the spool into the archive that the key names; the same key then gives the file name to
  // read.
  Need(close_tmp_edit_file(&key, 0) == 0, "storing the archive");
  Seed("page_archive", "two-pages.b25", Work(PageArchiveName(&key, false).c_str()));
}

// The layout of the fixture's columns as the layout dialog saves it, one
// framed and one moved to a free line, its records' fields in a row.
void TabuSeeds() {
  FuzzClearWorkDir();
  EnvCurrent()->separatePrintSettings = 'T';
  DbTable* table = FuzzCreateFixture();
  Need(table != nullptr, "the fixture");
  if (!table) return;
  static DbField* fields[5];
  static TabuColumn columns[8];
  // Must come before the definitions: DefineTabuColumn is not given the array and relies on the
  // one registered here.
  ResetTabuDefinition(columns, sizeof columns);
  const char* names[] = {"NAZWA", "ILOSC", "DATA", "OK", "KOD"};
  for (int j = 0; j < 5; j++) {
    fields[j] = d4field(table, names[j]);
    DefineTabuColumn(names[j], nullptr, &fields[j], j == 3 ? 0 : TABU_CHOSEN, j + 1);
  }
  columns[4].flags |= TABU_FREE_LINE;
  columns[4].row = 2;
  TabuRun = TabuRunState{};
  SetTabuSettingsName(table, nullptr);
  SaveTabuLayout(columns, "TAA", false);
  // Drops what saving left in memory, so open_tabu starts from an empty state and the records
  // below come from the stored layout.
  TabuRun = TabuRunState{};
  Need(open_tabu(0) == 0, "opening the layouts");
  std::string bytes;
  for (long n = 1; n <= d4reccount(Z5TABW.table); n++) {
    d4go(Z5TABW.table, n);
    // The fields are joined at their full widths without separators, so their order here is part
    // of the seed's format.
    for (DbField* field : {Z5TABW.czy, Z5TABW.typ, Z5TABW.rza, Z5TABW.kol, Z5TABW.wid, Z5TABW.naz})
      bytes.append(f4ptr(field), f4len(field));
  }
  close_tabu();
  d4close(table);
  Need(!bytes.empty(), "saving a layout");
  Seed("tabu_layout", "five-columns", bytes);
}

// Appends one record. It is blanked first, so fields not named stay blank, and values are given as
// text even for numeric columns.
void Assign(DbTable* table, std::initializer_list<std::pair<const char*, std::string>> values) {
  d4append_start(table, 0);
  d4blank(table);
  for (const auto& [name, value] : values) f4assign(d4field(table, name), value.c_str());
  Need(d4append(table) == 0, "an issue record");
}

// Two issues to the sub-warehouse FILIA exported by the issue register; the
// exchange files' records as the warehouse import target takes them (a
// count byte before each file's records, each record without its mark).
void WarehouseSeeds() {
  FuzzClearWorkDir();
  RegisterProgramMessages();
  Environment* env = EnvCurrent();
  env->settlementYear = 2026;
  const std::string exchange = FuzzWorkDir() + "wymiana/", firm = FuzzWorkDir() + "firma/";
  std::filesystem::create_directories(exchange);
  std::filesystem::create_directories(firm);
  TransDir(EnvFromDiskPath(firm).c_str(), &env->dataPath);
  Need(ChangeDir(&env->dataPath, 0, 0) == 0, "entering the firm");
  // The table openings and the export below work on the side chosen by this global; it is set back
  // to null at the end.
  stronaMagazynu = &STRONA_WYDAN;
  Need(OpenZ5MAWY(0) == 0 && OpenZ5MAWE(0) == 0, "opening the issues");
  if (Z5MAWY.table && Z5MAWE.table) {
    for (int rec = 1; rec <= 2; rec++) {
      // Gives 20260301 and 20260302, both inside the exported range of March.
      const std::string n = std::to_string(rec), date = "2026030" + n;
      Assign(Z5MAWY.table, {{"NUM", n}, {"DAT", date}, {"REC", n}, {"KOO", "FILIA"}, {"NA1", "Filia \217"}});
      // REK repeats the issue's number and so ties two lines to each issue, four in all.
      for (const char* code : {"T1", "T2"})
        Assign(Z5MAWE.table, {{"KOT", code}, {"NA1", code}, {"ILO", "2"}, {"CEN", "7.5"}, {"CEB", "9.23"},
                              {"REK", n}, {"NUM", n}, {"DAT", date}, {"STP", "T"}});
    }
    Need(eksport_do_katalogu(EnvFromDiskPath(exchange).c_str(), "20260301", "20260331", "FILIA") == 0,
         "exporting the issues");
  }
  // The tables are closed before the exported files are opened for reading.
  d4close_all(FuzzEngine());
  std::string bytes;
  for (const char* name : {"Z5MAEX26.DBF", "Z5EMEX26.DBF", "Z5SPISEX.DBF"}) {
    DbTable* table = d4open(FuzzEngine(), (exchange + name).c_str());
    Need(table != nullptr, name);
    if (!table) continue;
    // At most three records a table, so the count fits its byte. With all four lines exported, the
    // first three are taken.
    long count = std::min(d4reccount(table), 3L);
    bytes += static_cast<char>(count);
    for (long r = 1; r <= count; r++) {
      d4go(table, r);
      // The first byte of a record is its deletion mark, so the copy starts one byte in and is one
      // byte shorter.
      bytes.append(d4record(table) + 1, d4record_width(table) - 1);
    }
    d4close(table);
  }
  stronaMagazynu = nullptr;
  Seed("warehouse_import", "two-issues", bytes);
}

// The firm of the exchange seeds: working year 2026, its own directory.
std::string ExchangeFirm(const std::string& exchange) {
  // Clearing comes first, before the folders are made; the path passed in lies inside the work
  // directory and would be removed with the rest.
  FuzzClearWorkDir();
  RegisterProgramMessages();
  EnvCurrent()->settlementYear = 2026;
  const std::string firm = FuzzWorkDir() + "firma/";
  std::filesystem::create_directories(exchange);
  std::filesystem::create_directories(firm);
  Environment* env = EnvCurrent();
  TransDir(EnvFromDiskPath(firm).c_str(), &env->dataPath);
  Need(ChangeDir(&env->dataPath, 0, 0) == 0, "entering the firm");
  return firm;
}

// Two documents of December with their lines and a recipient, in the main register.
void SalesDocuments() {
  // The tables are left open for the caller: BookkeepingSeeds closes them before its export,
  // SalesExchangeSeeds exports with them open.
  Need(OpenZ5SPRZ(0, 0, SALES_MAIN) == 0 && OpenZ5SPRE(0, 0, SALES_MAIN) == 0 && OpenZ5SPRO(0, 0, SALES_MAIN) == 0,
       "opening the sales tables");
  if (!Z5SPRZ.table || !Z5SPRE.table || !Z5SPRO.table) return;
  for (int rec = 1; rec <= 2; rec++) {
    // Gives 20261201 and 20261202, inside the December range that both exports ask for.
    const std::string n = std::to_string(rec), date = "2026120" + n;
    Assign(Z5SPRZ.table, {{"REC", n}, {"TYV", "1"}, {"PRE", "FV"}, {"NRV", n}, {"DAW", date}, {"DAV", date},
                          {"NA1", "Odbiorca "}, {"STM", "1"}});
    for (const char* code : {"T1", "T2"})
      Assign(Z5SPRE.table, {{"REK", n}, {"REC", n}, {"TYV", "1"}, {"KOT", code}, {"NA1", code}, {"ILO", "2"},
                            {"ZRP", "1"}, {"WNE", "15"}});
    Assign(Z5SPRO.table, {{"SPR", "1"}, {"REK", n}, {"NA1", "Odbiorca"}});
  }
}

// The export for the bookkeeping program of a firm with its catalogues, two
// documents and their cash entries: the archive as the import reads it.
void BookkeepingSeeds() {
  const std::string exchange = FuzzWorkDir() + "wymiana/";
  ExchangeFirm(exchange);
  Need(OpenZ5PAWL() == 0, "the own firm");
  if (Z5PAWL.table) {
    // Read under its lock, as every writer of a record reads it.
    Need(d4lock(Z5PAWL.table, 1) == 0 && d4go(Z5PAWL.table, 1) == 0, "reading the own firm's record");
    f4assign(d4field(Z5PAWL.table, "NA1"), "Firma ABC");
    f4assign(d4field(Z5PAWL.table, "SKN"), "ABC");
    f4assign(d4field(Z5PAWL.table, "NIP"), "526-000-12-34");
    Need(d4write(Z5PAWL.table, 1) == 0, "the own firm's record");
  }
  Need(OpenZ5KONT(0) == 0 && OpenZ5KHNT(0) == 0 && OpenZ5OPIS(0) == 0 && OpenZ5KASA(0) == 0, "the catalogues");
  if (Z5KONT.table && Z5KHNT.table && Z5OPIS.table && Z5KASA.table) {
    Assign(Z5KONT.table, {{"NUM", "100"}, {"NAZ", "Kasa"}});
    Assign(Z5KONT.table, {{"NUM", "300"}, {"NAZ", "Rozrachunki"}});
    Assign(Z5KHNT.table, {{"KOD", "ABC"}, {"NIP", "111-111-11-11"}});
    Assign(Z5OPIS.table, {{"KOD", "SP"}, {"OP1", "Sprzeda¾"}});
    // Belongs to document 1, and its 30 equals the two lines of 15 that SalesDocuments gives that
    // document.
    Assign(Z5KASA.table, {{"TYZ", "1"}, {"ROK", "2026"}, {"REK", "1"}, {"KWO", "30"}});
  }
  SalesDocuments();
  d4close_all(FuzzEngine());
  EksportKsiegowy e{};
  std::strcpy(e.od, "20261201");
  std::strcpy(e.do_, "20261231");
  std::snprintf(e.katalog, sizeof e.katalog, "%s", EnvFromDiskPath(exchange).c_str());
  std::strcpy(e.plik, "ZELM_2026_1.EXP");
  // SalesExchangeSeeds queues keys without starting a screen, so it relies on this one and must
  // run later.
  Need(FuzzStartScreen(), "the screen");
  // If the export asks for more keys than are queued, FuzzKeysEnded is thrown and is counted below
  // as a failure.
  FuzzScreenKeys("x");
  try {
    Need(EksportDlaKsiegowosci(&e) == 0, "the export for the bookkeeping program");
  } catch (const FuzzKeysEnded&) {
    Need(false, "the export's keys");
  }
  d4close_all(FuzzEngine());
  Seed("bookkeeping_import", "export.exp", FuzzReadFile(exchange + "ZELM_2026_1.EXP"));
}

// The sales exchange of two documents; the exchange tables' records as the
// sales import target takes them (a count byte before each table's records,
// each record without its mark).
void SalesExchangeSeeds() {
  const std::string exchange = FuzzWorkDir() + "wymiana/";
  ExchangeFirm(exchange);
  SalesDocuments();
  kontekst_sprzedazy context{};
  context.rejestr = 1;
  salesContext = &context;
  FuzzScreenKeys("{ENTER}");
  try {
    // Success is 2 here, one for each document, not 0 as in the exports above.
    Need(EksportujSprzedaz(WG_DATY_WYSTAWIENIA, "20261201", "20261231", EnvFromDiskPath(exchange).c_str()) == 2,
         "the sales export");
  } catch (const FuzzKeysEnded&) {
    Need(false, "the sales export's keys");
  }
  // The context is a local variable, so the global must not outlive this function's use of it.
  salesContext = nullptr;
  d4close_all(FuzzEngine());
  std::string bytes;
  for (const char* name : {"Z5SPEX26.DBF", "Z5ESEX26.DBF", "Z5SOEX26.DBF"}) {
    DbTable* table = d4open(FuzzEngine(), (exchange + name).c_str());
    Need(table != nullptr, name);
    if (!table) continue;
    long count = std::min(d4reccount(table), 3L);
    bytes += static_cast<char>(count);
    for (long r = 1; r <= count; r++) {
      d4go(table, r);
      bytes.append(d4record(table) + 1, d4record_width(table) - 1);
    }
    d4close(table);
  }
  Seed("sales_import", "two-documents", bytes);
}

void InstallerSeeds() {
  // The two scripts differ in form: CR LF endings and spaces around one equals sign here, bare LF
  // endings and a comment line that itself contains an equals sign in the second.
  Seed("installer_script", "program.dat",
       "KATALOG = \"C:\\Korbel\"\r\nLINK=Zelsal\r\nPLIK=ZELSAL.LZH\r\nPOLOZENIE=PROGRAM\r\n"
       "URUCHOM=PROGRAM\\ZELSAL\r\nREADME=Czytaj.txt\r\nBACKUP=T\r\n");
  Seed("installer_script", "two-archives.dat",
       "PLIK=ZELSAL.LZH\nPOLOZENIE=PROGRAM\nPLIK=DANE.LZH\nPOLOZENIE=DANE\n# uwaga = bez znaczenia\n");
}

void ErrorLogSeeds() {
  Seed("error_log_file", "text.txt", "ERRCODE(1000)\r\nZbi\242r: Z5SPRZ25.DBF\r\n\x1A");
  // The table left by ArchiveSeeds, so this has to run before a later builder clears the work
  // directory. It gives the target a binary file beside the text one.
  Seed("error_log_file", "table.dbf", Work("FIX.DBF"));
}

// A sale's change of stock left in the journal by a workstation cut off
// before it ended it: the journal whole, its line's images cut, its entry's
// header cut (and, cut past its checks, that slot filled out with zeros as
// a later slot's write leaves it), and the journal emptied. The journal's
// generation is random, so those sixteen bytes differ from one writing to
// the next.
void StockJournalSeeds() {
  FuzzClearWorkDir();
  const std::string goods = FuzzWorkDir() + "Z5TOWA26.DBF";
  StockInFlight change;
  change.code = "T1";
  change.before = "10.0000";
  change.after = "7.0000";
  change.owner = "Z5SPRE26.DBF";
  change.record = 12;
  // Offset of the flag in the owner's record images: character 3 is N before the change and T
  // after it. Both images are 20 characters long, and the 3.0000 in them is the drop from 10 to 7.
  change.flagAt = 3;
  change.ownerBefore = " 12N  T1      3.0000";
  change.ownerAfter = " 12T  T1      3.0000";
  {
    // The block destroys the journal object before the file is read, with the change begun and not
    // ended.
    StockJournal journal(goods.c_str());
    Need(journal.Begin(change) == 0, "a change in the stock journal");
  }
  const std::string whole = FuzzReadFile(db_journal_of(goods));
  const size_t entry = 8192, header = 256;
  // 8192 + 256 + 2 * 20 = 8488 bytes. The cuts below rest on this layout, so a change of format
  // shows up here first.
  Need(whole.size() == entry + header + 2 * change.ownerBefore.size(), "the stock journal's size");
  Seed("stock_journal", "one-change.stk", whole);
  // Ends at 8468, after the first of the two images.
  Seed("stock_journal", "images-cut.stk", whole.substr(0, entry + header + change.ownerBefore.size()));
  Seed("stock_journal", "header-cut.stk", whole.substr(0, entry + header / 2));
  // Keeps 192 bytes of the header and adds 8000 zeros, which fills the slot exactly: 16 384 bytes,
  // twice the slot size.
  Seed("stock_journal", "header-cut-filled.stk",
       whole.substr(0, entry + header * 3 / 4) + std::string(entry - header * 3 / 4, '\0'));
  Seed("stock_journal", "emptied.stk", "");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: fuzzseeds <corpus folder> <ZELM.IND> <ZELM.HLP>\n");
    return 2;
  }
  PlatDateTime at{2026, 12, 10, 10, 0, 0, 0, 4};
  PlatClockFix(&at);
  // The three paths are made absolute before FuzzSetup changes the directory, after which relative
  // ones would point elsewhere.
  g_out = std::filesystem::absolute(argv[1]).string() + "/";
  std::string index = std::filesystem::absolute(argv[2]).string(), text = std::filesystem::absolute(argv[3]).string();
  FuzzSetup();   // enters a directory of its own
  TableSeeds();
  XmlSeeds();
  ArchiveSeeds();
  MessageSeeds();
  HelpSeeds(index.c_str(), text.c_str());
  RegistrySeeds();
  ErrorLogSeeds();
  PrintSeeds();
  InstallerSeeds();
  TabuSeeds();
  WarehouseSeeds();
  BookkeepingSeeds();
  SalesExchangeSeeds();
  StockJournalSeeds();
  return g_failures == 0 ? 0 : 1;
}
