// Whether a table is open elsewhere, so that a file another workstation
// holds is never moved or replaced under it.
#pragma once

// `table_path` is a table's file (an engine name). 1 when another
// workstation, or another handle of this program, has it open; 0 when none
// has; -1 when it cannot be told.
int db_table_open_elsewhere(const char* table_path);
