// The limited browse: a list of the records whose key field holds one value.
#include "ui/browse.h"

#include <string>

#include "db/dbf_table.h"
#include "ui/browse_parts.h"

using namespace browse_parts;

namespace {

// Pads the value on the left to the field's width, so the key is laid out as right-aligned text:
// 42 for a five-wide field is sought as three blanks and 42.
int SeekLimit(BrowseContext* c, DbScanCtx* scan) {
  std::string key = RightAligned(c->limit_value, static_cast<int>(f4len(c->limit_field)));
  return x4seek(scan, key.c_str());
}

bool HoldsLimit(BrowseContext* c) {
  return !d4eof(c->table) && f4long(c->limit_field) == c->limit_value;
}

// Seeks the limit value: 1 found, 0 nothing matches (at_end set), -1 error.
int StartOfLimit(BrowseContext* c, DbScanCtx* scan) {
  int r = SeekLimit(c, scan);
  if (r < 0) return -1;
  if (r == 3) {
    c->at_end = 1;
    return 0;
  }
  // The seek can stop on a record with another key, so the field itself decides whether there is a
  // match.
  if (HoldsLimit(c)) {
    c->at_end = 0;
    return 1;
  }
  BlankRecord(c->table);
  c->at_end = 1;
  return 0;
}

}  // namespace

int dynfiltr_top(DbScanCtx* scan) {
  BrowseContext* c = Ctx();
  return StartOfLimit(c, scan) < 0 ? -1 : 0;
}

int dynfiltr_bottom(DbScanCtx* scan) {
  BrowseContext* c = Ctx();
  int found = StartOfLimit(c, scan);
  if (found <= 0) return found;
  // The last match is found by walking forward from the first. The walk ends by stepping beyond
  // it, hence the remembered record number and the final x4go.
  long last = d4recno(c->table);
  for (;;) {
    int r = x4skip(scan, 1);
    if (r < 0) return -1;
    if (r != 0 || !HoldsLimit(c)) break;
    last = d4recno(c->table);
  }
  return x4go(scan, last) < 0 ? -1 : 0;
}

int dynfiltr_skip(DbScanCtx* scan, long n) {
  BrowseContext* c = Ctx();
  if (n == 0) return 0;
  if (!HoldsLimit(c)) {
    if (n < 0) c->at_top = 1;
    else c->at_end = 1;
    return 0;
  }
  c->at_top = c->at_end = 0;
  int direction = n < 0 ? -1 : 1;
  // A move that runs out of matches lands on the last one reached: with two left ahead, a skip of
  // 5 moves 2 and sets at_end.
  long last = d4recno(c->table);
  bool stopped = false;
  for (long i = 0; i < (n < 0 ? -n : n); i++) {
    int r = x4skip(scan, direction);
    if (r < 0) return -1;
    if (r != 0 || !HoldsLimit(c)) {
      stopped = true;
      break;
    }
    last = d4recno(c->table);
  }
  if (x4go(scan, last) < 0) return -1;
  if (stopped) {
    if (direction < 0) c->at_top = 1;
    else c->at_end = 1;
  }
  return 0;
}
