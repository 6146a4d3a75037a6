// The entry of the window module: it keeps the services the library handed
// over and answers the window's calls of the library's functions with them.
// The module is built with hidden symbols, so these definitions, and the
// display's own functions, bind inside the module and never to the library's
// functions of the same names.
#include <cstdlib>

#include "env/code_pages.h"
#include "platform/clock.h"
#include "platform/end_signals.h"
#include "platform/screen_hook.h"
#include "ui/sdl_module.h"

namespace {

const SdlModuleServices* services = nullptr;

}  // namespace

void ScreenFatalStop(int exitCode, const char* text) {
  services->fatalStop(exitCode, text);
  std::abort();   // the library's stop exits; never reached
}

std::string MazToUtf8Text(const char* text) { return services->toUtf8(text); }

int64_t PlatMonotonicMs() { return services->monotonicMs(); }
int PlatEndRequested() { return services->endRequested(); }
int PlatForkedBoxBegin() { return services->forkedBoxBegin(); }
void PlatForkedBoxEnd() { services->forkedBoxEnd(); }

extern "C" __attribute__((visibility("default"))) const SdlModule* ZelkitSdlModule(const SdlModuleServices* given) {
  services = given;
  static const SdlModule module = {SDL_MODULE_VERSION, DisplaySdl(), DisplayModsFromSdl, SdlRowsUploaded,
                                   SdlFrameHeld};
  return &module;
}
