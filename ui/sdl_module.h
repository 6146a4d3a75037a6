// The window module (libZelkit5_sdl.so): the SDL display, kept out of the
// library so that a start without a window maps none of SDL's libraries (nor
// the sound, X and Wayland libraries SDL brings). ui/sdl_loader.cpp loads it
// when the window is first wanted. The module links nothing of the library:
// the few services the window calls are handed to it here, so it works on the
// loading program's own state (its screen hook), whether that program has the
// library shared or its parts linked in.
#pragma once
#include <cstdint>
#include <string>

#include "ui/display.h"

struct SdlModuleServices {
  void (*fatalStop)(int exitCode, const char* text);   // ScreenFatalStop: does not return
  std::string (*toUtf8)(const char* text);             // MazToUtf8Text
  int64_t (*monotonicMs)();                            // PlatMonotonicMs
  int (*endRequested)();                               // PlatEndRequested
  int (*forkedBoxBegin)();                             // PlatForkedBoxBegin
  void (*forkedBoxEnd)();                              // PlatForkedBoxEnd
};

struct SdlModule {
  int version;   // SDL_MODULE_VERSION of the module's build
  DisplayBackend* backend;
  int (*modsFromSdl)(int sdlMods);
  int (*rowsUploaded)();
  const uint32_t* (*frameHeld)(int* width, int* height);
};

constexpr int SDL_MODULE_VERSION = 2;
constexpr const char* SDL_MODULE_FILE = "libZelkit5_sdl.so";
constexpr const char* SDL_MODULE_ENTRY = "ZelkitSdlModule";
// The module's one exported function; `services` must outlive the module.
extern "C" const SdlModule* ZelkitSdlModule(const SdlModuleServices* services);
