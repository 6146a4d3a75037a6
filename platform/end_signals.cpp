#include "platform/end_signals.h"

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

volatile sig_atomic_t endSignal = 0;
volatile sig_atomic_t signalsSeen = 0;
std::atomic<int64_t> lastProgressMs{0};

void OnEndSignal(int sig) {
  signalsSeen = signalsSeen + 1;
  if (signalsSeen >= kSignalsToForce) _exit(128 + sig);   // insisted on: no clean end wanted any more
  if (endSignal) return;                                     // the clean end is under way already
  lastProgressMs = PlatMonotonicMs();
  endSignal = sig;
  alarm(kCheckSeconds);
}

void OnStalled(int) {
  if (!endSignal) return;
  if (PlatMonotonicMs() - lastProgressMs >= kStallMs) _exit(128 + endSignal);
  alarm(kCheckSeconds);
}

}  // namespace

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
