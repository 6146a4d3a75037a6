// The real program on a virtual X screen (Xvfb) of its own, driven with
// xdotool: the fixture starts the server, and stops it and the program at the
// end. Skipped where Xvfb, xdotool or xwininfo is missing.
#pragma once
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/program_road.h"
#include "tests/app/x_screen.h"

inline bool Installed(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// What a shell command writes to its standard output.
inline std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  pclose(pipe);
  return out;
}

// Starts a shell command in the background (it ends with an exec, so the pid
// is the program's); it ends with the test's process.
inline pid_t Start(const std::string& command) {
  const pid_t test = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    EndWithTheTest(test);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

inline void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  AwaitChildEnd(pid, nullptr, "the program to end on SIGTERM");
}

class VirtualScreenTest : public ProgramRoadTest {
 protected:
  void SetUp() override {
    ProgramRoadTest::SetUp();
    if (HasFatalFailure()) return;
    if (!Installed("Xvfb") || !Installed("xdotool") || !Installed("xwininfo"))
      GTEST_SKIP() << "Xvfb, xdotool or xwininfo is not installed";
    ASSERT_TRUE(screen.Start(screenW, screenH)) << screen.failure;
    display = screen.Display();
  }
  void TearDown() override {
    Stop(program);
    screen.Stop();
    ProgramRoadTest::TearDown();
  }
  std::string X(const std::string& command) { return Output("DISPLAY=" + display + " " + command + " 2>/dev/null"); }
  // What the program is at, for a failure that met it waiting: its stack
  // (where gdb is installed), the kernel's wait it sleeps in, and each of
  // its windows with its map state and parent (a managed window has the
  // manager's frame for a parent, not the root).
  std::string ProgramState() {
    const std::string pid = std::to_string(program);
    std::string state = "program " + pid + " sleeps in " + ReadFile("/proc/" + pid + "/wchan") + "\n";
    if (Installed("gdb")) state += Output("gdb -batch -p " + pid + " -ex bt 2>/dev/null | grep '^#'");
    std::string windows = X("xdotool search --pid " + pid);
    for (size_t at = 0, end; (end = windows.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string id = windows.substr(at, end - at);
      state += X("xwininfo -id " + id + " | grep -E 'Window id|Map State'") +
               X("xwininfo -tree -id " + id + " | grep 'Parent window id'");
    }
    return state;
  }

  // The pixels of the window (its id in decimal, or in hex after 0x), as
  // 0xRRGGBB, `width` a row; empty when the X library or the window cannot be had.
  std::vector<uint32_t> Picture(const std::string& window, int width, int height) {
    std::vector<uint32_t> pixels;
    void* x11 = OpenXLibrary();
    if (!x11) return pixels;
    using GetImage = void* (*)(void*, unsigned long, int, int, unsigned, unsigned, unsigned long, int);
    using GetPixel = unsigned long (*)(void*, int, int);
    using DestroyImage = int (*)(void*);
    using CloseDisplay = int (*)(void*);
    auto image = reinterpret_cast<GetImage>(dlsym(x11, "XGetImage"));
    auto pixel = reinterpret_cast<GetPixel>(dlsym(x11, "XGetPixel"));
    auto destroy = reinterpret_cast<DestroyImage>(dlsym(x11, "XDestroyImage"));
    auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    bool usable = image && pixel && destroy && close && width > 0 && height > 0;
    void* server = usable ? OpenXDisplay(x11, display) : nullptr;
    if (server) {
      constexpr int Z_PIXMAP = 2;
      void* shot = image(server, std::stoul(window, nullptr, 0), 0, 0, width, height, ~0UL, Z_PIXMAP);
      if (shot) {
        pixels.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; y++)
          for (int x = 0; x < width; x++) pixels[static_cast<size_t>(y) * width + x] = pixel(shot, x, y) & 0xFFFFFF;
        destroy(shot);
      }
      close(server);
    }
    dlclose(x11);
    return pixels;
  }

  int screenW = 800, screenH = 600;
  XScreen screen;
  std::string display;
  pid_t program = 0;
};
