// What the X window system is asked outside SDL, on a connection of our
// own: whether a window manager runs, and bringing another copy's window
// to the front. A second copy uses the latter before it has any window of
// its own, so that the first copy keeps the focus its game depends on.

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/sdl/host.h"

#include <SDL_syswm.h>

// Last: its macros (None, Bool, Status, ...) are for this file's end only.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace sdl {
namespace {

// Errors of our requests (a window gone between the listing and the
// request) are answered by nothing; Xlib's default would end the process.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// An X connection of our own for as long as it is in scope; errors on it
// are ignored meanwhile.
struct Connection {
  Display* X = nullptr;
  int (*Previous)(Display*, XErrorEvent*) = nullptr;
  Connection() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    X = XOpenDisplay(nullptr);
    if (X) Previous = XSetErrorHandler(IgnoreXError);
  }
  ~Connection() {
    if (!X) return;
    XSync(X, False);
    XSetErrorHandler(Previous);
    XCloseDisplay(X);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
};

// The window ids of `window`'s property `name` (a list of windows), or
// none; the caller frees the result with XFree.
Window* WindowList(Display* x, Window window, const char* name, unsigned long* count) {
  *count = 0;
  Atom type = 0;
  int format = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const Atom property = XInternAtom(x, name, True);
  if (property == 0 || XGetWindowProperty(x, window, property, 0, 1 << 16, False, XA_WINDOW, &type, &format,
                                          count, &after, &data) != Success)
    return nullptr;
  if (type != XA_WINDOW || format != 32) {
    if (data) XFree(data);
    *count = 0;
    return nullptr;
  }
  return reinterpret_cast<Window*>(data);
}

// The window a window manager names as its own, on the root and on itself
// alike (a stale property of a manager gone names a window that does not
// name itself).
bool ManagerPresent(Display* x) {
  unsigned long count = 0;
  Window* onRoot = WindowList(x, DefaultRootWindow(x), "_NET_SUPPORTING_WM_CHECK", &count);
  if (!onRoot) return false;
  const Window check = count > 0 ? onRoot[0] : 0;
  XFree(onRoot);
  if (!check) return false;
  Window* onCheck = WindowList(x, check, "_NET_SUPPORTING_WM_CHECK", &count);
  if (!onCheck) return false;
  const bool same = count > 0 && onCheck[0] == check;
  XFree(onCheck);
  return same;
}

bool IsOurs(Display* x, Window window) {
  XClassHint hint{};
  if (!XGetClassHint(x, window, &hint)) return false;
  const bool ours = (hint.res_name && std::strcmp(hint.res_name, WindowClassName) == 0) ||
                    (hint.res_class && std::strcmp(hint.res_class, WindowClassName) == 0);
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  if (!ours) return false;
  // Not one of this process's own.
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom pid = XInternAtom(x, "_NET_WM_PID", True);
  if (pid != 0 && XGetWindowProperty(x, window, pid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                                     &data) == Success && data) {
    const bool self = type == XA_CARDINAL && format == 32 && count == 1 &&
                      static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == getpid();
    XFree(data);
    if (self) return false;
  }
  return true;
}

bool Viewable(Display* x, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(x, window, &attributes) && attributes.map_state == IsViewable;
}

// The topmost window of ours: from the manager's stacking list where a
// manager runs, else from the root's children (both bottom to top).
Window TopmostOfOurs(Display* x, bool manager) {
  if (manager) {
    unsigned long count = 0;
    Window* clients = WindowList(x, DefaultRootWindow(x), "_NET_CLIENT_LIST_STACKING", &count);
    if (!clients) clients = WindowList(x, DefaultRootWindow(x), "_NET_CLIENT_LIST", &count);
    Window found = 0;
    for (unsigned long i = count; clients && i-- > 0 && !found;)
      if (IsOurs(x, clients[i])) found = clients[i];
    if (clients) XFree(clients);
    return found;
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = count; i-- > 0 && !found;)
    if (Viewable(x, children[i]) && IsOurs(x, children[i])) found = children[i];
  if (children) XFree(children);
  return found;
}

bool OnX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "x11") == 0;
}

}  // namespace

bool X11WindowManagerRuns() {
  // Another driver (Wayland) always has its compositor manage the window.
  if (!OnX11()) return true;
  static const bool runs = [] {
    Connection c;
    return c.X ? ManagerPresent(c.X) : true;
  }();
  return runs;
}

int X11ConnectionFd() {
  SDL_Window* window = MainWindow();
  if (!window || !OnX11()) return -1;
  static SDL_Window* knownFor = nullptr;
  static int fd = -1;
  if (knownFor != window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    fd = SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display
             ? ConnectionNumber(info.info.x11.display)
             : -1;
    knownFor = window;
  }
  return fd;
}

bool X11ServerRendersDirectly() {
  if (!OnX11()) return true;
  static const bool direct = [] {
    Connection c;
    if (!c.X) return false;
    int opcode = 0, event = 0, error = 0;
    return XQueryExtension(c.X, "DRI3", &opcode, &event, &error) ||
           XQueryExtension(c.X, "DRI2", &opcode, &event, &error);
  }();
  return direct;
}

bool X11ActivateOtherCopy() {
  Connection c;
  if (!c.X) return false;
  const bool manager = ManagerPresent(c.X);
  const Window target = TopmostOfOurs(c.X, manager);
  if (!target) return false;
  if (manager) {
    // The manager's activate request, as a pager sends it: the user asked
    // for this window, so focus-stealing rules do not hold it back.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = XInternAtom(c.X, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;
    e.xclient.data.l[1] = CurrentTime;
    if (!XSendEvent(c.X, DefaultRootWindow(c.X), False, SubstructureRedirectMask | SubstructureNotifyMask, &e))
      return false;
  } else {
    XRaiseWindow(c.X, target);
    XSetInputFocus(c.X, target, RevertToPointerRoot, CurrentTime);
  }
  return true;
}

}  // namespace sdl
