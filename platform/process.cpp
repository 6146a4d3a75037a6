/*
 * Runs an outside program to its end and hands back its exit code, on request with its standard
 * output. Both public calls go through Run, which settles the program path, prepares the child's
 * directory and pipe, spawns, drains the pipe and then waits. The pipe has to be emptied before
 * the wait.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/dirs.h"
#include "platform/files.h"

extern char** environ;

namespace {

// Starts `program` and waits for it; with `output` set its standard output is
// read through a pipe while it runs.
PlatResult Run(const char* program, const std::vector<std::string>& args, const char* workDir, std::string* output,
               int* exitCode) {
  if (exitCode) *exitCode = -1;
  if (!program || !*program) return PlatFail(PLAT_INVALID, "empty program name");
  std::string file = program;
  // A name without "/" stays as it is, because posix_spawnp looks it up on PATH.
  if (file.find('/') != std::string::npos) {
    // A path is taken from our own directory, not from `workDir`.
    if (file[0] != '/') file = PlatGetCwd() + file;
    file = PlatResolveName(file.c_str());
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (workDir && *workDir) {
    std::string dir = PlatResolveName(workDir);
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      posix_spawn_file_actions_destroy(&actions);
      // Told apart here: the child's chdir failing would look like a missing program.
      return PlatFail(PLAT_INVALID, (dir + ": no such working directory").c_str());
    }
    // The child changes directory before it executes, which is why a relative program path was
    // made absolute above.
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  }
  int pipeFds[2] = {-1, -1};
  if (output) {
    output->clear();
    // Close-on-exec keeps both pipe ends out of the new program; the copy that dup2 makes as
    // descriptor 1 does not carry the flag and stays open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      return PlatFailErrno(errno, "pipe");
    }
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program));
  // Only pointers are stored, so `args` must stay unchanged until the spawn returns.
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  int e = posix_spawnp(&pid, file.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held its write end open, read would never report the end of the output.
  if (output) close(pipeFds[1]);
  if (e != 0) {
    if (output) close(pipeFds[0]);
    return PlatFailErrno(e, file.c_str());
  }
  if (output) {
    char buffer[4096];
    for (;;) {
      ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      output->append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
  }
  int status;
  // Waiting comes after reading: a child blocked on a full pipe would never exit.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return PlatFailErrno(errno, "wait");
  }
  // An exit with 3 gives 3; a child killed by signal 9 gives 128 + 9 = 137.
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  if (exitCode) *exitCode = code;
  return PLAT_OK;
}

}  // namespace

PlatResult PlatRunProgram(const char* program, const std::vector<std::string>& args, const char* workDir, int* exitCode) {
  return Run(program, args, workDir, nullptr, exitCode);
}

PlatResult PlatRunProgramOutput(const char* program, const std::vector<std::string>& args, std::string* output,
                                int* exitCode) {
  // Without a buffer from the caller the output is still drained and dropped, not passed to our
  // own standard output.
  std::string ignored;
  return Run(program, args, nullptr, output ? output : &ignored, exitCode);
}

int PlatProcessId() { return static_cast<int>(getpid()); }
