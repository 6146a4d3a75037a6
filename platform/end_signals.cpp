#include "platform/end_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>

#include "platform/clock.h"

namespace {

// A clean end that stands still this long (on the program's clock) is given
// up; the alarm looks once a second.
constexpr int64_t kStallMs = 10 * 1000;
constexpr unsigned kCheckSeconds = 1;
constexpr int kSignalsToForce = 3;

// Lock-free atomics, safe in a handler. The handler may run on any thread the
// libraries start, alongside a box begun on the main thread: it notes the
// request before it looks for a box, and the box is set up before it looks
// for a request, so one of the two always ends the box.
std::atomic<int> endSignal{0};
std::atomic<int> signalsSeen{0};
std::atomic<int64_t> lastProgressMs{0};

// The pipe a forked box watches: a byte, or the program's end closing the
// only writing end, ends the box. -1 when no box is up.
std::atomic<int> boxEndRead{-1}, boxEndWrite{-1};

void EndTheBox() {
  int fd = boxEndWrite;
  if (fd < 0) return;
  const char end = 1;
  ssize_t written = write(fd, &end, 1);
  (void)written;   // a full pipe already holds the request
}

void OnEndSignal(int sig) {
  if (++signalsSeen >= kSignalsToForce) _exit(128 + sig);   // insisted on: no clean end wanted any more
  int none = 0;
  if (endSignal.compare_exchange_strong(none, sig)) {      // else the clean end is under way already
    lastProgressMs = PlatMonotonicMs();
    alarm(kCheckSeconds);
  }
#ifdef ZELSAL_TEST_FAULTS
  if (platEndSignalMidway) platEndSignalMidway();
#endif
  EndTheBox();
}

void OnStalled(int) {
  if (!endSignal) return;
  if (PlatMonotonicMs() - lastProgressMs >= kStallMs) _exit(128 + endSignal);
  alarm(kCheckSeconds);
}

void BoxEnds(int) { _exit(0); }

// In the child of a fork while a box is up (only async-signal-safe calls):
// the program's end signals end it as any process, and so does its pipe.
void InForkedBox() {
  int read_end = boxEndRead, write_end = boxEndWrite;
  if (read_end < 0) return;
  close(write_end);
  struct sigaction action{};
  sigemptyset(&action.sa_mask);
  action.sa_handler = SIG_DFL;
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) sigaction(sig, &action, nullptr);
  action.sa_handler = BoxEnds;
  sigaction(SIGIO, &action, nullptr);
  fcntl(read_end, F_SETOWN, getpid());
  fcntl(read_end, F_SETFL, O_NONBLOCK | O_ASYNC);
  // Asked to end before the fork, or the program already gone.
  char byte;
  if (read(read_end, &byte, 1) >= 0 || errno != EAGAIN) _exit(0);
}

}  // namespace

#ifdef ZELSAL_TEST_FAULTS
void (*platEndSignalMidway)() = nullptr;
#endif

int PlatForkedBoxBegin() {
  static const bool hooked = pthread_atfork(nullptr, nullptr, InForkedBox) == 0;
  int fds[2];
  if (!hooked || pipe2(fds, O_CLOEXEC) != 0) return 0;
  boxEndRead = fds[0];
  boxEndWrite = fds[1];
  if (endSignal) EndTheBox();
  return 1;
}

void PlatForkedBoxEnd() {
  int read_end = boxEndRead, write_end = boxEndWrite;
  boxEndWrite = -1;
  boxEndRead = -1;
  if (read_end >= 0) close(read_end);
  if (write_end >= 0) close(write_end);
}

void PlatWatchEndSignals() {
  struct sigaction action{};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  // Reads and writes in progress go on; the event loop's waits are bounded.
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) sigaction(sig, &action, nullptr);
  action.sa_handler = OnStalled;
  sigaction(SIGALRM, &action, nullptr);
}

int PlatEndRequested() { return endSignal; }

void PlatEndProgress() {
  if (endSignal) lastProgressMs = PlatMonotonicMs();
}

int PlatWaitForEndSignal(int milliseconds) {
  const timespec step{0, 10 * 1000 * 1000};
  for (int waited = 0; !endSignal && waited < milliseconds; waited += 10) nanosleep(&step, nullptr);
  return endSignal;
}
