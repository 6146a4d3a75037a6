// Zelsal started headless to its main bar and ended there (" Zakończ "),
// against a C++ program that links only the standard library. The two run
// interleaved, so that the machine's load weighs on both alike; prints both
// medians of the wall time and their ratio. Options: --runs=N (default 31).
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace {

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Runs `binary` with its output thrown away; the wall time in milliseconds,
// or -1 when it did not end with 0.
double TimedRun(const char* binary) {
  double start = NowMs();
  pid_t child = fork();
  if (child == 0) {
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
    execl(binary, binary, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  double elapsed = NowMs() - start;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed : -1;
}

}  // namespace

int main(int argc, char** argv) {
  long runs = 31;
  for (int i = 1; i < argc; i++)
    if (long n = LongOption(argv[i], "--runs="); n > 0) runs = n;
  ScratchDir scratch("zelsal-start-");
  setenv("ZELKIT_DISPLAY", "headless", 1);
  setenv("ZELKIT_KEYS", "xz", 1);   // past the logo, then " Zakończ " on the main bar
  // The first start makes the program directory's files; it is not timed.
  if (TimedRun(ZELSAL_BINARY) < 0 || TimedRun(TRIVIAL_BINARY) < 0) {
    std::fprintf(stderr, "a warm-up start failed\n");
    return 1;
  }
  std::vector<double> program, trivial;
  for (long i = 0; i < runs; i++) {
    double p = TimedRun(ZELSAL_BINARY), t = TimedRun(TRIVIAL_BINARY);
    if (p < 0 || t < 0) {
      std::fprintf(stderr, "run %ld failed\n", i + 1);
      return 1;
    }
    program.push_back(p);
    trivial.push_back(t);
  }
  double p = Median(program), t = Median(trivial);
  std::printf("%-36s %10s\n", "start to the main bar and out", "median ms");
  std::printf("%-36s %10.2f\n", "Zelsal, headless", p);
  std::printf("%-36s %10.2f\n", "C++ program, standard library only", t);
  std::printf("%-36s %10.2f\n", "ratio (Zelsal / C++ program)", p / t);
  return 0;
}
