// End signals only set the flag the event loop reads; a second one while the
// first is being handled (a session's logout sends two) is noted and ignored,
// a third ends the process at once, and so does a clean end that stands still.
// Each case runs in a child process, as the handlers stay installed.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/end_signals.h"
#include "tests/support/child_waits.h"

namespace {

// Runs `body` in a child; its wait status.
template <typename Body>
int InChild(Body body) {
  pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  AwaitChildEnd(child, &status, "the child to end");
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

// Waits up to 5 s for the box to end, and kills it when it does not; whether
// it ended on its own with status 0.
bool BoxEnds(pid_t box) {
  int status = 0;
  pid_t waited = 0;
  for (int i = 0; i < 500 && (waited = waitpid(box, &status, WNOHANG)) == 0; i++) usleep(10000);
  if (waited == box) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  kill(box, SIGKILL);
  waitpid(box, nullptr, 0);
  return false;
}

// A forked box that waits for ever, as one nobody answers.
pid_t ForkBox() {
  pid_t box = fork();
  if (box == 0) {
    for (;;) pause();
  }
  return box;
}

// A box shown by a process the library forks and waits for: an end signal
// to the program, whenever it comes after the program's last look at the
// request (before the box is begun, before the fork, while the box waits),
// ends the box so that the wait returns; and a program killed outright takes
// its box along.
TEST(EndSignals, AForkedBoxEndsWithTheProgram) {
  enum When { BEFORE_BEGIN, BEFORE_FORK, WHILE_UP };
  const char* names[] = {"before the box is begun", "before the fork", "while the box waits"};
  for (When when : {BEFORE_BEGIN, BEFORE_FORK, WHILE_UP}) {
    SCOPED_TRACE(names[when]);
    int status = InChild([when] {
      PlatWatchEndSignals();
      if (PlatEndRequested()) return 10;   // the program's look: no end asked for, the box is shown
      if (when == BEFORE_BEGIN) raise(SIGTERM);
      if (!PlatForkedBoxBegin()) return 11;
      if (when == BEFORE_FORK) raise(SIGTERM);
      pid_t box = ForkBox();
      if (when == WHILE_UP) raise(SIGTERM);
      if (!BoxEnds(box)) return 12;   // the box still waited
      PlatForkedBoxEnd();
      return PlatEndRequested() == SIGTERM ? 0 : 13;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  // The program is killed while its box is up: the box goes too.
  int boxPid[2];
  ASSERT_EQ(pipe(boxPid), 0);
  pid_t program = fork();
  if (program == 0) {
    PlatWatchEndSignals();
    PlatForkedBoxBegin();
    pid_t box = ForkBox();
    ssize_t written = write(boxPid[1], &box, sizeof box);
    (void)written;
    for (;;) pause();
  }
  pid_t box = 0;
  ASSERT_TRUE(AwaitReadable(program, boxPid[0], "the program to put its box up"));
  ASSERT_EQ(read(boxPid[0], &box, sizeof box), static_cast<ssize_t>(sizeof box));
  kill(program, SIGKILL);
  waitpid(program, nullptr, 0);
  // The box is not this process's child: it is gone once it is a zombie or no more.
  auto ended = [box] {
    std::string stat;
    if (FILE* f = std::fopen(("/proc/" + std::to_string(box) + "/stat").c_str(), "r")) {
      char buffer[512] = {};
      stat = std::fgets(buffer, sizeof buffer, f) ? buffer : "";
      std::fclose(f);
    }
    size_t close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z');
  };
  bool gone = false;
  for (int i = 0; i < 1000 && !gone; i++) {
    gone = ended();
    if (!gone) usleep(10000);
  }
  if (!gone) kill(box, SIGKILL);
  EXPECT_TRUE(gone) << "the box outlived the program";
  close(boxPid[0]);
  close(boxPid[1]);
}

#ifdef ZELSAL_TEST_FAULTS
// The signal is handled on another thread (the libraries start some), which
// is held between noting the request and looking for a box while the main
// thread begins a box and forks it: the box ends all the same, whichever of
// the two sees the other.
TEST(EndSignals, ABoxBegunWhileAnotherThreadHandlesTheSignalEnds) {
  int status = InChild([] {
    static std::atomic<int> stage{0};
    platEndSignalMidway = [] {
      stage = 1;
      while (stage < 2) sched_yield();
    };
    PlatWatchEndSignals();
    // Only the other thread takes the signal.
    sigset_t ends;
    sigemptyset(&ends);
    sigaddset(&ends, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &ends, nullptr);
    std::thread handler([&ends] {
      pthread_sigmask(SIG_UNBLOCK, &ends, nullptr);
      while (stage < 3) sched_yield();
    });
    kill(getpid(), SIGTERM);
    while (stage < 1) sched_yield();
    if (!PlatForkedBoxBegin()) return 10;
    pid_t box = ForkBox();
    stage = 2;
    bool ended = BoxEnds(box);
    stage = 3;
    handler.join();
    PlatForkedBoxEnd();
    return ended && PlatEndRequested() == SIGTERM ? 0 : 11;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the box still waited";
}
#endif

}  // namespace
