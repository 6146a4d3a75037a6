// The SDL display: a real, resizable window showing the framebuffer scaled
// 1:1, with the keyboard, text input and window events turned into ours.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xproto.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "env/code_pages.h"
#include "platform/clock.h"
#include "platform/end_signals.h"
#include "platform/screen_hook.h"
#include "ui/display.h"

namespace {

struct Sdl {
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;   // the window's own pixels, as last presented into
  int surfaceW = 0, surfaceH = 0;
  int frameW = 0, frameH = 0, frameLeft = 0, frameTop = 0;
  int rowsUploaded = 0;
  bool suppressText = false;   // Alt or Ctrl with a key types nothing
  bool maximised = false;      // the window's state as last seen, the program's asks included
  int stateAsked = -1;         // the state the program asked for, until the window is seen in it
  bool minimised = false;      // sizes reported meanwhile are no resize
  bool showAsked = false;      // the program has shown the window
  bool seenShown = false;      // and the window has been reported mapped since
  int64_t askAgainMs = 0;      // when the map is asked for again while it is not
  int pendingMaximised = -1;   // the state asked for before the window was seen shown
  bool exposed = false;        // the screen has lost some of the window since the last present
};
Sdl sdl;

// With Num Lock on the keypad types digits (they arrive as text).
int KeyOf(SDL_Keycode k, int sdlMods) {
  if ((sdlMods & KMOD_NUM) && k >= SDLK_KP_1 && k <= SDLK_KP_PERIOD) return 0;
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return DK_F1 + (k - SDLK_F1);
  switch (k) {
    case SDLK_BACKSPACE: return DK_BACKSPACE;
    case SDLK_TAB: return DK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return DK_ENTER;
    case SDLK_ESCAPE: return DK_ESC;
    case SDLK_PAGEUP: case SDLK_KP_9: return DK_PAGE_UP;
    case SDLK_PAGEDOWN: case SDLK_KP_3: return DK_PAGE_DOWN;
    case SDLK_END: case SDLK_KP_1: return DK_END;
    case SDLK_HOME: case SDLK_KP_7: return DK_HOME;
    case SDLK_LEFT: case SDLK_KP_4: return DK_LEFT;
    case SDLK_UP: case SDLK_KP_8: return DK_UP;
    case SDLK_RIGHT: case SDLK_KP_6: return DK_RIGHT;
    case SDLK_DOWN: case SDLK_KP_2: return DK_DOWN;
    case SDLK_INSERT: case SDLK_KP_0: return DK_INSERT;
    case SDLK_DELETE: case SDLK_KP_PERIOD: return DK_DELETE;
    default: return 0;
  }
}

}  // namespace

// Right Alt is AltGr: it types letters and is never Alt.
int DisplayModsFromSdl(int sdlMods) {
  int mods = 0;
  if (sdlMods & KMOD_SHIFT) mods |= DM_SHIFT;
  if (sdlMods & KMOD_CTRL) mods |= DM_CTRL;
  if ((sdlMods & KMOD_LALT) && !(sdlMods & (KMOD_RALT | KMOD_MODE))) mods |= DM_ALT;
  return mods;
}

namespace {

// In the system's set: "Brak ekranu graficznego: uruchom program w sesji
// graficznej albo ustaw ZELKIT_DISPLAY=headless, aby uruchamiać go ze skryptów."
constexpr char kNoDisplay[] =
    "Brak ekranu graficznego: uruchom program w sesji graficznej albo ustaw ZELKIT_DISPLAY=headless, aby "
    "uruchamia\x8D go ze skrypt\xA2w.";

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// A Wayland display is a socket: a path, or a name in XDG_RUNTIME_DIR. A
// name without that directory names none (Wayland's library would say so in
// English before the program can say anything).
bool WaylandNamed() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name && *name && (name[0] == '/' || Set("XDG_RUNTIME_DIR"));
}

// Without a display the program would wait for keys nobody can type. A
// driver asked for by name (SDL_VIDEODRIVER, as the tests do) is meant.
bool NoDisplay() { return !Set("SDL_VIDEODRIVER") && !Set("DISPLAY") && !WaylandNamed(); }

// SDL's drivers of the displays the environment names, in SDL's own order.
// Left to itself SDL tries the others too when these find no display: one
// that shows nothing, after Wayland's.
std::string NamedDisplayDrivers() {
  std::string drivers = Set("DISPLAY") ? "x11" : "";
  if (WaylandNamed()) drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}

// SDL wakes its own wait by sending the window an event over a second
// connection, and the server may take the last one only after the window
// has gone at the end: the error that comes back as SDL closes that
// connection would end the program there. Any other X error is Xlib's to
// handle (SDL hands its errors on to the handler it found).
XErrorHandler xErrorsBefore = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return xErrorsBefore ? xErrorsBefore(display, error) : 0;
}

int Open(int clientWidth, int clientHeight) {
  if (sdl.window) return 0;
  // SIGINT and SIGTERM keep ending the program; the window's close box does not.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's pixels stay in this process and only the rectangles drawn go
  // to the screen; a texture behind them would send the whole window each time.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Told before SDL starts, whose drivers have words of their own about it.
  if (NoDisplay()) ScreenFatalStop(1, kNoDisplay);
  const bool driverNamed = Set("SDL_VIDEODRIVER");
  if (!driverNamed) SDL_SetHint(SDL_HINT_VIDEODRIVER, NamedDisplayDrivers().c_str());
  xErrorsBefore = XSetErrorHandler(OnXError);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    XSetErrorHandler(xErrorsBefore);
    if (!driverNamed) ScreenFatalStop(1, kNoDisplay);   // the display named cannot be opened
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return -1;
  }
  sdl.window = SDL_CreateWindow("Zelmor WIN KORBEL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, clientWidth,
                                clientHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!sdl.window) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    SDL_Quit();
    XSetErrorHandler(xErrorsBefore);
    return -1;
  }
  SDL_StartTextInput();
  // On X the window manager's changes of the window's state come as X
  // events: SDL reports only those that differ from what it last asked for.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return 0;
}

void Close() {
  if (!sdl.window) return;
  SDL_DestroyWindow(sdl.window);
  sdl = Sdl();
  SDL_Quit();
  XSetErrorHandler(xErrorsBefore);
}

// How long a map asked for of the window manager goes unanswered before it
// is asked again.
constexpr int64_t kAskAgainMs = 1000;

// The window's X connection and window; false when it is not on X.
bool XWindowOf(SDL_SysWMinfo* info) {
  SDL_VERSION(&info->version);
  return SDL_GetWindowWMInfo(sdl.window, info) && info->subsystem == SDL_SYSWM_X11;
}

// On X the window is asked to be mapped and the program goes on: SDL's own
// show waits, without a limit, for the window manager to map it, and a
// manager that missed the request (openbox does with one that comes while it
// is still starting) maps it only at its next event. The map is asked for
// again, so that such a manager is woken, until the window is reported
// mapped (SDL_WINDOWEVENT_SHOWN).
void AskToMap() {
  SDL_SysWMinfo info;
  if (!XWindowOf(&info)) {
    SDL_ShowWindow(sdl.window);
    return;
  }
  XMapRaised(info.info.x11.display, info.info.x11.window);
  XFlush(info.info.x11.display);
  sdl.askAgainMs = PlatMonotonicMs() + kAskAgainMs;
}

void Show() {
  if (!sdl.window || sdl.showAsked) return;
  sdl.showAsked = true;
  AskToMap();
}

bool MapUnanswered() { return sdl.showAsked && !sdl.seenShown; }

void AskAgainWhenDue() {
  if (MapUnanswered() && PlatMonotonicMs() >= sdl.askAgainMs) AskToMap();
}

// The values of an X window's property of 32-bit items (atoms, windows);
// none when it is not set.
std::vector<unsigned long> XProperty(Display* display, Window window, const char* name, Atom type) {
  std::vector<unsigned long> values;
  Atom property = XInternAtom(display, name, True);
  Atom typeGot = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* value = nullptr;
  if (property != None && XGetWindowProperty(display, window, property, 0, 64, False, type, &typeGot, &format,
                                             &count, &after, &value) == Success &&
      format == 32 && value)
    values.assign(reinterpret_cast<unsigned long*>(value), reinterpret_cast<unsigned long*>(value) + count);
  if (value) XFree(value);
  return values;
}

// Without a window manager nobody gives the window the keys (SDL's own show
// did so then).
void TakeFocusWithoutWindowManager() {
  SDL_SysWMinfo info;
  if (!XWindowOf(&info)) return;
  Display* display = info.info.x11.display;
  if (XProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty())
    SDL_SetWindowInputFocus(sdl.window);
}

// The window's client size and whether its window manager has it maximised,
// on X as the server and the manager have them now: SDL takes a size or a
// state as given as soon as it asks for it, and learns the manager's answer
// only from the events it has taken so far.
void ClientSize(int* width, int* height) {
  SDL_SysWMinfo info;
  XWindowAttributes attributes;
  if (XWindowOf(&info) && XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) {
    *width = attributes.width;
    *height = attributes.height;
  } else {
    SDL_GetWindowSize(sdl.window, width, height);
  }
}

bool ManagerMaximised() {
  SDL_SysWMinfo info;
  if (!XWindowOf(&info)) return SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_MAXIMIZED;
  Display* display = info.info.x11.display;
  std::vector<unsigned long> state = XProperty(display, info.info.x11.window, "_NET_WM_STATE", XA_ATOM);
  int both = 0;
  for (const char* name : {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"})
    both += std::find(state.begin(), state.end(), XInternAtom(display, name, True)) != state.end();
  return both == 2;
}

// The window's state seen anew, as SDL or the window manager reports a
// change: the program's ask is done once the window is in the state asked
// for, and any other change is the operator's (0 when there is none).
int StateSeen(DisplayEvent* out) {
  bool now = ManagerMaximised();
  if (sdl.stateAsked >= 0) {
    if (now == static_cast<bool>(sdl.stateAsked)) sdl.stateAsked = -1;
    sdl.maximised = now;
    return 0;
  }
  if (now == sdl.maximised) return 0;
  sdl.maximised = now;
  out->kind = DE_MAXIMISE;
  out->width = now ? 1 : 0;
  return 1;
}

// Whether an X event is the window manager's change of the window's state.
bool StateChanged(const SDL_SysWMmsg* msg) {
  SDL_SysWMinfo info;
  if (msg->subsystem != SDL_SYSWM_X11 || !XWindowOf(&info)) return false;
  const XPropertyEvent& event = msg->msg.x11.event.xproperty;
  return event.type == PropertyNotify && event.window == info.info.x11.window &&
         event.atom == XInternAtom(info.info.x11.display, "_NET_WM_STATE", True);
}

// Whether an X event tells of a new place or size of the window, real or
// announced by the window manager.
bool Configured(const SDL_SysWMmsg* msg) {
  SDL_SysWMinfo info;
  if (msg->subsystem != SDL_SYSWM_X11 || !XWindowOf(&info)) return false;
  const XConfigureEvent& event = msg->msg.x11.event.xconfigure;
  return event.type == ConfigureNotify && event.window == info.info.x11.window;
}

// The window's size as the server has it now, told at each size SDL reports
// and each configure of the window: a window manager may announce a smaller
// size before it gives it (openbox does on a restore), SDL reports the size
// announced and never the same size again, and the grid laid out for it
// would be laid out for the old window.
int SizeSeen(DisplayEvent* out) {
  if (sdl.minimised) return 0;
  out->kind = DE_RESIZE;
  ClientSize(&out->width, &out->height);
  return 1;
}

void SetMaximised(int maximised);

// The window is mapped: what waited for it is done now.
void WindowShown() {
  sdl.seenShown = true;
  TakeFocusWithoutWindowManager();
  if (sdl.pendingMaximised >= 0) SetMaximised(sdl.pendingMaximised);
  sdl.pendingMaximised = -1;
}

// Pixel rows [first, end) of the frame into the window's pixels, through the
// colour table mapped to the window's format; what lies outside the window
// is left out.
void DrawRows(const DisplayFrame* f, SDL_Surface* surface, const uint32_t* mapped, int first, int end) {
  int x0 = std::max(0, -f->left), x1 = std::min(f->width, surface->w - f->left);
  first = std::max(first, -f->top);
  end = std::min(end, surface->h - f->top);
  if (x0 >= x1) return;
  bool direct = surface->format->BytesPerPixel == 4;
  std::vector<uint32_t> line(direct ? 0 : static_cast<size_t>(x1 - x0));
  for (int row = first; row < end; row++) {
    const uint8_t* from = f->pixels + static_cast<size_t>(row) * f->stride;
    uint8_t* to = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(row + f->top) * surface->pitch;
    if (direct) {
      uint32_t* pixel = reinterpret_cast<uint32_t*>(to) + f->left;
      for (int x = x0; x < x1; x++) pixel[x] = mapped[from[x]];
    } else {   // not 32 bits a pixel: through SDL's converter
      for (int x = x0; x < x1; x++) line[x - x0] = mapped[from[x]];
      SDL_ConvertPixels(x1 - x0, 1, SDL_PIXELFORMAT_ARGB8888, line.data(), (x1 - x0) * 4, surface->format->format,
                        to + (f->left + x0) * surface->format->BytesPerPixel, surface->pitch);
    }
  }
}

// The frame goes straight into the window's own pixels, without a renderer
// (on X a renderer drew and sent the whole window for every key), and only
// the pixel rows drawn since the last frame are converted through the colour
// table and sent to the screen.
void Present(const DisplayFrame* f) {
  if (!sdl.window || f->width <= 0 || f->height <= 0) return;
  SDL_Surface* surface = SDL_GetWindowSurface(sdl.window);
  if (!surface) return;
  // A new window size, grid or place of the grid: the whole window again.
  bool all = !f->changedRows || surface != sdl.surface || surface->w != sdl.surfaceW || surface->h != sdl.surfaceH ||
             f->width != sdl.frameW || f->height != sdl.frameH || f->left != sdl.frameLeft || f->top != sdl.frameTop;
  bool direct = surface->format->BytesPerPixel == 4;
  uint32_t mapped[256];
  for (int i = 0; i < 256; i++) {
    const uint8_t* c = &f->palette[i * 3];
    mapped[i] = direct ? SDL_MapRGB(surface->format, c[0], c[1], c[2]) : 0xFF000000u | c[0] << 16 | c[1] << 8 | c[2];
  }
  bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
  if (all) {
    sdl.surface = surface;
    sdl.surfaceW = surface->w;
    sdl.surfaceH = surface->h;
    sdl.frameW = f->width;
    sdl.frameH = f->height;
    sdl.frameLeft = f->left;
    sdl.frameTop = f->top;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  }
  SDL_Rect window{0, 0, surface->w, surface->h};
  SDL_Rect bands[64];
  int bandCount = 0;
  sdl.rowsUploaded = 0;
  for (int y = 0; y < f->height;) {
    if (!all && !f->changedRows[y]) {
      y++;
      continue;
    }
    int end = y + 1;
    while (end < f->height && (all || f->changedRows[end])) end++;
    DrawRows(f, surface, mapped, y, end);
    sdl.rowsUploaded += end - y;
    SDL_Rect band{f->left, f->top + y, f->width, end - y};
    if (SDL_IntersectRect(&band, &window, &band)) {
      if (bandCount < 64)
        bands[bandCount++] = band;
      else   // more bands than kept: the rest go as one
        SDL_UnionRect(&bands[63], &band, &bands[63]);
    }
    y = end;
  }
  if (locked) SDL_UnlockSurface(surface);
  // After an exposure the whole window goes again, not only the rows drawn
  // since the last frame: with a key taken first (a box closed while a list
  // scrolls) those rows alone would leave the box's picture on the screen.
  if (all || bandCount == 0 || sdl.exposed)
    SDL_UpdateWindowSurface(sdl.window);
  else
    SDL_UpdateWindowSurfaceRects(sdl.window, bands, bandCount);
  sdl.exposed = false;
}

// The screen has lost some of what the window showed (a window over it has
// gone): a repaint, which sends the whole window.
int Exposed(DisplayEvent* out) {
  sdl.exposed = true;
  out->kind = DE_EXPOSE;
  return 1;
}

int Translate(const SDL_Event& e, DisplayEvent* out) {
  *out = DisplayEvent{};
  switch (e.type) {
    case SDL_KEYDOWN: {
      int mods = DisplayModsFromSdl(e.key.keysym.mod);
      sdl.suppressText = (mods & (DM_ALT | DM_CTRL)) != 0;
      int key = KeyOf(e.key.keysym.sym, e.key.keysym.mod);
      if (!key) return 0;
      out->kind = DE_KEY_DOWN;
      out->key = key;
      out->mods = mods;
      return 1;
    }
    case SDL_TEXTINPUT:
      if (sdl.suppressText) return 0;
      // One event per character.
      out->kind = DE_TEXT;
      {
        const unsigned char* t = reinterpret_cast<const unsigned char*>(e.text.text);
        size_t len = t[0] >= 0xF0 ? 4 : t[0] >= 0xE0 ? 3 : t[0] >= 0xC0 ? 2 : 1;
        std::memcpy(out->text, t, std::min(len, sizeof out->text - 1));
      }
      return 1;
    case SDL_QUIT:
      out->kind = DE_QUIT;
      return 1;
    case SDL_SYSWMEVENT:
      if (StateChanged(e.syswm.msg)) return StateSeen(out);
      return Configured(e.syswm.msg) ? SizeSeen(out) : 0;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
          sdl.minimised = true;
          return 0;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          sdl.surface = nullptr;   // SDL makes the window's pixels anew: the next frame goes whole
          return SizeSeen(out);
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          if (sdl.minimised && e.window.event == SDL_WINDOWEVENT_RESTORED) {
            // Back from the task bar in the state it had: only a repaint.
            sdl.minimised = false;
            return Exposed(out);
          }
          sdl.minimised = false;
          return StateSeen(out);
        case SDL_WINDOWEVENT_SHOWN:
          if (!sdl.seenShown) WindowShown();
          return 0;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          out->kind = DE_FOCUS_IN;
          return 1;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          out->kind = DE_FOCUS_OUT;
          return 1;
        case SDL_WINDOWEVENT_EXPOSED:
          return Exposed(out);
        default:
          return 0;
      }
    default:
      return 0;
  }
}

int Poll(DisplayEvent* event) {
  if (!sdl.window) return 0;
  SDL_Event e;
  while (SDL_PollEvent(&e))
    if (Translate(e, event)) return 1;
  AskAgainWhenDue();
  return 0;
}

void Wait(int64_t timerDue, int64_t waitEnd, int) {
  if (!sdl.window) return;
  int64_t target = -1;
  for (int64_t t : {timerDue, waitEnd, MapUnanswered() ? sdl.askAgainMs : -1})
    if (t >= 0 && (target < 0 || t < target)) target = t;
  int timeout = target < 0 ? 1000 : static_cast<int>(std::max<int64_t>(0, target - PlatMonotonicMs()));
  SDL_WaitEventTimeout(nullptr, timeout);
}

int64_t NowMs() { return PlatMonotonicMs(); }

// The usable area of the window's screen and the window's frame; false when
// the screen cannot be asked.
bool UsableArea(SDL_Rect* usable, int* top, int* left, int* bottom, int* right) {
  *top = *left = *bottom = *right = 0;
  int display = SDL_GetWindowDisplayIndex(sdl.window);
  if (display < 0 || SDL_GetDisplayUsableBounds(display, usable) != 0 || usable->w <= 0 || usable->h <= 0)
    return false;
  SDL_GetWindowBordersSize(sdl.window, top, left, bottom, right);
  return true;
}

// At most the usable area of the window's screen, without the frame.
void SetClientSize(int width, int height) {
  if (!sdl.window) return;
  SDL_Rect usable;
  int top, left, bottom, right;
  if (UsableArea(&usable, &top, &left, &bottom, &right)) {
    width = std::min(width, std::max(1, usable.w - left - right));
    height = std::min(height, std::max(1, usable.h - top - bottom));
    // A window grown past the screen's edge is moved back onto it.
    int x = 0, y = 0;
    SDL_GetWindowPosition(sdl.window, &x, &y);
    int fitX = std::max(usable.x + left, std::min(x, usable.x + usable.w - right - width));
    int fitY = std::max(usable.y + top, std::min(y, usable.y + usable.h - bottom - height));
    if (fitX != x || fitY != y) SDL_SetWindowPosition(sdl.window, fitX, fitY);
  }
  SDL_SetWindowSize(sdl.window, width, height);
}

int ScreenArea(int* width, int* height) {
  *width = *height = 0;
  SDL_Rect usable;
  int top, left, bottom, right;
  if (!sdl.window || !UsableArea(&usable, &top, &left, &bottom, &right)) return 0;
  *width = std::max(1, usable.w - left - right);
  *height = std::max(1, usable.h - top - bottom);
  return 1;
}

void Metrics(int* clientWidth, int* clientHeight, int* frameWidth, int* frameHeight) {
  *clientWidth = *clientHeight = *frameWidth = *frameHeight = 0;
  if (!sdl.window) return;
  ClientSize(clientWidth, clientHeight);
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(sdl.window, &top, &left, &bottom, &right) == 0) {
    *frameWidth = left + right;
    *frameHeight = top + bottom;
  }
}

// The window manager is asked for a state only once it has mapped the
// window: before, SDL would set the state for the manager to take at the map,
// with no report of it, and a restore would map the window and wait for it.
void SetMaximised(int maximised) {
  if (!sdl.window) return;
  if (!sdl.seenShown) {
    sdl.pendingMaximised = maximised;
    return;
  }
  // SDL knows the manager's state only from the events it has taken: one
  // the program has seen already (read straight from the server) may still
  // wait in the queue, and SDL would refuse the ask as done.
  SDL_PumpEvents();
  bool now = SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_MAXIMIZED;
  if (static_cast<bool>(maximised) == now) return;
  if (maximised)
    SDL_MaximizeWindow(sdl.window);
  else
    SDL_RestoreWindow(sdl.window);
  // A window already in the state asked for is never seen coming to it,
  // unless an ask before this one is still to be done.
  if (sdl.stateAsked < 0 && ManagerMaximised() == static_cast<bool>(maximised))
    sdl.maximised = maximised;
  else
    sdl.stateAsked = maximised;
}

// The box is shown by a process SDL forks and waits for: it is made to end
// with the program, so a signal ends the program from the box as from a form.
void InfoBox(const char* title, const char* text) {
  if (PlatEndRequested()) return;
  std::string t = MazToUtf8Text(title ? title : ""), m = MazToUtf8Text(text ? text : "");
  PlatForkedBoxBegin();
  int shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, t.c_str(), m.c_str(), sdl.window);
  PlatForkedBoxEnd();
  if (shown != 0 && !PlatEndRequested()) std::fprintf(stderr, "[%s] %s\n", t.c_str(), m.c_str());
}

// Asked to maximise a window, SDL says so with no window manager to do it
// (off X), and a manager may maximise a window it cannot grow: only a window
// that fills the screen counts.
int Maximised() {
  int areaWidth, areaHeight, width = 0, height = 0;
  if (!sdl.window || !ManagerMaximised()) return 0;
  if (!ScreenArea(&areaWidth, &areaHeight)) return 1;
  ClientSize(&width, &height);
  return width >= areaWidth && height >= areaHeight ? 1 : 0;
}

DisplayBackend backend = {"sdl", Open, Close, Show, Present, Poll, Wait, NowMs, SetClientSize, Metrics,
                          SetMaximised, InfoBox, ScreenArea, Maximised};

}  // namespace

DisplayBackend* DisplaySdl() { return &backend; }

int SdlRowsUploaded() { return sdl.rowsUploaded; }

const uint32_t* SdlFrameHeld(int* width, int* height) {
  static std::vector<uint32_t> held;
  *width = sdl.frameW;
  *height = sdl.frameH;
  if (!sdl.surface || SDL_GetWindowSurface(sdl.window) != sdl.surface) return nullptr;
  // Read back from the window's pixels; what lies outside the window is black.
  held.assign(static_cast<size_t>(sdl.frameW) * sdl.frameH, 0xFF000000u);
  SDL_Surface* surface = sdl.surface;
  bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
  int bytes = surface->format->BytesPerPixel;
  for (int y = 0; y < sdl.frameH; y++) {
    int sy = y + sdl.frameTop;
    if (sy < 0 || sy >= surface->h) continue;
    for (int x = 0; x < sdl.frameW; x++) {
      int sx = x + sdl.frameLeft;
      if (sx < 0 || sx >= surface->w) continue;
      const uint8_t* at = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(sy) * surface->pitch +
                          static_cast<size_t>(sx) * bytes;
      uint32_t value = 0;
      std::memcpy(&value, at, static_cast<size_t>(bytes));   // little-endian host
      uint8_t r, g, b;
      SDL_GetRGB(value, surface->format, &r, &g, &b);
      held[static_cast<size_t>(y) * sdl.frameW + x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  }
  if (locked) SDL_UnlockSurface(surface);
  return held.data();
}
