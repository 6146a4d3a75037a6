// A virtual X server (Xvfb) for a test, and a window manager (openbox) on
// it, each waited for by a sign that stays true, never by a probe: a client
// that probes the server and leaves is its last client, and the server resets
// then, so the next client (the window manager, the program) could meet it
// mid-reset and fail to connect.
// - The server picks a display no other server holds and writes its number
//   on a pipe once it listens (-displayfd).
// - It never resets (-noreset), and a connection is held to it all along.
// - The window manager is up once its mark (_NET_SUPPORTING_WM_CHECK) is on
//   the root window, seen on the held connection as it is set. openbox sets
//   it while it is still starting: a window mapped then may wait for the
//   manager's next event, as on a desktop whose session starts the program
//   with the manager.
#pragma once
#include <sys/types.h>

#include <string>

constexpr const char* MAP_REQUESTS_PROPERTY = "ZELSAL_MAP_REQUESTS";

// libX11, opened at run time (the tests build, and skip, without it), with
// the test's guard set on it: an X error fails the running test, naming the
// error, its request and resource, and the process goes on (Xlib's own
// handler would end it there, past the teardown that stops the test's
// servers). A window the test opens afterwards hands on to it the errors it
// does not take itself. nullptr without libX11.
void* OpenXLibrary();
// A connection to `display` through `library`: a connection lost fails the
// running test, naming the display, sets `*lost` (when given) and leaves the
// process running, the connection doing nothing more until it is closed.
void* OpenXDisplay(void* library, const std::string& display, bool* lost = nullptr);
// Called first in a process the test forks: it is sent SIGTERM when the
// test's process ends, whichever way (a failure midway, a crash, a time
// limit's kill). `test` is the test's pid, taken before the fork.
void EndWithTheTest(pid_t test);

// A connection to an X server through libX11 (OpenXDisplay).
class HeldXConnection {
 public:
  HeldXConnection() = default;
  HeldXConnection(const HeldXConnection&) = delete;
  HeldXConnection& operator=(const HeldXConnection&) = delete;
  ~HeldXConnection() { Close(); }
  bool Open(const std::string& display);
  // Closed as a client ends; without a word to a server gone (libX11 would
  // end the process on the broken connection).
  void Close(bool serverGone = false);
  // Whether the root window carries `property` within `seconds`: looked at
  // once, then at each change of the root's properties the server reports.
  bool WaitForRootProperty(const char* property, int seconds);
  // Asks the window manager to maximise or restore `window`, as the
  // operator does from its title bar or a pager (a client message to the
  // root window); false when it cannot be sent.
  bool AskMaximised(unsigned long window, bool maximised);
  // Has the server report the whole of `window` exposed to its client, as
  // when a window over it goes, and waits until the server has done it
  // (whatever the client is sent later comes after); false when it cannot
  // be asked.
  bool Expose(unsigned long window);

 private:
  void* library = nullptr;
  void* connection = nullptr;
  bool lost = false;
};

// The server and the window manager end with the test's process
// (EndWithTheTest), also when it ends before its teardown.
class XScreen {
 public:
  XScreen() = default;
  XScreen(const XScreen&) = delete;
  XScreen& operator=(const XScreen&) = delete;
  ~XScreen() { Stop(); }
  // Starts the server with one screen `width` x `height` x 24 and connects to
  // it; false, with the reason in `failure`, when it is not up in 30 s.
  bool Start(int width, int height);
  // Starts the window manager with the system's settings (its home and
  // configuration in `home`) and waits for its mark on the root window.
  bool StartWindowManager(const std::string& home);
  // Starts a window manager of the test's own, which takes the top windows'
  // map and configure requests and maps a window only at its `mapAt`-th map
  // request (0: never), as a manager does that missed a request, or one
  // that never answers; waits for its mark on the root window. It counts the
  // map requests it took in the root's property MAP_REQUESTS_PROPERTY.
  bool StartWindowManagerMappingAt(int mapAt);
  // How the test's window manager answers the state message that maximises
  // or restores a window (the program's ask and the operator's alike): it
  // gives the new state and the new size, each in one step, the size first
  // or the state first; with `announceMs` >= 0 the new size is announced
  // first (a configure event sent to the window, as openbox does before it
  // shrinks a window) and given that long after. A maximised window fills
  // the screen and keeps its size against the window's own asks.
  struct StateAnswer {
    bool sizeFirst;
    int announceMs;
  };
  // Starts that window manager, mapping each window at its first map request.
  bool StartWindowManagerAnswering(StateAnswer answer);
  // Ends the window manager, the held connection and the server.
  void Stop();
  const std::string& Display() const { return display; }
  // The operator's maximise or restore of `window` (HeldXConnection::AskMaximised).
  bool AskMaximised(unsigned long window, bool maximised) { return held.AskMaximised(window, maximised); }
  bool Expose(unsigned long window) { return held.Expose(window); }
  pid_t WindowManager() const { return windowManager; }
  pid_t Server() const { return server; }

  std::string failure;

 private:
  bool StartTestWindowManager(int mapAt, const StateAnswer* answer);

  pid_t server = 0, windowManager = 0;
  std::string display;
  HeldXConnection held;
};
