/*
 * Computes MD5 over a buffer held in memory and folds the digest of a name into 32 bits. Md5Digest
 * runs each whole 64-byte block through Md5Block, then one or two padded blocks from a local tail,
 * and writes the four state words out low byte first. PrinterNameHash reads the same words back
 * and mixes them. Nothing is kept between calls.
 */
#include "interchange/printer_hash.h"

#include <cstring>

#include "platform/byte_order.h"

namespace {

constexpr uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr int kShifts[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};

// The shifts come from kShifts, 4 to 23, so neither shift reaches 32, which is undefined for a
// 32-bit value.
uint32_t RotateLeft(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

void Md5Block(uint32_t state[4], const uint8_t block[64]) {
  uint32_t m[16];
  for (int i = 0; i < 16; i++) m[i] = GetLe32(block + 4 * i);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; i++) {
    uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    // The four words move round by one place: the old d has to be saved before c overwrites it,
    // and b is computed last from the old a.
    uint32_t next = d;
    d = c;
    c = b;
    b = b + RotateLeft(a + f + kSines[i] + m[g], kShifts[i]);
    a = next;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

}  // namespace

void Md5Digest(const void* data, size_t length, uint8_t digest[16]) {
  uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  size_t whole = length - length % 64;
  for (size_t at = 0; at < whole; at += 64) Md5Block(state, bytes + at);

  // The tail, the 0x80 marker and the bit length fill one or two last blocks.
  uint8_t tail[128] = {};
  size_t rest = length - whole;
  // With nothing left over, memcpy is skipped, so a NULL `data` with length 0 is never passed to
  // it.
  if (rest) std::memcpy(tail, bytes + whole, rest);
  tail[rest] = 0x80;
  // The marker and the length need nine bytes: a rest of 55 just fills 64, while 56 would need 65
  // and takes a second block.
  size_t tailLength = rest < 56 ? 64 : 128;
  uint64_t bits = uint64_t(length) * 8;
  PutLe32(tail + tailLength - 8, uint32_t(bits));
  PutLe32(tail + tailLength - 4, uint32_t(bits >> 32));
  for (size_t at = 0; at < tailLength; at += 64) Md5Block(state, tail + at);

  for (int i = 0; i < 4; i++) PutLe32(digest + 4 * i, state[i]);
}

uint32_t PrinterNameHash(const char* name) {
  uint8_t digest[16];
  // A NULL name hashes like an empty one.
  Md5Digest(name, name ? std::strlen(name) : 0, digest);
  uint32_t w0 = GetLe32(digest), w1 = GetLe32(digest + 4), w2 = GetLe32(digest + 8), w3 = GetLe32(digest + 12);
  return ((w0 + w1) ^ w2) + w3;
}
