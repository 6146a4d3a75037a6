// End signals only set the flag the event loop reads; a second one while the
// first is being handled (a session's logout sends two) is noted and ignored,
// a third ends the process at once, and so does a clean end that stands still.
// Each case runs in a child process, as the handlers stay installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/end_signals.h"

namespace {

// Runs `body` in a child; its wait status.
template <typename Body>
int InChild(Body body) {
  pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(EndSignals, FirstSignalIsNotedSecondIgnoredThirdEndsAtOnce) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    int status = InChild([sig] {
      PlatWatchEndSignals();
      if (PlatEndRequested() != 0) return 10;
      raise(sig);
      if (PlatEndRequested() != sig) return 11;
      if (PlatWaitForEndSignal(1000) != sig) return 12;
      raise(SIGHUP);
      if (PlatEndRequested() != sig) return 14;   // the first one's clean end goes on
      raise(SIGTERM);
      return 13;   // not reached: the third signal ends the process
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  }
}

// A clean end that makes no progress for 10 s of the program's clock is given
// up with the first signal's status at the alarm's next look; one that keeps
// reporting progress runs past the limit to its end. The clock is fixed and
// moved by hand; the looks are the alarm's signal raised by hand.
TEST(EndSignals, StalledEndIsForcedProgressingEndIsNot) {
  static const PlatDateTime kAt{2026, 12, 10, 12, 0, 0, 0, 4};
  int stalled = InChild([] {
    PlatClockFix(&kAt);
    PlatWatchEndSignals();
    raise(SIGHUP);
    PlatClockAdvanceMs(9999);
    raise(SIGALRM);
    if (PlatEndRequested() != SIGHUP) return 10;   // a millisecond short of the limit: not yet
    PlatClockAdvanceMs(1);
    raise(SIGALRM);
    return 13;   // not reached: the end stood still for 10 s
  });
  ASSERT_TRUE(WIFEXITED(stalled));
  EXPECT_EQ(WEXITSTATUS(stalled), 128 + SIGHUP);
  int progressing = InChild([] {
    PlatClockFix(&kAt);
    PlatWatchEndSignals();
    raise(SIGTERM);
    for (int i = 0; i < 6; i++) {
      PlatClockAdvanceMs(5000);
      PlatEndProgress();
      PlatClockAdvanceMs(9999);
      raise(SIGALRM);
    }
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(progressing));
  EXPECT_EQ(WEXITSTATUS(progressing), 0);
}

TEST(EndSignals, WaitEndsWhenTheSignalComesOrTheTimeIsUp) {
  int status = InChild([] {
    PlatWatchEndSignals();
    if (PlatWaitForEndSignal(30) != 0) return 10;
    pid_t parent = getpid();
    if (fork() == 0) {
      usleep(50 * 1000);
      kill(parent, SIGHUP);
      _exit(0);
    }
    return PlatWaitForEndSignal(60000) == SIGHUP ? 0 : 11;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
