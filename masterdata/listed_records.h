// Work over the records of the current browse's list: each changed as
// stored, read again under its lock, never over what the list read before.
#pragma once
#include <functional>

// Runs `change` on each record the browse lists, in its order, over the
// record read again under its lock (so it works from the figures another
// workstation stored meanwhile), and writes it. A lock given up or a write
// or engine error stops the run there (-1). The list's order and record
// come back and it is redisplayed (0, or -1 when that fails).
int ChangeEveryListed(const std::function<void()>& change);

// Runs `change` on the browse's current record as stored, read again under
// its lock, writes it and shows the list at it; a lock given up or a write
// refused leaves the list as it is (-1).
int ChangeCurrentListed(const std::function<void()>& change);
