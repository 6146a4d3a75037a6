/*
 * Derives a journal's path from its table's path by text alone, and the remove and move steps
 * touch the disk only when that path is non-empty and the file exists.
 */
#include "db/table_journal.h"

#include <strings.h>

std::string db_journal_of(const std::string& table) {
  // Whichever comes last decides, so a folder's dot is not taken for an extension: "x.dbf/goods"
  // stops at the slash and gives an empty name.
  const size_t dot = table.find_last_of("./");
  if (dot == std::string::npos || table[dot] != '.' || strcasecmp(table.c_str() + dot + 1, "DBF") != 0) return "";
  return table.substr(0, dot + 1) + DB_JOURNAL_EXTENSION;
}

PlatResult db_journal_remove(const std::string& table) {
  const std::string journal = db_journal_of(table);
  if (journal.empty() || !PlatFileExists(journal.c_str())) return PLAT_OK;
  return PlatFileDelete(journal.c_str());
}

PlatResult db_journal_move(const std::string& from, const std::string& to) {
  const std::string journal = db_journal_of(from), target = db_journal_of(to);
  if (journal.empty() || !PlatFileExists(journal.c_str())) return PLAT_OK;
  // Reached only with a journal to move, so a target not ending in .DBF fails only then.
  if (target.empty()) return PLAT_INVALID;
  return PlatFileRename(journal.c_str(), target.c_str());
}
