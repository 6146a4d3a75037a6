/*
 * Carries one register job from opening to closing and passes its operations to the driver of the
 * configured type. KFOpen fills the shared `conn` with window, log, write pause and receive
 * time-out, and opens the port; KFClose releases them. In between, the operations look up the
 * driver anew, log their name, call the entry if it is there, and on failure several ask whether
 * to repeat. Drivers call back into the byte functions, which read their timing from `conn` and
 * report to the trace. The configured type must stay the same from KFOpen to KFClose.
 */
#include "fiscal/cash_register_layer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/option_sets.h"
#include "env/code_pages.h"
#include "env/error_log.h"
#include "env/messages.h"
#include "env/session/environment.h"
#include "env/temp_strings.h"
#include "fiscal/register_params.h"
#include "platform/clock.h"
#include "platform/program_dir.h"
#include "ui/end_request.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/std_windows.h"
#include "ui/window4.h"

int kfTylkoCena = -1;
char kfTrybRaportu = '0';

namespace {

// Log codes of the layer.
constexpr int LOG_KF_OPEN = 28, LOG_KF_CLOSE = 29, LOG_KF_LIST = 32, LOG_KF_ZEROING = 33, LOG_KF_SEND = 34,
              LOG_KF_REPORT = 36, LOG_KF_CLOSE_REPORT = 37, LOG_KF_GOODS = 39;
constexpr int LOG_FLAGS = EL_BLANK_BEFORE | EL_TEXT;   // 0x81
constexpr int SEND_TIMEOUT = 3;
constexpr unsigned char ARROW_OUT = 0xAE, ARROW_IN = 0xAF;
// Bytes that overflow the trace line go on two columns to the right of the six-column head that
// KFSladPoczatek writes.
constexpr int TRACE_WRAP_COL = 8;

// TANGO control-byte names for the trace of received bytes.
const ComCharName kTangoNames[] = {{0x02, "STX"}, {0x03, "ETX"}, {0x04, "EOT"}, {0x05, "ENQ"}, {0x06, "ACK"},
                                   {0x09, "TAB"}, {0x15, "NAK"}, {0, ""}};

constexpr int RC = COM_HANDSHAKE_RTS_CTS;
constexpr int EV = COM_PARITY_EVEN, NP = COM_PARITY_NONE;
constexpr int D7 = COM_DATA_7, D8 = COM_DATA_8, S1 = COM_STOP_1, S2 = COM_STOP_2;

// State of the running job. KFOpen replaces it whole, so a field added here starts from its
// default in the next job; pauseMs keeps its 60 when the type's row gives 0.
struct Connection {
  int window = -1;
  FILE* log = nullptr;
  int counter = 0;
  int pauseMs = 60;
  int timeout = SEND_TIMEOUT;
  int traceWindowBefore = -1;
  int traceCol = 0;
};
Connection conn;

// Gives nullptr when the configured type is not in the list, so callers test it before use.
const KFTyp* Row() { return KFTypOpis(KasaTyp()); }
const KFDriver* Driver() { return KFDriverOfType(KasaTyp()); }

void Log(int code, int flags, const char* text) { ErrLogMessage(flags, code, text); }

// The answer must not change between KFSladPoczatek and KFSladKoniec: the first selects the
// connection window and the last gives the earlier one back, both under this test.
bool TraceShown() { return conn.window >= 0 && EnvCurrent()->refuseDamagedTables == 0; }

// Selects the connection window for one line at its bottom; the window
// selected before is given back.
int LastRow(int* before) {
  *before = w4select(conn.window);
  // Scrolling first moves the former bottom line up; clearing the last row before that would wipe
  // it out.
  w4scroll(1);
  w4clear(w4height() - 1);
  return w4height() - 1;
}

// Cuts the text at the right edge of the selected window and writes nothing when the column is
// already at or past it.
void Put(int row, int col, const std::string& text) {
  int room = w4width() - col;
  if (room > 0) w4num(row, col, text.c_str(), std::min(room, static_cast<int>(text.size())));
}

// The repetition question after a failure: true to try again.
bool Repeat() { return Pytanie(MSG_KF_REPEAT) != KEY_ESC; }

}  // namespace

// The order is that of the operator's list, not of the type numbers. Zeros in the line settings of
// KF_PORT_NONE and KF_PORT_DRIVER rows reach no OpenCom call. Departments 1 to 42 in the TANGO row
// mean 43 is refused, while 1 to 0 in the DSA40 row switches the check off.
const KFTyp ListaKasFiskalnych[KASA_TYPE_COUNT] = {
    {'1', KASA_BRAK, "BRAK KASY     ", KF_PORT_NONE, 0, 0, 0, 0, 0, 1, 0, 0, false, false, nullptr},
    {'2', KASA_ELZAB, "ELZAB         ", KF_PORT_DRIVER, 0, 0, 0, 0, 0, 1, 16, 0, false, false, nullptr},
    {'3', KASA_NOVITUS, "NOVITUS       ", KF_PORT_LAYER, RC, NP, D8, S1, 20, 1, 42, 203, false, false, kTangoNames},
    {'4', KASA_BRAVO, "BRAVO         ", KF_PORT_LAYER, RC, NP, D8, S1, 20, 1, 42, 203, false, false, kTangoNames},
    {'5', KASA_TANGO, "TANGO         ", KF_PORT_LAYER, RC, NP, D8, S1, 20, 1, 42, 203, false, false, kTangoNames},
    {'6', KASA_MALA, "MA\x9C" "A          ", KF_PORT_LAYER, RC, NP, D8, S1, 60, 1, 0, 202, true, true, nullptr},
    {'7', KASA_PS2000, "PS2000        ", KF_PORT_LAYER, RC, EV, D7, S1, 10, 1, 20, 0, false, false, nullptr},
    {'8', KASA_CR280_PLUS, "CR280 PLUS    ", KF_PORT_LAYER, 0, EV, D8, S1, 60, 1, 16, 0, false, false, nullptr},
    {'9', KASA_CR280_THER3, "CR280 THER3   ", KF_PORT_LAYER, 0, EV, D8, S1, 60, 1, 16, 0, false, false, nullptr},
    {'a', KASA_CR280_THER4, "CR280 THER4   ", KF_PORT_LAYER, 0, EV, D8, S1, 60, 1, 16, 0, false, false, nullptr},
    {'b', KASA_CR280_PLUS3, "CR280 PLUS3   ", KF_PORT_LAYER, 0, EV, D8, S1, 60, 1, 16, 0, false, false, nullptr},
    {'c', KASA_DSA40, "DSA40         ", KF_PORT_LAYER, RC, NP, D8, S1, 60, 1, 0, 202, true, true, nullptr},
    {'d', KASA_DSA100, "DSA100        ", KF_PORT_LAYER, RC, NP, D8, S1, 60, 1, 0, 203, true, true, nullptr},
    {'e', KASA_DSA4000S, "DSA4000S      ", KF_PORT_LAYER, RC, NP, D8, S2, 60, 1, 0, 203, true, true, nullptr},
    {'f', KASA_OMRON, "OMRON GR30    ", KF_PORT_LAYER, 0, EV, D8, S1, 60, 1, 99, 0, false, false, nullptr},
    {'g', KASA_ADAX, "ADAX-3100     ", KF_PORT_DRIVER, 0, 0, 0, 0, 0, 0, 64, 202, false, false, nullptr},
    {'h', KASA_TOTAL_TAX, "TOTAL TAX     ", KF_PORT_DRIVER, 0, 0, 0, 0, 0, 0, 64, 202, false, false, nullptr},
};

int KasaTyp() { return warehouseOptions.cashRegisterType; }

// Searches by the type number, because a type is not its row's index: KASA_ELZAB is 4 but stands
// in the second row.
const KFTyp* KFTypOpis(int type) {
  for (const KFTyp& row : ListaKasFiskalnych)
    if (row.type == type) return &row;
  return nullptr;
}

const char* KasaTypNazwa() {
  const KFTyp* row = Row();
  return row ? KFBezSpacji(row->name, static_cast<int>(std::strlen(row->name))) : QuickStr("", 0, 0);
}

// The length bounds the scan, so a fixed-width field needs no closing NUL. "AB  " with length 4
// gives "AB", and a field of blanks gives "".
const char* KFBezSpacji(const char* text, int length) {
  int n = static_cast<int>(strnlen(text, static_cast<size_t>(length)));
  while (n > 0 && text[n - 1] == ' ') n--;
  return QuickStr(text, n, 0);
}

void KFDo852(char* text, int length) { ConvChars(text, length, MazTo852Pairs, 0); }
// Uses the same letter pairs as KFDo852 with the direction turned round, so a change to the table
// affects both.
void KFZ852(char* text, int length) { ConvChars(text, length, MazTo852Pairs, CONV_REVERSE); }

int KFCzasOdbioru() { return conn.timeout; }

// ---- the connection

int KFOpen() {
  static const std::string title = Utf8ToMazText("Komunikacja z kasą");
  // Drops the old window number and log handle without closing them, so an earlier job must have
  // gone through KFClose first.
  conn = Connection{};
  conn.window = DefineRaportoweWindow(10, 0, 18, 80, title.c_str(), nullptr, nullptr, 0);
  if (conn.window >= 0) w4activate(conn.window);
  // The log is optional even when switched on: if the file can't be opened, conn.log stays null
  // and the trace functions skip it. The mode "w+" empties the log of the job before.
  if (warehouseOptions.transmissionReport == 'T') {
    conn.log = std::fopen("trans.his", "w+");
    if (conn.log) std::fputs("Raport transmisji\n", conn.log);
  }
  const KFTyp* row = Row();
  const KFDriver* driver = Driver();
  if (!row || !driver) return 0;   // no register: the jobs refuse it before opening
  if (row->pauseMs > 0) conn.pauseMs = row->pauseMs;
  // The other types keep the SEND_TIMEOUT default for receiving.
  if (row->type == KASA_PS2000) conn.timeout = parametryKF.ps2000Timeout;
  int port = warehouseOptions.cashRegisterPort;
  int result = 0;
  // A KF_PORT_DRIVER type whose driver has no `open` entry leaves the result at 0 and counts as
  // opened.
  if (row->port == KF_PORT_LAYER)
    result = OpenCom(port, row->handshake, COM_SPEED_9600, row->parity, row->dataBits, row->stopBits, row->names);
  else if (row->port == KF_PORT_DRIVER && driver->open)
    result = driver->open(port);
  // The window and the log stay open after a failed port; KFClose is what releases them.
  if (result != 0) return -1;
  ErrLogMessage(EL_NEW_HEADER | EL_FORMAT, LOG_KF_OPEN, " %s, COM%i", KasaTypNazwa(), port);
  return 0;
}

// Works after a failed KFOpen as well, since the window and the log are tested before they are
// closed.
void KFClose() {
  if (conn.log) std::fclose(conn.log);
  conn.log = nullptr;
  if (conn.window >= 0) {
    w4deactivate(conn.window);
    w4close(conn.window);
  }
  conn.window = -1;
  int type = KasaTyp();
  // The port is closed here even for ADAX and TOTAL TAX, whose drivers opened it themselves. ELZAB
  // and the type without a register are left out.
  if (type != KASA_BRAK && type != KASA_ELZAB) CloseCom();
  ErrLogMessage(EL_NO_TEXT, LOG_KF_CLOSE, TextRef());
}

// ---- operations

int KFOpenSendTowar() {
  const KFDriver* d = Driver();
  for (;;) {
    Log(LOG_KF_SEND, LOG_FLAGS, "KFOpenSendTowar");
    int r = d && d->openSendTowar ? d->openSendTowar() : 0;
    if (r >= 0 || !Repeat()) return r;
  }
}

// The flag passed on is 0 in the first round and 1 in all later ones, so that a driver can tell a
// repeated record from a new one.
int KFSendTow(const KFTowar* g) {
  const KFDriver* d = Driver();
  for (int repeat = 0;; repeat = 1) {
    Log(LOG_KF_GOODS, LOG_FLAGS, "KFSendTow");
    KFPokazTowar(g->code, g->codeLength, g->name, g->nameLength, g->price, g->priceWidth, g->priceDecimals);
    int r = d && d->sendTow ? d->sendTow(g, repeat) : 0;
    WaitFor(2, 0);
    // The break is tested before the result, so -1 here doesn't prove the record failed: the
    // register may already have taken it.
    if (KFPrzerwa()) return -1;
    if (r >= 0 || !Repeat()) return r;
  }
}

// Has no result and no repetition, so a driver's failure at this point does not reach the job.
void KFCloseSendTowar() {
  const KFDriver* d = Driver();
  if (d && d->closeSendTowar) d->closeSendTowar();
  Log(LOG_KF_SEND, LOG_FLAGS, "KFCloseSendTowar");
}

int KFDelete(const KFTowar* g) {
  const KFTyp* row = Row();
  const KFDriver* d = Driver();
  for (int repeat = 0;; repeat = 1) {
    Log(LOG_KF_GOODS, LOG_FLAGS, "KFSendTow");
    KFPokazTowar(g->code, g->codeLength, g->name, g->nameLength, g->price, g->priceWidth, g->priceDecimals);
    // Gives 0, so a job doesn't take the lacking function for a transmission error. The test
    // stands before the driver call, so the entry isn't reached even if the driver has one.
    if (row && row->noDelete) {
      Uwaga(MSG_KF_NO_FUNCTION);
      return 0;
    }
    int r = d && d->deleteTow ? d->deleteTow(g, repeat) : 0;
    WaitFor(2, 0);
    if (r >= 0 || !Repeat()) return r;
  }
}

int KFPytajTrybRaportu(char readOnly, char zeroing) {
  if (Pytanie(MSG_KF_ZEROING_REPORT) == KEY_ESC) {
    kfTrybRaportu = readOnly;
    return 0;
  }
  // Esc at this second question leaves kfTrybRaportu as it was; the -1 tells the caller not to go
  // on with the old mode.
  if (Pytanie(MSG_KF_SURE_ZERO) == KEY_ESC) return -1;
  kfTrybRaportu = zeroing;
  return 0;
}

// Tries once and passes the driver's result on without the repetition question.
int KFOpenRaport() {
  Log(LOG_KF_REPORT, LOG_FLAGS, "KFOpenRaport");
  const KFDriver* d = Driver();
  return d && d->openRaport ? d->openRaport() : 0;
}

// The driver writes both amounts through the pointers. If it has no such entry they keep what the
// caller put there, and the line shown in the window uses those values.
int KFRapTow(const KFTowar* g, double* quantity, double* value) {
  const KFDriver* d = Driver();
  for (;;) {
    Log(LOG_KF_REPORT, EL_COUNT | LOG_FLAGS, "KFRapTow");
    int r = d && d->rapTow ? d->rapTow(g, quantity, value) : 0;
    if (r >= 0) KFPokazRaport(g->code, g->codeLength, g->name, g->nameLength, *quantity, *value);
    WaitFor(2, 0);
    if (KFPrzerwa()) return -1;
    if (r >= 0 || !Repeat()) return r;
  }
}

void KFCloseRaport() {
  const KFDriver* d = Driver();
  if (d && d->closeRaport) d->closeRaport();
  Log(LOG_KF_CLOSE_REPORT, EL_FLUSH | LOG_FLAGS, "KFCloseRaport");
}

// The slowness message comes before the driver starts, since the reading itself may hold the
// operator up for long.
int kasfis_cennik_odczyt(FILE* file) {
  Log(LOG_KF_LIST, LOG_FLAGS, "kasfis_cennik_odczyt");
  const KFTyp* row = Row();
  if (row && row->slowListRead) Uwaga(MSG_KF_SLOW);
  const KFDriver* d = Driver();
  return d && d->cennikOdczyt ? d->cennikOdczyt(file) : 0;
}

// A row with a message is refused before the driver is looked up. Without an entry the result is
// -1, unlike the other operations' 0, so that nobody is told the register was zeroed when nothing
// was sent.
int KFZerowanie(const char* date) {
  Log(LOG_KF_ZEROING, LOG_FLAGS, "KFZerowanie");
  const KFTyp* row = Row();
  if (row && row->zeroingMessage) {
    Uwaga(row->zeroingMessage);
    return -1;
  }
  const KFDriver* d = Driver();
  return d && d->zerowanie ? d->zerowanie(date) : -1;
}

int KFSprawdzKod(const KFTowar* g) {
  const KFDriver* d = Driver();
  return d && d->sprawdzKod ? d->sprawdzKod(g) : 0;
}

// ---- bytes

int KFWyslij(const unsigned char* bytes, int count) {
  PlatWaitMs(conn.pauseMs);
  // Removes bytes left from an earlier exchange, which would otherwise be read as the answer to
  // this run. It must stay before the first write: purging afterwards could throw away a quick
  // reply.
  ClearComBuffer();
  SetComTimeout(SEND_TIMEOUT);
  KFSladPoczatek(1, count);
  int result = 0;
  for (int i = 0; i < count; i++) {
    int error = 0;
    // A failure stops the run in the middle, and the result doesn't say how many bytes went out.
    // The trace shows it, because a byte is traced after its write succeeded.
    if (!WaitComWrite(bytes[i], &error)) {
      result = -1;
      break;
    }
    KFSladBajt(bytes[i]);
  }
  KFSladKoniec();
  WaitFor(2, 0);
  return result;
}

int KFWyslijBajt(unsigned char byte) { return KFWyslij(&byte, 1); }

// On -1 the bytes received so far are in the buffer and the rest of it is untouched, so the caller
// must not use the whole field.
int KFOdbierz(unsigned char* buffer, int count) {
  // Set anew for each run, because KFWyslij leaves its own time-out behind.
  SetComTimeout(conn.timeout);
  KFSladPoczatek(0, count);
  int result = 0;
  for (int i = 0; i < count; i++) {
    int error = 0;
    if (!WaitComReceived(&error)) {
      result = -1;
      break;
    }
    buffer[i] = ReadCom();
    KFSladBajt(buffer[i]);
  }
  // Reached after a failure too, so the window selected before the trace is given back either way.
  KFSladKoniec();
  WaitFor(2, 0);
  return result;
}

int KFOdbierzBajt(unsigned char* byte) { return KFOdbierz(byte, 1); }

// ---- trace

void KFSladPoczatek(int direction, int count) {
  unsigned char arrow = direction ? ARROW_OUT : ARROW_IN;
  if (conn.log) std::fprintf(conn.log, "\n%c ", arrow);
  if (!TraceShown()) return;
  int row = LastRow(&conn.traceWindowBefore);
  char head[16];
  // The remainders keep the head at six columns. The third run, with 5 bytes, shows the arrow, "
  // 3" and " 5"; a run of 120 bytes shows 20.
  std::snprintf(head, sizeof head, "%c%3d%2d", arrow, ++conn.counter % 1000, count % 100);
  Put(row, 0, head);
  conn.traceCol = static_cast<int>(std::strlen(head));
}

// Control bytes are written as their decimal number, so 13 appears as "#13"; bytes from 32 up go
// out as they are. The window part relies on KFSladPoczatek having selected the connection window.
void KFSladBajt(unsigned char byte) {
  char text[8];
  if (byte >= 32)
    std::snprintf(text, sizeof text, "%c", byte);
  else
    std::snprintf(text, sizeof text, "#%d", byte);
  if (conn.log) std::fputs(text, conn.log);
  if (!TraceShown()) return;
  int last = w4height() - 1;
  // Tested before writing, so a new line is started when there is a byte to put on it and not
  // merely because the last one is full.
  if (conn.traceCol >= w4width()) {
    w4scroll(1);
    w4clear(last);
    conn.traceCol = TRACE_WRAP_COL;
  }
  Put(last, conn.traceCol, text);
  conn.traceCol += static_cast<int>(std::strlen(text));
}

// Must follow each KFSladPoczatek, otherwise the connection window stays selected for whatever is
// drawn next.
void KFSladKoniec() {
  if (TraceShown()) w4select(conn.traceWindowBefore);
}

// ---- window lines

void KFPokazTowar(const char* code, int codeLength, const char* name, int nameLength, double price, int width,
                  int decimals) {
  if (conn.window < 0) return;
  int before;
  int row = LastRow(&before);
  // The goods fields are bounded by their lengths, not by a closing NUL; strnlen stops at
  // whichever comes first.
  std::string line(code, strnlen(code, static_cast<size_t>(codeLength)));
  line += ' ';
  line.append(name ? name : "", name ? strnlen(name, static_cast<size_t>(std::min(nameLength, 40))) : 0);
  char number[48];
  // Width and decimals come from the caller: 3.5 with width 8 and 2 decimals gives "    3.50"
  // before the currency.
  std::snprintf(number, sizeof number, " %*.*f PLN", width, decimals, price);
  Put(row, 0, line + number);
  w4select(before);
}

void KFPokazTekst(const char* text) {
  if (conn.window < 0) return;
  int before;
  Put(LastRow(&before), 0, text);
  w4select(before);
}

void KFPokazRaport(const char* code, int codeLength, const char* name, int nameLength, double quantity,
                   double value) {
  if (conn.window < 0) return;
  int before;
  int row = LastRow(&before);
  static const std::string qty = Utf8ToMazText("Ilość:"), val = Utf8ToMazText("Wartość:");
  char q[32], v[32];
  std::snprintf(q, sizeof q, "%10.2f", quantity);
  std::snprintf(v, sizeof v, "%10.2f", value);
  std::string line(code, strnlen(code, static_cast<size_t>(codeLength)));
  line += ' ';
  // Half of the name's field is shown, so a field of 40 gives at most its first 20 characters,
  // ahead of the quantity and the value.
  line.append(name ? name : "", name ? strnlen(name, static_cast<size_t>(nameLength / 2)) : 0);
  line += ' ' + qty + ' ' + q + ' ' + val + ' ' + v;
  Put(row, 0, line);
  w4select(before);
}

// ---- checks

int KFKodPierwszaCyfra(const char* code, int length) {
  if (length > 0 && code[0] >= '1' && code[0] <= '9') return 0;
  Alarm((Utf8ToMazText("Pierwszy znak kodu musi być cyfrą 1..9 -") + KFBezSpacji(code, length)).c_str());
  return -1;
}

int KFKodDlugosc(int maximum, const char* code, int length) {
  // With the check switched off the result is 0 for a code of any length, so 0 alone doesn't prove
  // that the code fits.
  if (warehouseOptions.checkCodeLength == 'N') return 0;
  // Padding doesn't count: "12345   " has five characters here and passes a maximum of 5.
  const char* trimmed = KFBezSpacji(code, length);
  if (static_cast<int>(std::strlen(trimmed)) <= maximum) return 0;
  Alarm(PrintfQStr(Utf8ToMazText("Za duża ilość znaków w kodzie dla danej kasy - %s").c_str(), trimmed));
  return -1;
}

namespace {

// Looks at all `length` characters, so the padding of a fixed-width code is refused too unless
// blanks are allowed. Length 0 passes.
int CodeDigits(const char* code, int length, bool blanks) {
  for (int i = 0; i < length; i++) {
    char c = code[i];
    if ((c >= '0' && c <= '9') || (blanks && c == ' ')) continue;
    Alarm(PrintfQStr(MSG_KF_NOT_DIGIT, KFBezSpacji(code, length)));
    return -1;
  }
  return 0;
}

}  // namespace

int KFKodCyfry(const char* code, int length) { return CodeDigits(code, length, false); }
int KFKodCyfrySpacje(const char* code, int length) { return CodeDigits(code, length, true); }

int KFNumerDzialu(int number, const char* code, int length) {
  const KFTyp* row = Row();
  // A type that takes no departments accepts any number, as does a type outside the list.
  if (!row || row->departmentHigh < row->departmentLow) return 0;
  if (number >= row->departmentLow && number <= row->departmentHigh) return 0;
  Alarm(PrintfQStr(Utf8ToMazText("Niedopuszczalny numer działu/grupy %d (%d-%d) dla %s").c_str(), number,
                   row->departmentLow, row->departmentHigh, KFBezSpacji(code, length)));
  return -1;
}

int KFNumerPlu(char mode, long plu, int digits, const char** code, int* codeLength, const char** second,
               int* secondLength) {
  static char buffer[8];
  // Code and its length stay untouched in this mode.
  if (mode == 'N') {
    if (second) *second = "0";
    if (secondLength) *secondLength = 1;
    return 0;
  }
  long limit = 1;
  for (int i = 0; i < digits; i++) limit *= 10;
  // With 4 digits the limit is 10000, so 9999 passes and 10000 is refused. The bound of 6 digits
  // keeps the text and its NUL within the buffer's eight bytes.
  if (plu < 0 || plu >= limit || digits > 6) {
    Alarm(PrintfQStr(Utf8ToMazText("Numer towaru %ld nie mieści się w %d cyfrach kasy.").c_str(), plu, digits));
    return -1;
  }
  // The goods code has to be handed over before the code pointer is turned to the buffer, or it
  // would be lost.
  if (second) *second = *code;
  if (secondLength) *secondLength = *codeLength;
  // Number 37 in 4 digits becomes "0037".
  std::snprintf(buffer, sizeof buffer, "%0*ld", digits, plu);
  *code = buffer;
  *codeLength = digits;
  return 0;
}

int KFPrzerwa() {
  // Esc at the question goes on with the device's run: an end request stops it.
  if (EndRequested()) return 1;
  if (!KeyPressed()) return 0;
  // Any other key is used up here and won't reach a later prompt.
  if (g4char() != KEY_ESC) return 0;
  static const std::string question = Utf8ToMazText("Przerwać operację?");
  return Pytanie(question.c_str()) != KEY_ESC ? 1 : 0;
}

std::string KFKatalogProgramow() { return PlatProgramDir(); }
