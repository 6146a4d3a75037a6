// The window backend as the library offers it: the window module loaded on
// the first call, or, when it cannot be had, a stand-in whose open says so in
// Polish and ends the program.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "env/code_pages.h"
#include "platform/clock.h"
#include "platform/dynlib.h"
#include "platform/end_signals.h"
#include "platform/plat_result.h"
#include "platform/screen_hook.h"
#include "ui/display.h"
#include "ui/message_box.h"
#include "ui/sdl_module.h"

namespace {

bool moduleFound = false;   // the file is there but does not load
std::string missingWhy;     // why the module could not be had

// SDL's own message box (title and text in UTF-8), where SDL itself loads
// though the module does not: a start from the desktop menu has no terminal
// to read the reason on. Nothing where there is no display.
void SystemBox(const std::string& title, const std::string& text) {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!(x11 && *x11) && !(wayland && *wayland)) return;
  using ShowSimpleMessageBox = int (*)(uint32_t flags, const char* title, const char* text, void* window);
  // Loaded once and kept: SDL keeps what it set up for its box.
  static const ShowSimpleMessageBox show = [] {
    PlatLibrary sdl = nullptr;
    if (PlatModuleLoad("libSDL2-2.0.so.0", &sdl) != PLAT_OK) return ShowSimpleMessageBox(nullptr);
    return reinterpret_cast<ShowSimpleMessageBox>(PlatLibrarySymbol(sdl, "SDL_ShowSimpleMessageBox"));
  }();
  if (!show) return;
  constexpr uint32_t kErrorBox = 0x10;
  PlatForkedBoxBegin();
  show(kErrorBox, title.c_str(), text.c_str(), nullptr);
  PlatForkedBoxEnd();
}

// The longest line of the reason: SDL's box is as wide as its longest line
// and must stand whole on a small screen.
constexpr int kBoxRoom = 60;

// Why the window cannot open, in the system's set: a thought a line, as the
// other boxes of the start have it, and a long reason wrapped.
std::string MissingText() {
  const std::string module = SDL_MODULE_FILE;
  const std::string lines[] = {"Okno programu nie może zostać otwarte:",
                               moduleFound ? "moduł " + module + " nie daje się załadować" : "brak modułu " + module,
                               "(" + missingWhy + ").",
                               "Bez okna program można uruchomić z ZELKIT_DISPLAY=headless."};
  std::string text;
  for (const std::string& line : lines)
    for (const std::string& part : WrapBoxLine(Utf8ToMazText(line.c_str()), kBoxRoom))
      text += (text.empty() ? "" : "\n") + part;
  return text;
}

// Nothing is open yet when the window is asked for, so the reason goes to
// standard error and to SDL's box before the program ends.
int MissingOpen(int, int) {
  const std::string text = MissingText();
  std::fprintf(stderr, "%s\n", MazToTerminalText(text.c_str()).c_str());
  SystemBox("BŁĄD", MazToUtf8Text(text.c_str()));
  std::exit(1);
}
void MissingClose() {}
void MissingShow() {}
void MissingPresent(const DisplayFrame*) {}
int MissingPoll(DisplayEvent*) { return 0; }
void MissingWait(int64_t, int64_t, int) {}
void MissingSetClientSize(int, int) {}
void MissingMetrics(int* clientWidth, int* clientHeight, int* frameWidth, int* frameHeight) {
  *clientWidth = *clientHeight = *frameWidth = *frameHeight = 0;
}
void MissingSetMaximised(int) {}
int MissingScreenArea(int*, int*) { return 0; }
int MissingMaximised() { return 0; }
// The messages before the window went to standard error already; SDL's box
// shows them too where SDL loads.
void MissingInfoBox(const char* title, const char* text) {
  SystemBox(MazToUtf8Text(title ? title : ""), MazToUtf8Text(text ? text : ""));
}
DisplayBackend missingBackend = {"sdl",          MissingOpen,          MissingClose,    MissingShow,
                                 MissingPresent, MissingPoll,          MissingWait,     PlatMonotonicMs,
                                 MissingSetClientSize, MissingMetrics, MissingSetMaximised, MissingInfoBox,
                                 MissingScreenArea,    MissingMaximised};

int NoMods(int) { return 0; }
int NoRows() { return 0; }
const uint32_t* NoFrame(int* width, int* height) {
  *width = *height = 0;
  return nullptr;
}
const SdlModule missingModule = {SDL_MODULE_VERSION, &missingBackend, NoMods, NoRows, NoFrame};

void FatalStop(int exitCode, const char* text) { ScreenFatalStop(exitCode, text); }
const SdlModuleServices services = {FatalStop,          MazToUtf8Text,     PlatMonotonicMs, PlatEndRequested,
                                     PlatForkedBoxBegin, PlatForkedBoxEnd};

const SdlModule* Load() {
  PlatLibrary library = nullptr;
  const PlatResult found = PlatModuleLoad(SDL_MODULE_FILE, &library);
  moduleFound = found != PLAT_NOT_FOUND;
  if (found != PLAT_OK) {
    missingWhy = PlatLastErrorText();
    return &missingModule;
  }
  auto entry = reinterpret_cast<const SdlModule* (*)(const SdlModuleServices*)>(
      PlatLibrarySymbol(library, SDL_MODULE_ENTRY));
  const SdlModule* module = entry ? entry(&services) : nullptr;
  if (module && module->version == SDL_MODULE_VERSION) return module;
  missingWhy = entry ? std::string(SDL_MODULE_FILE) + ": inna wersja biblioteki" : PlatLastErrorText();
  PlatLibraryFree(library);
  return &missingModule;
}

const SdlModule* Module() {
  static const SdlModule* const module = Load();
  return module;
}

}  // namespace

DisplayBackend* DisplaySdl() { return Module()->backend; }
int DisplayModsFromSdl(int sdlMods) { return Module()->modsFromSdl(sdlMods); }
int SdlRowsUploaded() { return Module()->rowsUploaded(); }
const uint32_t* SdlFrameHeld(int* width, int* height) { return Module()->frameHeld(width, height); }
