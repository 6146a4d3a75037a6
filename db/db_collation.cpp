/*
 * Orders text keys by a table of positions instead of by byte value. The constant table lists the
 * bytes in sorting order, and its inverse, which d4init must fill first, gives the comparison each
 * byte's rank. Until then every rank is zero and any two strings compare equal.
 */
#include "db/db_collation.h"

#include <cstdint>
#include <cstring>

// Each byte value must stand here once: a repeated one would take its later position, a missing
// one would keep position 0.
const unsigned char kDbCollation[256] = {
    32,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  65,  143, 130, 128, 66,
    67,  149, 135, 137, 68,  139, 69,  144, 147, 150, 70,  71,  153, 72,  73,  168,
    74,  75,  76,  156, 170, 172, 77,  78,  165, 181, 79,  163, 183, 189, 80,  81,
    82,  230, 198, 83,  132, 152, 205, 207, 84,  209, 85,  213, 211, 215, 86,  87,
    88,  89,  219, 90,  160, 161, 221, 97,  134, 131, 129, 98,  99,  141, 136, 138,
    100, 140, 101, 145, 148, 151, 102, 103, 154, 104, 105, 169, 106, 107, 108, 146,
    171, 173, 109, 110, 164, 182, 111, 184, 162, 190, 112, 113, 114, 231, 199, 115,
    133, 158, 206, 208, 116, 210, 117, 214, 212, 216, 118, 119, 120, 121, 220, 122,
    166, 167, 222, 40,  41,  91,  93,  123, 125, 60,  62,  61,  43,  45,  37,  42,
    46,  44,  59,  58,  63,  33,  47,  92,  124, 64,  38,  35,  36,  155, 157, 159,
    34,  96,  39,  94,  126, 95,  0,   1,   2,   3,   4,   5,   6,   7,   8,   9,
    10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,
    26,  27,  28,  29,  30,  31,  127, 174, 175, 176, 142, 178, 177, 179, 180, 185,
    186, 187, 188, 191, 192, 193, 194, 195, 196, 197, 200, 201, 202, 203, 204, 217,
    218, 223, 224, 225, 226, 227, 228, 229, 232, 233, 234, 235, 236, 237, 238, 239,
    240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255,
};

unsigned char db_collation_position[256];

int db_collation_compare(const void* a, const void* b, unsigned length) {
  const unsigned char* x = (const unsigned char*)a;
  const unsigned char* y = (const unsigned char*)b;
  unsigned i = 0;
  // Keys of a tag often share a long start (blank fields, common prefixes): equal words are stepped over whole.
  for (uint64_t p, q; i + 8 <= length; i += 8) {
    std::memcpy(&p, x + i, 8);
    std::memcpy(&q, y + i, 8);
    if (p != q) break;
  }
  // Unequal words do not tell the order, so the differing word is rescanned by bytes. With length
  // 20 and a first difference at 10, i arrives as 8 and stops at 10.
  for (; i < length; i++) {
    if (x[i] != y[i]) return (int)db_collation_position[x[i]] - (int)db_collation_position[y[i]];
  }
  return 0;
}
