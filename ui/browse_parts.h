// What the pieces of the browse share: its set-up and run (ui/browse.cpp),
// its drawing (ui/browse_drawing.cpp), its keys (ui/browse_keys.cpp), its
// record actions (ui/browse_actions.cpp) and the limited browse
// (ui/browse_limit.cpp).
#pragma once
#include <cstdint>
#include <string>

#include "ui/browse.h"

namespace browse_parts {

constexpr int FIRST_LIST_ROW = 3;     // title, column names and rule above
constexpr int LIST_ATTR = 0x7F, TITLE_ATTR = 0x8E, NAMES_ATTR = 0x78;
constexpr int RECORD_ATTR = 0x1F, RECORD_BORDER = 0x17, BACKGROUND_ATTR = 0x17;

// ui/browse.cpp
BrowseContext* Ctx();
void DropToldError(BrowseContext* c);
void BlankRecord(DbTable* table);
int Filter(BrowseContext* c);
int ListedFilter(intptr_t user);
void CloseWindow(int* handle);

// ui/browse_drawing.cpp
void DrawListRow(BrowseContext* c, int row, bool highlighted, bool withRecord);
std::string RightAligned(long value, int width);
// `first`: the whole record window, its wigets included.
void DrawRecordWindow(BrowseContext* c, bool first);
void ShowRecord(BrowseContext* c);
// Shows the list from `start` (0 the top, < 0 the bottom) and its record: 0, -1.
int Display(BrowseContext* c, long start);

// ui/browse_keys.cpp: the keys the browse takes before its menu.
int BrowseKey();

}  // namespace browse_parts
