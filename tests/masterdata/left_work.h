// Work on a document's header that a workstation cut off left marked
// (masterdata/document_work.h), for the tests of each register's end of it
// at its opening: the works, what the opening tells of each, and the
// workstation cut off in one of them.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "masterdata/document_work.h"
#include "tables/catalogue.h"
#include "tests/support/child_waits.h"
#include "ui/record_stamp.h"

// A work left on the header of record 1, and how the opening ends it: a
// new document and a deletion go with their lines, a change (the header's
// number raised by one) is carried into them.
struct LeftWork {
  HeaderWork work;
  std::string told;   // the notice's first line
  const char* end;    // its last
  bool deleted;
};
// The works, told of the document `number` ("PZ 1"), once changed `changed`.
inline std::vector<LeftWork> LeftWorks(const std::string& number, const std::string& changed) {
  return {{HeaderWork::ENTRY, "Dokument " + number + " nie został zapisany:",
           "Jego nagłówek i pozycje zostały usunięte.", true},
          {HeaderWork::DELETION, "Dokument " + number + " nie został do końca usunięty:",
           "Jego usuwanie zostało teraz dokończone.", true},
          {HeaderWork::CHANGE, "Zmiana dokumentu " + changed + " nie została dokończona:",
           "Jego pozycje zostały teraz uzupełnione.", false}};
}

// The folder `to` made again as a copy of `from` (a firm put back).
inline void CopyFolderOver(const std::string& from, const std::string& to) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(to)) fs::remove_all(entry.path());
  fs::copy(from, to, fs::copy_options::recursive);
}

// A workstation with handles of its own (`open`, true when the tables
// opened) on the register's header of record 1, locked: `change` made to
// its buffer, the mark of `work` written with it, and cut off there. True
// when it was.
inline bool LeaveWorkMarked(const DocumentRegister& reg, HeaderWork work, const std::function<bool()>& open,
                            const std::function<void()>& change) {
  pid_t child = fork();
  if (child == 0) {
    DbTable* t = nullptr;
    if (!open() || go_and_lock(t = reg.headers->table, 1) != 0) _exit(3);
    change();
    if (BeginHeaderEntry(reg, d4field(t, "INF"), work) != 0 || d4write(t, 1) != 0 || d4flush(t) != 0) _exit(4);
    raise(SIGKILL);
  }
  int status = 0;
  if (!AwaitChildEnd(child, &status, "the workstation to be cut off in its work")) return false;
  EXPECT_TRUE(WIFSIGNALED(status)) << status;
  return WIFSIGNALED(status);
}

// The kind of the stamp the current record of `table` bears: 'M' changed,
// 'D' added.
inline char StampKind(DbTable* table) {
  DbField* inf = d4field(table, "INF");
  std::string stamp(f4ptr(inf), f4len(inf));
  deconver_pass(stamp.data(), static_cast<int>(stamp.size()), 1);
  return stamp[0];
}
