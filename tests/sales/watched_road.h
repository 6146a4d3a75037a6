// Road tests that watch the real program's writes through the write watch
// loaded into it (tests/fixtures/sales/write_watch.cpp): the writes made
// from a sign in the key script listed by file, a run killed at one of
// them, and (where the fault hooks are compiled in) a run whose write the
// disk refuses aimed at one of them.
#pragma once
#include <signal.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "tables/cash_tables.h"
#include "tests/sales/sales_road.h"
#include "tests/sales/write_kill.h"

// {WATCH} in a key script: the watch counts the writes from there.
constexpr const char* WATCH_SIGN = "{WATCH}";
// The firm's folder in a written file's path.
constexpr const char* FIRM_FOLDER = "/firma1/";

class WatchedSalesRoadTest : public SalesRoadTest {
 protected:
  // A write the watch saw: its file's name and how many writes to that
  // file, and to any file of the firm, the program made before it, watched
  // or not.
  struct Write {
    std::string file;
    long earlier;
    long earlierInFirm;
  };
  // Runs `keys` (to " Zakończ ") watched from their {WATCH}; the writes
  // made from there, in order.
  std::vector<Write> WatchedWrites(const std::string& keys) {
    std::string run = keys;
    Outcome o = WithWatch(run, 0, [&] { return Run(run + "z"); });
    EXPECT_EQ(o.exit, 0) << ReadFile(dir + "out.txt");
    std::vector<Write> watched;
    std::vector<std::string> files;
    long inFirm = 0;
    const std::string log = ReadFile(WatchLog());
    for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string line = log.substr(at, end - at);
      const std::string file = line.substr(line.find_last_of('/') + 1);
      long earlier = 0;
      for (const std::string& f : files) earlier += f == file;
      files.push_back(file);
      if (line[0] == '*') watched.push_back({file, earlier, inFirm});
      inFirm += line.find(FIRM_FOLDER) != std::string::npos;
    }
    return watched;
  }
  // Runs `keys` watched, killed right after the k-th watched write; true
  // when it was killed there.
  bool RunKilledAt(const std::string& keys, long k) {
    std::string run = keys;
    Outcome o = WithWatch(run, k, [&] { return Run(run + "z"); });
    // The shell reports the signal as 128 + its number.
    return o.exit == 128 + SIGKILL;
  }
  // Starts `keys` watched in the background (as StartOnKeys with
  // `prefix`), to be killed right after the k-th watched write; its pid.
  pid_t StartKilledAt(const std::string& keys, long k, const std::string& prefix) {
    std::string run = keys;
    return WithWatch(run, k, [&] { return StartOnKeys(run, prefix); });
  }
  // Runs `keys` watched, the k-th watched write raising `signal` in place
  // of the kill: the program goes on, asked to end there.
  Outcome RunSignalledAt(const std::string& keys, long k, int signal) {
    std::string run = keys;
    const std::string before = environment;
    environment += " ZELSAL_SIGNAL_AT_WRITE=" + std::to_string(signal);
    Outcome o = WithWatch(run, k, [&] { return Run(run); });
    environment = before;
    return o;
  }
  // The firm's sales as they stand: its live headers and lines with the
  // fields asked, the stock of each goods, and its live settlement and cash
  // entries with the fields asked of both.
  std::string SalesFigures(std::initializer_list<const char*> headers, std::initializer_list<const char*> lines,
                           std::initializer_list<const char*> entries) {
    OpenFirmRegister();
    if (HasFatalFailure()) return "";
    EXPECT_EQ(OpenZ5TOWA(0), 0);
    EXPECT_EQ(OpenZ5ROZL(0), 0);
    EXPECT_EQ(OpenZ5KASA(0), 0);
    const std::string out = Listed("naglowki:", Z5SPRZ.table, headers) + Listed("pozycje:", Z5SPRE.table, lines) +
                            Listed("towary:", Z5TOWA.table, {"KOD", "ILO"}) +
                            Listed("rozliczenia:", Z5ROZL.table, entries) + Listed("kasa:", Z5KASA.table, entries);
    d4close_all(&env->engine);
    return out;
  }
#ifdef ZELSAL_TEST_FAULTS
  // The program's environment refusing `write` once (a full disk), the
  // writes to its file before it let through.
  static std::string Refusing(const Write& write) {
    return "ZELSAL_FAIL_WRITES='ENOSPC:" + std::string(FIRM_FOLDER) + write.file + ":" + std::to_string(write.earlier) +
           ":1'";
  }
  // The same refusing `count` writes to the firm's files from `write` on,
  // whatever their file (a disk that filled up there).
  static std::string FullFrom(const Write& write, long count) {
    return "ZELSAL_FAIL_WRITES='ENOSPC:" + std::string(FIRM_FOLDER) + ":" + std::to_string(write.earlierInFirm) + ":" +
           std::to_string(count) + "'";
  }
#endif

 private:
  std::string WatchLog() { return dir + "watch.log"; }
  template <class Runner>
  std::invoke_result_t<Runner> WithWatch(std::string& keys, long kill, Runner run) {
    const std::string from = dir + "watch-from";
    std::remove(from.c_str());
    std::remove(WatchLog().c_str());
    for (size_t at; (at = keys.find(WATCH_SIGN)) != std::string::npos;) keys.replace(at, 7, "{TOUCH " + from + "}");
    const std::string before = environment;
    environment += " LD_PRELOAD='" WRITE_WATCH_LIBRARY "' ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\"" +
                   std::string(" ZELSAL_WATCH_FROM='") + from + "' ZELSAL_WATCH_LOG='" + WatchLog() + "'";
    if (kill > 0) environment += " ZELSAL_KILL_AT_WRITE=" + std::to_string(kill);
    auto o = run();
    environment = before;
    return o;
  }
};
