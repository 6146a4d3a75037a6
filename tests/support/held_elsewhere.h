// A second workstation for the tests of what workstations share.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "db/db_engine.h"
#include "env/session/environment.h"
#include "tests/support/child_waits.h"

// The release ends of the workstations held now. A child forked for another
// one closes them: its copy would keep them from being let go. Programs a
// test starts never get them (close on exec).
inline std::vector<int>& HeldReleaseEnds() {
  static std::vector<int> ends;
  return ends;
}

// Another workstation holding what `hold` locks (true when held) until
// Release(), or until `holdMs` have passed, when it lets go by itself: a
// child process that first closes what it inherited, so that its opens and
// its locks are its own.
class HeldElsewhere {
 public:
  template <typename Hold>
  HeldElsewhere(Environment* env, Hold hold, int holdMs = 30 * 1000) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    if (pipe2(release, O_CLOEXEC) != 0) {
      close(ready[0]);
      close(ready[1]);
      return;
    }
    child = fork();
    if (child == 0) {
      close(ready[0]);
      close(release[1]);
      for (int other : HeldReleaseEnds()) close(other);
      d4close_all(&env->engine);
      if (!hold()) _exit(1);
      char byte = 1;
      if (write(ready[1], &byte, 1) != 1) _exit(1);
      // Until the test lets go, or ends, or the time is up (30 s unless
      // told: a wait that is never given up then ends, and its test fails
      // instead of hanging).
      pollfd released{release[0], POLLIN, 0};
      poll(&released, 1, holdMs);
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    HeldReleaseEnds().push_back(release[1]);
    char byte = 0;
    // One that never answers is killed and reaped there.
    if (child > 0 && !AwaitReadable(child, ready[0], "the other workstation to take its lock")) child = -1;
    held = child > 0 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
  }
  ~HeldElsewhere() { Release(); }
  HeldElsewhere(const HeldElsewhere&) = delete;
  HeldElsewhere& operator=(const HeldElsewhere&) = delete;
  bool Held() const { return held; }
  // Lets go and waits for the child's end.
  void Release() {
    if (child <= 0) return;
    std::vector<int>& ends = HeldReleaseEnds();
    ends.erase(std::remove(ends.begin(), ends.end(), release[1]), ends.end());
    close(release[1]);
    AwaitChildEnd(child, nullptr, "the other workstation to let go");
    child = -1;
  }

 private:
  pid_t child = -1;
  int release[2] = {-1, -1};
  bool held = false;
};
