// Lines appended whose stock never moved: left flagged as appended after a
// refused take, written holding nothing where there was nothing to take,
// removed and named as a stored document's lines window closes, and the
// reason a new document is not saved yet.
#include "masterdata/appended_lines.h"

#include "app/stock_journal.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "masterdata/stock_update.h"
#include "ui/message_box.h"

int StoreAppendedAfterTake(DbTable* lines, const char* flag, char held) {
  DbField* field = d4field(lines, flag);
  const char stored = SettledStoredFlag(lines, flag);
  if (stored == 0) return -1;
  if (stored != LINE_APPENDED || held == LINE_APPENDED) {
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

int FindLinesLeftAppended(const DocumentLines& of, std::vector<AppendedLine>* found) {
  DbTable* lines = of.lines;
  DbField* flag = d4field(lines, of.flag);
  found->clear();
  std::vector<AppendedLine> appended;
  int place = 0;
  int read = of.seek();
  for (; read == 0 && !d4eof(lines) && f4long(d4field(lines, "REK")) == of.document; read = d4skip(lines, 1)) {
    if (d4deleted(lines)) continue;
    place++;
    if (f4char(flag) == LINE_APPENDED)
      appended.push_back({d4recno(lines), place, FldQStr(d4field(lines, "KOT"), QS_RTRIM)});
  }
  if (read < 0) return -1;
  for (const AppendedLine& line : appended) {
    // A take whose goods were written, its line's write refused, is
    // settled first: the line then holds them.
    const char held = d4go(lines, line.record) == 0 ? SettledStoredFlag(lines, of.flag) : 0;
    if (held == 0) return -1;
    if (held == LINE_APPENDED) found->push_back(line);
  }
  return 0;
}

int RemoveLinesLeftAppended(const DocumentLines& of, const std::string& name, std::vector<std::string>* told) {
  DbTable* lines = of.lines;
  DbField* flag = d4field(lines, of.flag);
  std::vector<AppendedLine> appended;
  if (FindLinesLeftAppended(of, &appended) != 0) return -1;
  for (const AppendedLine& line : appended) {
    bool removed = false;
    if (change_locked(lines, line.record, [&] {
          if (f4char(flag) != LINE_APPENDED || d4deleted(lines)) return;
          d4delete(lines);
          removed = true;
        }) != 0)
      return -1;
    if (!removed) continue;
    const std::string what = PrintfQStr(Utf8ToMazText("Z dokumentu %s usunięto pozycję %d (towar %s):").c_str(),
                                        name.c_str(), line.place, line.code.c_str());
    told->push_back(what + "\n" + Utf8ToMazText("nie zaktualizowano dla niej stanu ilościowego."));
  }
  return 0;
}

void TellSaveRefusedForAppended(const std::vector<AppendedLine>& left) {
  std::vector<std::string> texts = {Utf8ToMazText("Dokument nie został jeszcze zapisany."),
                                    Utf8ToMazText("Nie zaktualizowano stanu ilościowego dla:")};
  for (const AppendedLine& line : left)
    texts.push_back(PrintfQStr(Utf8ToMazText("pozycji %d (towar %s)").c_str(), line.place, line.code.c_str()));
  texts.push_back(Utf8ToMazText(left.size() == 1 ? "Zapisz ją ponownie (Modyfikuj) lub usuń i zapisz dokument."
                                                 : "Zapisz je ponownie (Modyfikuj) lub usuń i zapisz dokument."));
  std::vector<TextRef> refs;
  for (const std::string& text : texts) refs.push_back(TextRef(text.c_str()));
  refs.push_back(TextRef());
  MessageWindowList(MB_WARNING, refs.data());
}
