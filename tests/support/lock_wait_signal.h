// The handshake of the two-workstation tests: a child process holding a lock
// waits until the test's own workstation has found that lock taken (its first
// wait between lock tries, or the notice of waiting), not a fixed while.
// Neither side waits for the other for ever: a second workstation that does
// not hold its lock, or does not end, within a minute fails the test by name.
#pragma once
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>

#include "platform/screen_hook.h"
#include "tests/support/child_waits.h"

// Waits for the child `other` to end, at most a minute; true when it ended
// with 0. One that does not is killed, and the failure says what it was
// doing (`what`).
inline bool AwaitWorkstationEnd(pid_t other, const char* what) {
  int status = 0;
  return AwaitChildEnd(other, &status, std::string("the second workstation to end ") + what) &&
         WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Reads the byte a child `other` sends on `fd` once it is ready, at most a
// minute; false, the child killed and the failure named by `what`, otherwise.
inline bool AwaitWorkstationReady(pid_t other, int fd, const char* what) {
  char byte = 0;
  return AwaitReadable(other, fd, std::string("the second workstation to ") + what) && read(fd, &byte, 1) == 1;
}

struct LockWaitSignal {
  const ScreenHook* saved = nullptr;
  ScreenHook hook{};
  int fd = -1;
};
inline LockWaitSignal lockWaitSignal;

inline void SendLockWaitSignal() {
  if (lockWaitSignal.fd < 0) return;
  char byte = 1;
  if (write(lockWaitSignal.fd, &byte, 1) != 1) {}
  close(lockWaitSignal.fd);
  lockWaitSignal.fd = -1;
}

inline const ScreenHook* HookOrDefault(bool has) { return has ? lockWaitSignal.saved : ScreenHookDefault(); }

// When the child lets go: at the first pause of this process's wait, or
// only once its notice shows (a second into the wait).
enum class LetGo { AT_FIRST_WAIT, AT_NOTICE };

// From now on the current hook's first lock wait (or its notice) writes a
// byte to `fd` (the write end of a pipe to the child), which it then closes.
inline void SignalAtFirstLockWait(int fd, LetGo letGo = LetGo::AT_FIRST_WAIT) {
  lockWaitSignal.saved = ScreenHookGet();
  lockWaitSignal.hook = *lockWaitSignal.saved;
  lockWaitSignal.hook.noticeOn = [](const char* title, const char* text) {
    HookOrDefault(lockWaitSignal.saved->noticeOn != nullptr)->noticeOn(title, text);
    SendLockWaitSignal();
  };
  if (letGo == LetGo::AT_FIRST_WAIT)
    lockWaitSignal.hook.waitMs = [](int milliseconds) {
      SendLockWaitSignal();
      HookOrDefault(lockWaitSignal.saved->waitMs != nullptr)->waitMs(milliseconds);
    };
  lockWaitSignal.fd = fd;
  ScreenHookSet(&lockWaitSignal.hook);
}

// Closes the pipe if no wait came, and puts the hook back unless the test has
// since set one of its own.
inline void StopLockWaitSignal() {
  if (lockWaitSignal.fd >= 0) close(lockWaitSignal.fd);
  lockWaitSignal.fd = -1;
  if (ScreenHookGet() == &lockWaitSignal.hook) ScreenHookSet(lockWaitSignal.saved);
  lockWaitSignal.saved = nullptr;
}

// The child's side: waits for the byte (or the pipe's close) on `fd`, at most
// 10 s when the test never asks for the lock.
inline void AwaitLockWait(int fd) {
  pollfd waiting{fd, POLLIN, 0};
  poll(&waiting, 1, 10 * 1000);
}

// A second workstation in a child process: `hold` takes its lock (true when
// held); once this process has found the lock taken (or after 10 s when it
// never asks for it; or once the notice shows, as `letGo` says), `change`
// stores its change (true when written) and the child ends. The child's id
// once the lock is held, -1 when it could not start.
template <typename Hold, typename Change>
pid_t StartHoldingWorkstation(Hold hold, Change change, LetGo letGo = LetGo::AT_FIRST_WAIT) {
  int ready[2], go[2];
  if (pipe(ready) != 0) return -1;
  if (pipe(go) != 0) {
    close(ready[0]);
    close(ready[1]);
    return -1;
  }
  pid_t other = fork();
  if (other == 0) {
    close(ready[0]);
    close(go[1]);
    if (!hold()) _exit(1);
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(1);
    AwaitLockWait(go[0]);
    _exit(change() ? 0 : 1);
  }
  close(ready[1]);
  close(go[0]);
  bool holding = other > 0 && AwaitWorkstationReady(other, ready[0], "take its lock");
  close(ready[0]);
  if (!holding) {
    close(go[1]);
    return -1;
  }
  SignalAtFirstLockWait(go[1], letGo);
  return other;
}

// Waits for the second workstation; true when its change was stored.
inline bool HoldingWorkstationDone(pid_t other) {
  StopLockWaitSignal();
  return AwaitWorkstationEnd(other, "after it was let go");
}
