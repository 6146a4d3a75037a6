// Memory the program is about to fill whole.
#pragma once
#include <cstddef>

// Has the system back the pages inside [start, start + length) at once, in
// one call, where the first writes would take a page fault a page; the
// contents stay as they are. Nothing happens where the system cannot.
void PlatPrefaultPages(void* start, size_t length);
