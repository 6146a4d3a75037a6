// A second workstation that keeps a table open until the test lets it go.
#pragma once
#include <unistd.h>

#include "tests/support/lock_wait_signal.h"

struct KeptOpen {
  pid_t pid = -1;
  int release = -1;
};

// In a child process `open` opens the table (true when open) and the child
// says so; only once this process has met its first wait for another
// workstation (or has ended it) and has let the child go (LetGo) does the
// child make `change` (true when stored) and end. pid -1 when it could not
// start.
template <typename Open, typename Change>
KeptOpen KeepOpenElsewhere(Open open, Change change) {
  int release[2];
  if (pipe(release) != 0) return {};
  pid_t pid = StartHoldingWorkstation(open, [&] {
    close(release[1]);
    char byte;
    while (read(release[0], &byte, 1) > 0) {
    }
    return change();
  });
  close(release[0]);
  if (pid < 0) {
    close(release[1]);
    return {};
  }
  return {pid, release[1]};
}

// Lets the workstation make its change and waits for it; true when stored.
inline bool LetGo(KeptOpen other) {
  close(other.release);
  return HoldingWorkstationDone(other.pid);
}
