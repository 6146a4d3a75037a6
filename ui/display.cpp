/*
 * Chooses the display backend on first use, keeps it in `current` for later calls, and reports
 * messages that come before a window exists.
 */
#include "ui/display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "env/code_pages.h"

namespace {
DisplayBackend* current = nullptr;
}

DisplayBackend* DisplayCurrent() {
  if (!current) {
    const char* name = std::getenv("ZELKIT_DISPLAY");
    if (name && std::strcmp(name, "headless") == 0) {
      current = DisplayHeadless();
    } else {
      if (name && *name && std::strcmp(name, "sdl") != 0)
        std::fprintf(stderr, "ZELKIT_DISPLAY=%s is not known (sdl, headless); using sdl\n", name);
      current = DisplaySdl();
    }
  }
  return current;
}

// A null backend makes the next DisplayCurrent choose from the environment again.
void DisplaySelect(DisplayBackend* backend) { current = backend; }

void DisplayEarlyMessage(const char* title, const char* text) {
  DisplayBackend* backend = DisplayCurrent();
  // Headless, standard error is the system's box itself.
  if (std::strcmp(backend->name, "headless") == 0) {
    backend->infoBox(title, text);
    return;
  }
  std::fprintf(stderr, "[%s] %s\n", MazToTerminalText(title ? title : "").c_str(),
               MazToTerminalText(text ? text : "").c_str());
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // With neither variable set there is no display to ask, so the text stays on standard error
  // alone.
  if ((x11 && *x11) || (wayland && *wayland)) backend->infoBox(title, text);
}
