/*
 * Gives a test an X server of its own, a connection held to it and, when asked, a window manager,
 * and reports X errors as test failures. libX11 is loaded at run time and its calls are looked up
 * by name, so the types, structures and constants needed are restated here. XScreen::Start
 * launches Xvfb, learns the display number through a pipe and opens the held connection. The
 * window managers are then started as further processes, and that connection waits for the root
 * property which announces them. Stop takes things down in the order manager, connection, server.
 */
#include "tests/app/x_screen.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <vector>

#include "tests/support/child_waits.h"

namespace {

// libX11's calls used here, as declared there (a Display* as void*).
using OpenDisplay = void* (*)(const char*);
using CloseDisplay = int (*)(void*);
using DefaultRootWindow = unsigned long (*)(void*);
using InternAtom = unsigned long (*)(void*, const char*, int);
using SelectInput = int (*)(void*, unsigned long, long);
using ListProperties = unsigned long* (*)(void*, unsigned long, int*);
using Free = int (*)(void*);
using Flush = int (*)(void*);
using Pending = int (*)(void*);
using NextEvent = int (*)(void*, void*);
using ConnectionNumber = int (*)(void*);
using CreateSimpleWindow = unsigned long (*)(void*, unsigned long, int, int, unsigned, unsigned, unsigned,
                                             unsigned long, unsigned long);
using ChangeProperty = int (*)(void*, unsigned long, unsigned long, unsigned long, int, int, const void*, int);
using MapWindow = int (*)(void*, unsigned long);
using ConfigureWindow = int (*)(void*, unsigned long, unsigned, void*);
using SendEvent = int (*)(void*, unsigned long, int, long, void*);
using ClearArea = int (*)(void*, unsigned long, int, int, unsigned, unsigned, int);
using Sync = int (*)(void*, int);
using GetGeometry = int (*)(void*, unsigned long, unsigned long*, int*, int*, unsigned*, unsigned*, unsigned*,
                            unsigned*);

// XErrorEvent as libX11 lays it out, and the handlers' calls.
struct ErrorEvent {
  // The handler reads these fields straight from libX11's memory, so their order and types must
  // stay as they are.
  int type;
  void* display;
  unsigned long resource, serial;
  unsigned char errorCode, requestCode, minorCode;
};
using ErrorHandler = int (*)(void*, ErrorEvent*);
using IOErrorHandler = int (*)(void*);
using IOErrorExitHandler = void (*)(void*, void*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);
using SetIOErrorExitHandler = void (*)(void*, IOErrorExitHandler, void*);
using GetErrorText = int (*)(void*, int, char*, int);
using GetErrorDatabaseText = int (*)(void*, const char*, const char*, const char*, char*, int);
using DisplayString = char* (*)(void*);

// Protocol values that the X headers would supply; they go to the server or are compared with what
// it sends, so they cannot be renumbered.
constexpr long PROPERTY_CHANGE_MASK = 1L << 22;
constexpr long STRUCTURE_NOTIFY_MASK = 1L << 17;
constexpr long SUBSTRUCTURE_NOTIFY_MASK = 1L << 19;
constexpr long SUBSTRUCTURE_REDIRECT_MASK = 1L << 20;
constexpr int MAP_REQUEST = 20;
constexpr int CONFIGURE_NOTIFY = 22;
constexpr int CONFIGURE_REQUEST = 23;
constexpr int PROPERTY_NOTIFY = 28;
constexpr int CLIENT_MESSAGE = 33;
constexpr int PROPERTY_NEW_VALUE = 0;
constexpr unsigned long XA_ATOM = 4;
constexpr unsigned long XA_CARDINAL = 6;
constexpr unsigned long XA_WINDOW = 33;
constexpr int PROP_MODE_REPLACE = 0;

// An XPropertyEvent as libX11 lays it out, in the room of an XEvent.
struct PropertyEvent {
  // The event structures begin with the type, which lets the union below be asked for it before
  // the right member is known.
  int type;
  unsigned long serial;
  int sendEvent;
  void* display;
  unsigned long window, atom, time;
  int state;
};
// XMapRequestEvent, XConfigureRequestEvent and XWindowChanges likewise.
struct MapRequestEvent {
  int type;
  unsigned long serial;
  int sendEvent;
  void* display;
  unsigned long parent, window;
};
struct ConfigureRequestEvent {
  int type;
  unsigned long serial;
  int sendEvent;
  void* display;
  unsigned long parent, window;
  int x, y, width, height, borderWidth;
  unsigned long above;
  int detail;
  // Tells which of the fields above the client really asked to change.
  unsigned long valueMask;
};
struct ConfigureEvent {
  int type;
  unsigned long serial;
  int sendEvent;
  void* display;
  // The first is the window the event is reported to, the second the one it is about; both are the
  // same window when the test's manager sends it.
  unsigned long event, window;
  int x, y, width, height, borderWidth;
  unsigned long above;
  int overrideRedirect;
};
struct WindowChanges {
  int x, y, width, height, borderWidth;
  unsigned long sibling;
  int stackMode;
};
// XClientMessageEvent, with its 32-bit items.
struct ClientMessageEvent {
  int type;
  unsigned long serial;
  int sendEvent;
  void* display;
  unsigned long window, messageType;
  int format;
  // Items of format 32 are passed to libX11 as longs, even where a long has 64 bits.
  long items[5];
};
union Event {
  int type;
  PropertyEvent property;
  MapRequestEvent map;
  ConfigureRequestEvent configure;
  ClientMessageEvent message;
  ConfigureEvent configured;
  // XNextEvent writes a whole XEvent, which libX11 pads to 24 longs. Without this room it would
  // write past the smaller structures.
  long room[24];
};

template <typename Call>
Call Find(void* library, const char* name) {
  // Gives null when the library has no such name, so a caller that cannot rely on the name must
  // check before calling.
  return reinterpret_cast<Call>(dlsym(library, name));
}

// What the guard's handlers call, from the libX11 that set them.
GetErrorText errorText = nullptr;
GetErrorDatabaseText requestText = nullptr;
DisplayString displayName = nullptr;

// Replaces libX11's default handler, which prints the error and exits. The error code is turned
// into text, and the request number is looked up in the error database under XRequest, with an
// empty string when it has no entry. Returning lets the test run on with the failure recorded.
int FailOnXError(void* display, ErrorEvent* error) {
  char text[128] = "", request[64] = "";
  const std::string code = std::to_string(error->requestCode);
  errorText(display, error->errorCode, text, sizeof text);
  requestText(display, "XRequest", code.c_str(), "", request, sizeof request);
  ADD_FAILURE() << "X error " << text << " of " << request << " (request " << code << "."
                << static_cast<int>(error->minorCode) << ") on 0x" << std::hex << error->resource;
  return 0;
}

// Returning does not save the process by itself: libX11 next calls its exit handler, which is why
// OpenXDisplay sets KeepTheProcess.
int FailOnLostConnection(void* display) {
  ADD_FAILURE() << "the connection to the X server " << displayName(display) << " was lost";
  return 0;
}

// Called in place of exit() once the connection is lost.
void KeepTheProcess(void*, void* lost) {
  // The pointer is null for a caller that does not ask to be told.
  if (lost) *static_cast<bool*>(lost) = true;
}

// A window manager lives beside clients whose windows go at any time: a
// request on a window gone is no fault of it.
int IgnoreXError(void*, ErrorEvent*) { return 0; }

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // Never negative, because poll takes a negative time as waiting without end.
  return left > 0 ? static_cast<int>(left) : 0;
}

// Starts `command` (looked up on the PATH) with its output dropped and, when
// `sign` is a descriptor, that one as its descriptor 3.
pid_t Launch(const std::vector<std::string>& command, int sign) {
  std::vector<char*> argv;
  // The pointers lead into the strings of `command`, which stay alive until the exec in the child.
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  // Taken before the fork, so the child can tell whether its parent is still this process.
  const pid_t test = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    EndWithTheTest(test);
    // The descriptor itself closes at the exec, but the copies made by dup2 do not carry that flag
    // and stay open as the program's output.
    int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0) {
      dup2(quiet, 1);
      dup2(quiet, 2);
    }
    // A dup2 of 3 onto itself would change nothing and leave close-on-exec set, so the program
    // would find descriptor 3 closed. Here the flag is cleared instead.
    if (sign == 3)
      fcntl(3, F_SETFD, 0);
    else if (sign >= 0)
      dup2(sign, 3);
    execvp(argv[0], argv.data());
    // Reached when the exec fails; _exit leaves without running the exit handlers copied from the
    // test.
    _exit(127);
  }
  return pid;
}

// How long a server or window manager has to end on SIGTERM before it is
// killed: openbox takes the signal only at its next X event, and a screen
// whose clients have all gone sends it none.
constexpr int END_MS = 5000;

void End(pid_t* pid) {
  // A pid of 0 or -1 would send the signal to a whole group of processes, so an unstarted or
  // already ended child is passed over.
  if (*pid <= 0) return;
  kill(*pid, SIGTERM);
  if (child_waits::EndedWithin(*pid, nullptr, END_MS) == 0) {
    kill(*pid, SIGKILL);
    // SIGKILL cannot be ignored, so this wait ends, and it collects the child so that no zombie
    // stays behind.
    waitpid(*pid, nullptr, 0);
  }
  *pid = 0;
}

// The first line written on `fd` within `seconds`; empty when the writers
// close it or the time is up first.
std::string FirstLine(int fd, int seconds) {
  // Set once, so interrupted polls and lines arriving in pieces do not prolong the wait.
  Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
  std::string text;
  for (;;) {
    size_t end = text.find('\n');
    if (end != std::string::npos) return text.substr(0, end);
    pollfd watch{fd, POLLIN, 0};
    int ready = poll(&watch, 1, MsLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return "";
    char buffer[64];
    ssize_t got = read(fd, buffer, sizeof buffer);
    // A read of 0 bytes means that the writers have closed the pipe, as when the server dies
    // before giving its number.
    if (got <= 0) return "";
    text.append(buffer, got);
  }
}

// The test's own window manager (in a process of its own, until it is ended):
// the top windows' map and configure requests come to it once it has set its
// mark; a window is mapped at its `mapAt`-th map request, never with 0. With
// `answer`, it maximises and restores windows asked by the state message.
[[noreturn]] void RunTestWindowManager(const std::string& display, int mapAt, const XScreen::StateAnswer* answer) {
  void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  void* connection = library ? Find<OpenDisplay>(library, "XOpenDisplay")(display.c_str()) : nullptr;
  // The starter gets no message about this; it sees that the mark does not appear in time.
  if (!connection) _exit(1);
  Find<SetErrorHandler>(library, "XSetErrorHandler")(IgnoreXError);
  const unsigned long root = Find<DefaultRootWindow>(library, "XDefaultRootWindow")(connection);
  auto flush = Find<Flush>(library, "XFlush");
  auto next = Find<NextEvent>(library, "XNextEvent");
  auto map = Find<MapWindow>(library, "XMapWindow");
  auto configure = Find<ConfigureWindow>(library, "XConfigureWindow");
  auto geometry = Find<GetGeometry>(library, "XGetGeometry");
  auto send = Find<SendEvent>(library, "XSendEvent");
  // From here on the server passes map and configure requests on the root's children to this
  // process instead of carrying them out. It comes before the mark, so whoever sees the mark can
  // count on that.
  Find<SelectInput>(library, "XSelectInput")(connection, root, SUBSTRUCTURE_REDIRECT_MASK);
  // A window of 1 by 1 outside the screen that is not mapped; it exists to carry the mark.
  const unsigned long mark =
      Find<CreateSimpleWindow>(library, "XCreateSimpleWindow")(connection, root, -1, -1, 1, 1, 0, 0, 0);
  auto intern = Find<InternAtom>(library, "XInternAtom");
  const unsigned long check = intern(connection, "_NET_SUPPORTING_WM_CHECK", 0);
  const unsigned long counted = intern(connection, MAP_REQUESTS_PROPERTY, 0);
  const unsigned long state = intern(connection, "_NET_WM_STATE", 0);
  const unsigned long maximisedAtoms[] = {intern(connection, "_NET_WM_STATE_MAXIMIZED_VERT", 0),
                                          intern(connection, "_NET_WM_STATE_MAXIMIZED_HORZ", 0)};
  auto change = Find<ChangeProperty>(library, "XChangeProperty");
  change(connection, mark, check, XA_WINDOW, 32, PROP_MODE_REPLACE, &mark, 1);
  // The mark names this window on itself and on the root, as window managers announce themselves.
  // The root comes last because WaitForRootProperty watches it.
  change(connection, root, check, XA_WINDOW, 32, PROP_MODE_REPLACE, &mark, 1);
  flush(connection);
  // A window's place and size: where it is, or where it goes back to.
  auto placeOf = [&](unsigned long window) {
    unsigned long parent = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    WindowChanges place{};
    // The position is relative to the parent. This manager adds no frames, so for a top window
    // that is the place on the root.
    geometry(connection, window, &parent, &place.x, &place.y, &width, &height, &border, &depth);
    place.width = static_cast<int>(width);
    place.height = static_cast<int>(height);
    return place;
  };
  auto tell = [&](unsigned long window, const WindowChanges& place) {
    Event told{};
    // Builds the notice by hand, marked as sent, because a refused or merely announced change
    // makes the server send none.
    told.configured = {CONFIGURE_NOTIFY, 0, 1, connection, window, window, place.x, place.y, place.width,
                       place.height, 0, 0, 0};
    send(connection, window, 0, STRUCTURE_NOTIFY_MASK, &told);
    flush(connection);
  };
  std::map<unsigned long, int> requests;
  std::map<unsigned long, WindowChanges> restoredPlace;   // the maximised windows
  // A long because property data of format 32 is handed over as longs.
  long taken = 0;
  for (;;) {
    Event event{};
    next(connection, &event);
    if (event.type == MAP_REQUEST) {
      // Counted per window from 1, so with `mapAt` 2 the first request is left unanswered and the
      // second maps the window, and 0 matches no request. Requests after the matching one are not
      // answered either.
      if (++requests[event.map.window] == mapAt) map(connection, event.map.window);
      taken++;
      // Published after the map call on the same connection, so a test that reads the new count
      // knows the request has been dealt with.
      change(connection, root, counted, XA_CARDINAL, 32, PROP_MODE_REPLACE, &taken, 1);
    } else if (event.type == CONFIGURE_REQUEST) {
      const ConfigureRequestEvent& asked = event.configure;
      // While a window is maximised its own wishes for place and size are turned down, or the
      // saved place would no longer fit its state.
      if (restoredPlace.count(asked.window)) {
        tell(asked.window, placeOf(asked.window));   // refused: told where it stays
      } else {
        WindowChanges changes{asked.x,           asked.y,     asked.width, asked.height,
                              asked.borderWidth, asked.above, asked.detail};
        // The client's mask goes along, so fields it did not set are not applied.
        configure(connection, asked.window, static_cast<unsigned>(asked.valueMask), &changes);
      }
    } else if (event.type == CLIENT_MESSAGE && answer && event.message.messageType == state) {
      const unsigned long window = event.message.window;
      const long action = event.message.items[0];   // 0 remove, 1 add, 2 toggle
      // Just the first of the two state items is looked at, and one axis is enough to maximise
      // both.
      const bool asked = event.message.items[1] == static_cast<long>(maximisedAtoms[0]) ||
                         event.message.items[1] == static_cast<long>(maximisedAtoms[1]);
      const bool was = restoredPlace.count(window) != 0;
      const bool maximise = action == 2 ? !was : action == 1;
      // Asking for the state the window already has does nothing; otherwise a second maximise
      // would save the full-screen place as the one to go back to.
      if (asked && maximise != was) {
        // Read before the map changes, as restoring erases the entry. On an 800 by 600 root, a 640
        // by 480 window gets 0, 0, 800, 600 and its old place is saved; removing the state gives
        // it the 640 by 480 back.
        WindowChanges place = was ? restoredPlace[window] : placeOf(root);
        if (maximise)
          restoredPlace[window] = placeOf(window);
        else
          restoredPlace.erase(window);
        auto giveState = [&] {
          // With a count of 0 the property stays but is empty, which says that the window is not
          // maximised.
          change(connection, window, state, XA_ATOM, 32, PROP_MODE_REPLACE, maximisedAtoms, maximise ? 2 : 0);
          flush(connection);
        };
        auto giveSize = [&] {
          // A negative value means no announcement. Otherwise the client hears of the new size
          // this many milliseconds before the server applies it, and the manager handles nothing
          // else in between.
          if (answer->announceMs >= 0) {
            tell(window, place);
            usleep(answer->announceMs * 1000);
          }
          // The bits for x, y, width and height; border and stacking stay as they are although the
          // structure has fields for them.
          constexpr unsigned PLACE_AND_SIZE = 1 | 2 | 4 | 8;
          configure(connection, window, PLACE_AND_SIZE, &place);
          flush(connection);
        };
        // The order is the test's choice, so a client can be tried with the size arriving before
        // the state or after it.
        if (answer->sizeFirst) {
          giveSize();
          giveState();
        } else {
          giveState();
          giveSize();
        }
      }
    }
    // Requests wait in libX11's buffer, and the next pass may block for long, so they are sent off
    // first.
    flush(connection);
  }
}

}  // namespace

// Loads libX11 and sets its error handlers, which hold for the whole process. The caller closes
// the handle it gets; null means that nothing is left open.
void* OpenXLibrary() {
  // Kept loaded past its dlclose: the handlers set here point into it, and
  // what it caches for error texts stays reachable (no leak reported).
  void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!library) return nullptr;
  auto setErrors = Find<SetErrorHandler>(library, "XSetErrorHandler");
  auto setIOErrors = Find<SetIOErrorHandler>(library, "XSetIOErrorHandler");
  errorText = Find<GetErrorText>(library, "XGetErrorText");
  requestText = Find<GetErrorDatabaseText>(library, "XGetErrorDatabaseText");
  displayName = Find<DisplayString>(library, "XDisplayString");
  // The handlers call these pointers without checking them, so they are set only once every name
  // has been found.
  if (!setErrors || !setIOErrors || !errorText || !requestText || !displayName) {
    dlclose(library);
    return nullptr;
  }
  setErrors(FailOnXError);
  setIOErrors(FailOnLostConnection);
  return library;
}

void* OpenXDisplay(void* library, const std::string& display, bool* lost) {
  auto open = Find<OpenDisplay>(library, "XOpenDisplay");
  // Older libX11 (before 1.7) has no such handler: a lost connection ends the process there.
  auto setExit = Find<SetIOErrorExitHandler>(library, "XSetIOErrorExitHandler");
  void* connection = open ? open(display.c_str()) : nullptr;
  // libX11 keeps the `lost` pointer, so what it points to must live as long as the connection.
  if (connection && setExit) setExit(connection, KeepTheProcess, lost);
  return connection;
}

void EndWithTheTest(pid_t test) {
  // The kernel sends SIGTERM when the parent ends, even if it crashes, and the setting lasts over
  // the exec of an ordinary program.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The test may have ended before the line above.
  if (getppid() != test) _exit(1);
}

bool HeldXConnection::Open(const std::string& display) {
  Close();
  library = OpenXLibrary();
  if (!library) return false;
  // The address of the member is handed over, so this object must not be moved while the
  // connection is open.
  connection = OpenXDisplay(library, display, &lost);
  // Closes the library as well, so a failed opening leaves nothing held.
  if (!connection) Close();
  return connection != nullptr;
}

void HeldXConnection::Close(bool serverGone) {
  if (connection) {
    // XCloseDisplay still talks to the server, and with the server gone that would be reported as
    // a lost connection. Closing the socket alone avoids it.
    if (serverGone)
      close(Find<ConnectionNumber>(library, "XConnectionNumber")(connection));
    else
      Find<CloseDisplay>(library, "XCloseDisplay")(connection);
    connection = nullptr;
  }
  // Cleared after the closing, which may itself set it, so the next connection starts without an
  // old mark.
  lost = false;
  if (library) dlclose(library);
  library = nullptr;
}

// Waits for a property on the root window by looking once and then following change events until
// the deadline. It returns false when the time runs out, the connection is lost or a call is not
// found in the library.
bool HeldXConnection::WaitForRootProperty(const char* property, int seconds) {
  if (!connection) return false;
  auto root = Find<DefaultRootWindow>(library, "XDefaultRootWindow");
  auto intern = Find<InternAtom>(library, "XInternAtom");
  auto select = Find<SelectInput>(library, "XSelectInput");
  auto list = Find<ListProperties>(library, "XListProperties");
  auto free = Find<Free>(library, "XFree");
  auto flush = Find<Flush>(library, "XFlush");
  auto pending = Find<Pending>(library, "XPending");
  auto next = Find<NextEvent>(library, "XNextEvent");
  auto number = Find<ConnectionNumber>(library, "XConnectionNumber");
  if (!root || !intern || !select || !list || !free || !flush || !pending || !next || !number) return false;
  const unsigned long window = root(connection), atom = intern(connection, property, 0);
  auto carries = [&] {
    int count = 0;
    unsigned long* atoms = list(connection, window, &count);
    bool found = false;
    for (int i = 0; i < count && !found; i++) found = atoms[i] == atom;
    if (atoms) free(atoms);
    return found;
  };
  // Told of every change from before the first look on.
  select(connection, window, PROPERTY_CHANGE_MASK);
  bool found = carries();
  Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
  while (!found && !lost) {
    // Events that libX11 has already read do not make the socket readable again, so its queue is
    // emptied before the poll; otherwise the wait could sleep over the awaited one.
    while (!found && pending(connection) > 0) {
      Event event{};
      next(connection, &event);
      // Deleting a property sends the same event, so the state has to show a new value.
      found = event.type == PROPERTY_NOTIFY && event.property.atom == atom && event.property.state == PROPERTY_NEW_VALUE;
    }
    if (found || lost || MsLeft(deadline) == 0) break;
    pollfd watch{number(connection), POLLIN, 0};
    if (poll(&watch, 1, MsLeft(deadline)) < 0 && errno != EINTR) break;
  }
  // Ends the selection, so later property changes do not pile up on a connection that nobody
  // reads.
  select(connection, window, 0);
  flush(connection);
  return found;
}

// Sends the root the message by which a client asks its window manager for a state change. True
// means that the message was sent, not that a manager acted on it.
bool HeldXConnection::AskMaximised(unsigned long window, bool maximised) {
  if (!connection) return false;
  auto root = Find<DefaultRootWindow>(library, "XDefaultRootWindow");
  auto intern = Find<InternAtom>(library, "XInternAtom");
  auto send = Find<SendEvent>(library, "XSendEvent");
  auto flush = Find<Flush>(library, "XFlush");
  if (!root || !intern || !send || !flush) return false;
  // The 2 says that the request comes from the user's direct action and not from an application.
  constexpr long REMOVE = 0, ADD = 1, FROM_THE_OPERATOR = 2;
  Event event{};
  event.message = {CLIENT_MESSAGE, 0, 1, connection, window, intern(connection, "_NET_WM_STATE", 0), 32,
                   {maximised ? ADD : REMOVE, static_cast<long>(intern(connection, "_NET_WM_STATE_MAXIMIZED_VERT", 0)),
                    static_cast<long>(intern(connection, "_NET_WM_STATE_MAXIMIZED_HORZ", 0)), FROM_THE_OPERATOR, 0}};
  // These two masks bring the event to whoever manages the root's children; the target window
  // itself does not get it.
  bool sent = send(connection, root(connection), 0, SUBSTRUCTURE_REDIRECT_MASK | SUBSTRUCTURE_NOTIFY_MASK, &event) != 0;
  flush(connection);
  return sent;
}

bool HeldXConnection::Expose(unsigned long window) {
  if (!connection) return false;
  auto clear = Find<ClearArea>(library, "XClearArea");
  auto sync = Find<Sync>(library, "XSync");
  if (!clear || !sync) return false;
  // The pixels of a window without a background (as SDL makes its) stay as they are.
  clear(connection, window, 0, 0, 0, 0, 1);
  // Waits until the server has handled the request, so a connection that broke shows in `lost`
  // before the return.
  sync(connection, 0);
  return !lost;
}

bool XScreen::Start(int width, int height) {
  Stop();
  int told[2];
  // Close-on-exec keeps both ends out of other started programs; a stray copy of the writing end
  // would hide the server's death from FirstLine.
  if (pipe2(told, O_CLOEXEC) != 0) {
    failure = "no pipe for the X server's display";
    return false;
  }
  // With -displayfd the server picks a free display and writes its number to descriptor 3. With
  // -noreset it keeps its state after the last client leaves.
  server = Launch({"Xvfb", "-displayfd", "3", "-noreset", "-screen", "0",
                   std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
                  told[1]);
  // While this process held the writing end, the pipe would not end with the server, and a failed
  // start would take the full 30 seconds to notice.
  close(told[1]);
  std::string number = FirstLine(told[0], 30);
  close(told[0]);
  if (number.empty()) {
    failure = "the X server does not start";
    Stop();
    return false;
  }
  display = ":" + number;
  if (!held.Open(display)) {
    // Put together before Stop, which clears `display`.
    failure = "no connection to the X server " + display;
    Stop();
    return false;
  }
  return true;
}

bool XScreen::StartWindowManager(const std::string& home) {
  // The given home also serves as the configuration directory, so the settings of the user running
  // the test are not read from the usual places.
  windowManager =
      Launch({"env", "HOME=" + home, "XDG_CONFIG_HOME=" + home, "DISPLAY=" + display, "openbox", "--sm-disable"}, -1);
  if (held.WaitForRootProperty("_NET_SUPPORTING_WM_CHECK", 30)) return true;
  failure = "the window manager does not start";
  return false;
}

bool XScreen::StartWindowManagerMappingAt(int mapAt) { return StartTestWindowManager(mapAt, nullptr); }

// The child gets the address of this parameter. That holds because fork copies the stack and
// RunTestWindowManager does not return.
bool XScreen::StartWindowManagerAnswering(StateAnswer answer) { return StartTestWindowManager(1, &answer); }

bool XScreen::StartTestWindowManager(int mapAt, const StateAnswer* answer) {
  const pid_t test = getpid();
  windowManager = fork();
  if (windowManager == 0) {
    EndWithTheTest(test);
    RunTestWindowManager(display, mapAt, answer);
  }
  // A failed fork leaves -1 and skips the wait. After a failure here the manager is left for Stop
  // to end.
  if (windowManager > 0 && held.WaitForRootProperty("_NET_SUPPORTING_WM_CHECK", 30)) return true;
  failure = "the test's window manager does not start";
  return false;
}

void XScreen::Stop() {
  End(&windowManager);
  // Collects a server that has already died, without waiting. Its pid is then dropped, since the
  // system may give it to another process, and Close learns not to talk to it.
  bool gone = server > 0 && waitpid(server, nullptr, WNOHANG) == server;
  if (gone) server = 0;
  // Comes before the server is ended; the other way round the held connection would break and
  // count as a test failure.
  held.Close(gone);
  End(&server);
  display.clear();
}
