// Lines appended whose stock never moved: written holding nothing when the
// live take was refused, removed when their work was cut off.
#include "masterdata/appended_lines.h"

#include <utility>

#include "app/stock_journal.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "masterdata/stock_update.h"

int StoreAppendedHoldingNothing(DbTable* lines, const char* flag) {
  DbField* field = d4field(lines, flag);
  const char stored = SettledStoredFlag(lines, flag);
  if (stored == 0) return -1;
  if (stored != LINE_APPENDED) {
    f4assign_char(field, stored);
    d4changed(lines, 0);
    return 0;
  }
  const long record = d4recno(lines);
  return change_locked(lines, record, [&] {
    // Read again under its lock: only a line still left so is written.
    if (f4char(field) == LINE_APPENDED) f4assign_char(field, LINE_HOLDS_NOTHING);
  });
}

int RemoveLinesLeftAppended(const DocumentLines& of, const std::string& name, std::vector<std::string>* told) {
  DbTable* lines = of.lines;
  DbField* flag = d4field(lines, of.flag);
  // Each with its place among the document's standing lines, as its lines
  // window lists them.
  std::vector<std::pair<long, int>> appended;
  int place = 0;
  int found = of.seek();
  for (; found == 0 && !d4eof(lines) && f4long(d4field(lines, "REK")) == of.document; found = d4skip(lines, 1)) {
    if (d4deleted(lines)) continue;
    place++;
    if (f4char(flag) == LINE_APPENDED) appended.push_back({d4recno(lines), place});
  }
  if (found < 0) return -1;
  for (const auto& [record, at] : appended) {
    bool removed = false;
    if (change_locked(lines, record, [&] {
          if (f4char(flag) != LINE_APPENDED || d4deleted(lines)) return;
          d4delete(lines);
          removed = true;
        }) != 0)
      return -1;
    if (!removed) continue;
    const std::string code = FldQStr(d4field(lines, "KOT"), QS_RTRIM);
    const std::string what = PrintfQStr(Utf8ToMazText("Z dokumentu %s usunięto pozycję %d (towar %s):").c_str(),
                                        name.c_str(), at, code.c_str());
    told->push_back(what + "\n" + Utf8ToMazText("nie zaktualizowano dla niej stanu ilościowego."));
  }
  return 0;
}
