#include "env/numbers.h"

#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "env/error_codes.h"

namespace {

constexpr int MSG_C4DTOA = 50303;   // "c4dtoa()"
constexpr double kPowersOfTen[7] = {1, 10, 100, 1000, 10000, 100000, 1000000};
constexpr double ROUND_THRESHOLD = 0.49995;
constexpr int QUICK_DIGITS = 13;

void StarFill(char* buffer, int width) { std::memset(buffer, '*', width); }

uint64_t Load8(const unsigned char* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

constexpr uint64_t EIGHT_BLANKS = 0x2020202020202020ULL;
constexpr uint64_t EIGHT_ZEROS = 0x3030303030303030ULL;

// Numeric fields are right-aligned: their leading blanks go by eight at a time.
int SkipBlanks(const unsigned char* p, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t other = Load8(p + i) ^ EIGHT_BLANKS;
    if (other != 0) return i + (std::countr_zero(other) >> 3);   // the first byte is the lowest
  }
  while (i < n && p[i] == ' ') ++i;
  return i;
}

// The value of the digits from `from` to the end of the field when they are
// one to eight digits and nothing else, read as one word (the field at least
// eight wide); false otherwise.
bool DigitsToEnd(const unsigned char* p, int from, int n, uint64_t* value) {
  int length = n - from;
  if (n < 8 || length < 1 || length > 8) return false;
  uint64_t word = Load8(p + n - 8);
  // The bytes of the word before `from` count as zeros.
  uint64_t before = length == 8 ? 0 : ~0ULL >> (8 * length);
  word = (word & ~before) | (EIGHT_ZEROS & before);
  // Every byte's high half 3 and, six added, still 3: '0' to '9'.
  const uint64_t highs = 0xF0F0F0F0F0F0F0F0ULL;
  if (((word & highs) | (((word + 0x0606060606060606ULL) & highs) >> 4)) != 0x3333333333333333ULL) return false;
  uint64_t digits = word & 0x0F0F0F0F0F0F0F0FULL;
  digits = (digits * (10 * 256 + 1)) >> 8;
  digits = ((digits & 0x00FF00FF00FF00FFULL) * (100 * 65536 + 1)) >> 16;
  *value = ((digits & 0x0000FFFF0000FFFFULL) * (10000ULL * (1ULL << 32) + 1)) >> 32;
  return true;
}

}  // namespace

double ROUND(double x, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 6) decimals = 6;
  double p = kPowersOfTen[decimals];
  double whole;
  double fraction = std::modf(x * p, &whole);
  if (fraction >= ROUND_THRESHOLD)
    whole += 1;
  else if (fraction <= -ROUND_THRESHOLD)
    whole -= 1;
  return whole / p;
}

double ROUND_VAT(double x) {
  double whole;
  double fraction = std::modf(x, &whole);
  if (fraction >= 0.99995)
    whole += 1;
  else if (fraction <= -0.99995)
    whole -= 1;
  return whole;
}

int32_t RoundLong(double x) { return static_cast<int32_t>(x > 0 ? x + 0.5 : x - 0.5); }

double ZerujMinusowe(double x) { return x > 0 ? x : 0; }
double MniejszaWartosc(double a, double b) { return a < b ? a : b; }
double WiekszaWartosc(double a, double b) { return a > b ? a : b; }
int MniejszaLiczba(int a, int b) { return a < b ? a : b; }
int WiekszaLiczba(int a, int b) { return a > b ? a : b; }

int IntLog2(unsigned long n) {
  int halvings = 0;
  while (n > 1) {
    n >>= 1;
    ++halvings;
  }
  return halvings;
}

long c4atol(const char* text, int n) {
  if (n > 127) n = 127;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  // Blanks and control spaces, then a sign, then digits; a value beyond
  // the range of long is held at its end. Fields are right-aligned: plain
  // blanks first go by on a test of their own, and digits that run to the
  // end of the field are read at once.
  int i = SkipBlanks(p, n);
  {
    int from = i;
    bool minus = from < n && p[from] == '-';
    if (from < n && (minus || p[from] == '+')) ++from;
    uint64_t value;
    if (DigitsToEnd(p, from, n, &value)) return minus ? -static_cast<long>(value) : static_cast<long>(value);
  }
  while (i < n && (p[i] == ' ' || static_cast<unsigned>(p[i] - '\t') <= '\r' - '\t')) ++i;
  bool negative = false;
  if (i < n && (p[i] == '-' || p[i] == '+')) negative = p[i++] == '-';
  unsigned long long value = 0;
  // Eighteen digits stay below the range of long: only later ones are tested against it.
  int unchecked = n - i > 18 ? i + 18 : n;
  unsigned digit = 0;
  for (; i < unchecked && (digit = p[i] - static_cast<unsigned>('0')) <= 9; ++i) value = value * 10 + digit;
  if (i < n && digit <= 9) {
    const unsigned long long limit = negative ? 0ULL - static_cast<unsigned long long>(LONG_MIN) : LONG_MAX;
    for (; i < n && (digit = p[i] - static_cast<unsigned>('0')) <= 9; ++i) {
      value = value * 10 + digit;
      if (value > limit) return negative ? LONG_MIN : LONG_MAX;
    }
  }
  return negative ? static_cast<long>(0ULL - value) : static_cast<long>(value);
}

int c4atoi(const char* text, int n) { return static_cast<int>(c4atol(text, n)); }

char* c4ltoa(long number, char* buffer, int width) {
  bool keepZeros = width < 0;
  int w = keepZeros ? -width : width;
  if (w == 0) return buffer;
  bool negative = number < 0;
  unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(number) : number;
  for (int i = w - 1; i >= 0; --i) {
    buffer[i] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  if (magnitude != 0 || (negative && keepZeros)) {
    StarFill(buffer, w);
    return buffer;
  }
  if (keepZeros) return buffer;
  int first = 0;
  while (first < w - 1 && buffer[first] == '0') buffer[first++] = ' ';
  if (negative) {
    if (first == 0)
      StarFill(buffer, w);
    else
      buffer[first - 1] = '-';
  }
  return buffer;
}

char* c4dtoa(double x, char* buffer, int width, int decimals, int terminate) {
  if (width < 0 || width > 128 || decimals < 0 || (decimals > 0 && decimals >= width))
    e4fatal_stop(e4info, MSG_C4DTOA);
  if (decimals > 15) decimals = 15;
  int intWidth = decimals > 0 ? width - decimals - 1 : width;
  std::memset(buffer, '0', width);
  if (terminate) buffer[width] = '\0';
  if (width == 0) return buffer;
  if (decimals > 0) buffer[intWidth] = '.';

  if (!std::isfinite(x)) {
    StarFill(buffer, width);
    return buffer;
  }
  // Correctly rounded, as printf's %.*f gives it; a number too long for the
  // buffer could never fit the field.
  char digits[400];
  std::to_chars_result written = std::to_chars(digits, digits + sizeof digits - 1, x, std::chars_format::fixed, decimals);
  if (written.ec != std::errc()) {
    StarFill(buffer, width);
    return buffer;
  }
  *written.ptr = '\0';
  const char* p = digits;
  bool negative = *p == '-';
  if (negative) ++p;
  const char* point = std::strchr(p, '.');
  int intLength = point != nullptr ? static_cast<int>(point - p) : static_cast<int>(std::strlen(p));
  // "0" before the point counts as one digit and is kept for numbers below 1.
  if (intLength > intWidth || (negative && intLength == intWidth && !(intLength == 1 && p[0] == '0'))) {
    StarFill(buffer, width);
    return buffer;
  }
  std::memset(buffer, ' ', intWidth - intLength);
  std::memcpy(buffer + intWidth - intLength, p, intLength);
  if (negative) {
    if (intLength == intWidth)
      buffer[0] = '-';   // the only integer position held the '0'
    else
      buffer[intWidth - intLength - 1] = '-';
  }
  if (decimals > 0) std::memcpy(buffer + intWidth + 1, point + 1, decimals);
  return buffer;
}

char* c4trim_n(char* text, int n) {
  if (n <= 0) return text;
  int len = 0;
  while (len < n - 1 && text[len] != '\0') ++len;
  text[len] = '\0';
  while (len > 0 && text[len - 1] == ' ') text[--len] = '\0';
  return text;
}

double QuickDouble(const char* text, int length) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  // The digits are gathered as one whole number, divided at the end by the
  // power of ten of the digits after the point: both exact, so the one
  // division gives the correctly rounded value, as adding each digit at its
  // place would.
  long long sum = 0;
  int row = 0;          // the row the next digit takes
  int unitsRow = -1;    // fixed by the first point
  bool minus = false;
  int i = SkipBlanks(p, length);   // right-aligned: blanks first
  // The usual text (a sign, digits, a point, digits) in loops of their own;
  // whatever else follows goes through the full reader below from where they stopped.
  if (i < length && p[i] == '-') {
    minus = true;
    ++i;
  }
  unsigned digit = 0;
  for (; i < length && row < QUICK_DIGITS && (digit = p[i] - static_cast<unsigned>('0')) <= 9; ++i, ++row)
    sum = sum * 10 + digit;
  if (i < length && p[i] == '.') {
    if (row == 0) row = 1;   // ".5": the first row stays the units
    unitsRow = row - 1;
    for (++i; i < length && row < QUICK_DIGITS && (digit = p[i] - static_cast<unsigned>('0')) <= 9; ++i, ++row)
      sum = sum * 10 + digit;
  }
  for (; i < length; ++i) {
    unsigned char c = p[i];
    if (c >= '0' && c <= '9') {
      if (row >= QUICK_DIGITS) break;
      sum = sum * 10 + (c - '0');
      row++;
    } else if (c == '.' && unitsRow < 0) {
      if (row == 0) row = 1;
      unitsRow = row - 1;
    } else if (c == '-') {
      minus = true;
    }
  }
  if (row == 0) return 0;
  if (unitsRow < 0) unitsRow = row - 1;
  static constexpr double kTens[QUICK_DIGITS] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
  double value = static_cast<double>(sum) / kTens[row - 1 - unitsRow];   // the digits after the point
  return minus && sum != 0 ? -value : value;
}

int NumToText(char* buffer, double number, int width, int decimals) {
  c4dtoa(number, buffer, width, decimals, 1);
  int intWidth = decimals > 0 ? width - decimals - 1 : width;
  int first = 0;
  while (first < intWidth && (buffer[first] < '0' || buffer[first] > '9')) ++first;
  int digits = intWidth - first;
  if (digits <= 3) return 0;
  int blanks = (digits - 1) / 3;
  std::string grouped(buffer, first);
  for (int i = first; i < intWidth; ++i) {
    if (i > first && (intWidth - i) % 3 == 0) grouped += ' ';
    grouped += buffer[i];
  }
  grouped.append(buffer + intWidth, width - intWidth);
  std::memcpy(buffer, grouped.c_str(), grouped.size() + 1);
  return blanks;
}

std::string RandomHex(int digits) {
  std::random_device random;
  std::string text;
  while (static_cast<int>(text.size()) < digits) {
    char part[9];
    std::snprintf(part, sizeof part, "%08X", static_cast<unsigned>(random()));
    text += part;
  }
  text.resize(digits > 0 ? digits : 0);
  return text;
}
