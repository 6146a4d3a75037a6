// Workstations started together in child processes, as on the morning when
// every operator opens the same table: released at once, each in a process
// of its own, on odd rounds all on one processor.
#pragma once
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "platform/screen_hook.h"
#include "tests/support/child_waits.h"

// Runs `station(who)` for who = 1 .. count, each in a child released with
// the others; the child ends with its answer (0 when all went well). On an
// odd `round` every child runs on the first processor this process may use,
// and there a refused lock is tried again after a short pause, not in a spin
// that would starve its holder. The children's wait statuses, in order (-1
// for a child that could not start).
template <typename Station>
std::vector<int> RunStationsAtOnce(int count, int round, Station station) {
  cpu_set_t all;
  CPU_ZERO(&all);
  sched_getaffinity(0, sizeof all, &all);
  int first_cpu = 0;
  while (first_cpu < CPU_SETSIZE - 1 && !CPU_ISSET(first_cpu, &all)) first_cpu++;
  std::vector<int> statuses;
  int go[2];
  if (pipe(go) != 0) return std::vector<int>((size_t)count, -1);
  std::vector<pid_t> children;
  for (int who = 1; who <= count; who++) {
    pid_t child = fork();
    if (child == 0) {
      close(go[1]);
      char byte;
      if (read(go[0], &byte, 1) != 0) _exit(9);
      if (round % 2 == 1) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first_cpu, &one);
        sched_setaffinity(0, sizeof one, &one);
      }
      static ScreenHook pausing = *ScreenHookGet();
      pausing.waitMs = [](int) { usleep(200); };
      ScreenHookSet(&pausing);
      _exit(station(who));
    }
    children.push_back(child);
  }
  close(go[0]);
  close(go[1]);
  for (pid_t child : children) {
    int status = -1;
    if (child > 0) AwaitChildEnd(child, &status, "a workstation started with the others to end");
    statuses.push_back(status);
  }
  return statuses;
}
