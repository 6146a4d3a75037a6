// A change run at each of its writes in turn: the firm kept aside and put
// back before each run, and a workstation killed there (a child process with
// its own opens of the tables dies right after its k-th positioned write; a
// shim on the system's write counts them).
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "db/db_engine.h"
#include "env/session/environment.h"
#include "tests/support/child_waits.h"

// From now on the k-th positioned write of this process is its last; 0
// disarms. With another `signal` the write raises that one in place of the
// kill, and the process goes on (an end signal: asked to end there).
void KillAfterWrites(long k, int signal = SIGKILL);
// The positioned writes this process has made so far.
long PositionedWrites();

// Runs `work` in a child that first closes what it inherited and opens its
// own tables (`open`, true when they opened), killed right after its k-th
// write; true when it was killed there, false when it ran to its end.
template <class Open, class Work>
bool KilledAtWrite(Environment* env, long k, Open open, Work work) {
  pid_t child = fork();
  if (child == 0) {
    d4close_all(&env->engine);
    if (!open()) _exit(3);
    KillAfterWrites(k);
    work();
    KillAfterWrites(0);
    _exit(d4close_all(&env->engine) == 0 ? 0 : 4);
  }
  int status = 0;
  if (!AwaitChildEnd(child, &status, "the change's own process to end or die at its write " + std::to_string(k)))
    return false;
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the change's own process ended with " << status;
  return false;
}

// Runs `work` in such a child and kills it once the work is done, or
// earlier when the work kills itself, as a workstation cut off with its
// tables open; true when it was killed.
template <class Open, class Work>
bool CutOffAfter(Environment* env, Open open, Work work) {
  return KilledAtWrite(env, 0, open, [&work] {
    work();
    raise(SIGKILL);
  });
}

// The files of a folder copied into another, whose own files go first (the
// folder itself stays: it may be the current one).
inline void CopyFolder(const std::string& from, const std::string& to) {
  namespace fs = std::filesystem;
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(to)) fs::remove_all(entry.path());
  fs::copy(from, to, fs::copy_options::recursive);
}

// The firm's folder (dir + "firma") kept aside before the runs, or put back
// before each, its tables closed meanwhile and opened again by `open`; true
// when they opened.
inline bool KeepFirmAside(Environment* env, const std::string& dir, bool (*open)()) {
  d4close_all(&env->engine);
  CopyFolder(dir + "firma", dir + "kept");
  return open();
}
inline bool PutFirmBack(Environment* env, const std::string& dir, bool (*open)()) {
  d4close_all(&env->engine);
  env->engine.error_code = 0;
  CopyFolder(dir + "kept", dir + "firma");
  return open();
}
