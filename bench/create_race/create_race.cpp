// Eight workstations open a table that does not exist yet at the same moment,
// all on one processor (a busy server's morning): one makes it, the others
// wait for the creators' turn and then open what it made. Each of those
// others counts its waits, the engine's one-second pauses shortened to 5 ms:
// how long the maker holds the turn, in the pauses it costs everyone else.
//
//   bench_create_race [--stations=N] [--rounds=N] [--pause_ms=N]
//
// Prints, per round, the waits of the workstations that did not make the
// table, then their least, median and largest count over all rounds.
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "db/db_engine.h"
#include "db/dbf_definition.h"
#include "db/dbf_table.h"
#include "env/session/environment.h"
#include "platform/screen_hook.h"

namespace {

struct Options {
  int stations = 8;
  int rounds = 50;
  int pause_ms = 5;
};
Options options;

long Option(const char* arg, const char* name) {
  size_t n = std::strlen(name);
  return std::strncmp(arg, name, n) == 0 ? std::atol(arg + n) : -1;
}

int waits = 0;

// The screen of a workstation nobody sits at: every pause counted and
// shortened, no key ever pressed, boxes and notices unseen.
ScreenHook Counting() {
  ScreenHook hook = *ScreenHookDefault();
  hook.waitMs = [](int) {
    waits++;
    usleep((useconds_t)options.pause_ms * 1000);
  };
  hook.readKey = [] { return 0; };
  hook.messageBox = [](int, const char*, const char*) {};
  hook.noticeOn = [](const char*, const char*) {};
  hook.noticeOff = [] {};
  hook.criticalError = [](const char*) { return 0; };
  return hook;
}

// One workstation: opens (or makes) the table with its index and closes it.
// Exit status: its waits (at most 250), 251 when the open failed.
[[noreturn]] void Station(const std::string& name) {
  static char program[] = "bench_create_race";
  static char* argv[] = {program, nullptr};
  Environment* env = CreateEnvironment(1, argv);
  if (env == nullptr) _exit(252);
  DbEngine* engine = &env->engine;
  d4init(engine);
  engine->lock_tries = 5;
  static ScreenHook hook = Counting();
  ScreenHookSet(&hook);
  if (AllocDbfDefinition() == nullptr) _exit(252);
  DefineField_("CODE", 0x0802);
  DefineField_("NAME", 0x0A02);
  DefineTag("CODE");
  DbTable* table = nullptr;
  DbIndex* index = nullptr;
  if (open_dbf(name.c_str(), &table, GetFieldsInfo(), &index, GetTagsInfo(), 0) != 0) _exit(251);
  d4close(table);
  _exit(std::min(waits, 250));
}

// The waits of each workstation of one round, in the order they were started.
std::vector<int> Round(const std::string& name, int cpu) {
  int go[2];
  if (pipe(go) != 0) std::exit(2);
  std::vector<pid_t> children;
  for (int i = 0; i < options.stations; i++) {
    pid_t child = fork();
    if (child == 0) {
      close(go[1]);
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cpu, &one);
      sched_setaffinity(0, sizeof one, &one);
      char byte;
      if (read(go[0], &byte, 1) != 0) _exit(253);
      Station(name);
    }
    children.push_back(child);
  }
  close(go[0]);
  close(go[1]);
  std::vector<int> counts;
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 254;
    if (code > 250) {
      std::fprintf(stderr, "bench_create_race: a workstation failed (%d)\n", code);
      std::exit(2);
    }
    counts.push_back(code);
  }
  return counts;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; i++) {
    long value;
    if ((value = Option(argv[i], "--stations=")) > 1) options.stations = (int)value;
    else if ((value = Option(argv[i], "--rounds=")) > 0) options.rounds = (int)value;
    else if ((value = Option(argv[i], "--pause_ms=")) > 0) options.pause_ms = (int)value;
  }
  // The first processor this process may use.
  cpu_set_t all;
  CPU_ZERO(&all);
  sched_getaffinity(0, sizeof all, &all);
  int cpu = 0;
  while (cpu < CPU_SETSIZE - 1 && !CPU_ISSET(cpu, &all)) cpu++;

  const std::filesystem::path start = std::filesystem::current_path();
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("zelsal_race_" + std::to_string(std::random_device()()));
  std::filesystem::create_directories(scratch);
  std::filesystem::current_path(scratch);
  setenv("ZELSAL_HOME", scratch.c_str(), 1);

  std::printf("%d workstations on processor %d, %d rounds, pauses of %d ms\n", options.stations, cpu, options.rounds,
              options.pause_ms);
  std::vector<int> all_others;
  for (int round = 0; round < options.rounds; round++) {
    std::vector<int> counts = Round("R" + std::to_string(round), cpu);
    // The maker waited least (for nothing, unless another held the turn to look).
    std::sort(counts.begin(), counts.end());
    std::printf("round %2d: waits of the others", round);
    for (size_t i = 1; i < counts.size(); i++) std::printf(" %d", counts[i]);
    std::printf("\n");
    all_others.insert(all_others.end(), counts.begin() + 1, counts.end());
  }
  std::sort(all_others.begin(), all_others.end());
  std::printf("waits of a workstation that did not make the table: least %d, median %d, largest %d\n",
              all_others.front(), all_others[all_others.size() / 2], all_others.back());
  std::filesystem::current_path(start);
  std::filesystem::remove_all(scratch);
  return 0;
}
