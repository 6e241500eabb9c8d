// A lost display. When the X server goes away (killed, or ended with the
// session at a logout) the X library calls its I/O error handler and then
// ends the process itself; the one installed here ends the run first and
// has the shell save the book-keeping, and ends the process itself. The
// handler must not return to the X library, which would exit at once.
//
// SDL's video calls, and so the X connection's failures, are the main
// thread's; the emulation thread may be waiting for it to take a picture,
// which the lost display releases. Nothing here calls into X again: the
// window and SDL's video are left as they are, the process ends without
// their teardown (the X server that held them is gone).

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/sdl/host.h"
#include "platform/warning.h"
#include "shell/window.h"

// Last: its macros (None, Bool, Status, ...) are for this file's end only.
#include <X11/Xlib.h>

namespace sdl {
namespace {

// The process that installs the handler. SDL shows its message boxes on
// X11 from a forked copy of the process, which inherits the handler; such a
// copy only ends (its parent then sees the loss on its own connection).
const pid_t OwnProcess = getpid();

std::atomic<bool> Lost{false};
std::atomic<bool> Handling{false};
thread_local bool HandlingHere = false;

// How long the emulation thread gets to leave its loop. Without a display
// its flips wait for nothing, so it needs a frame's work or two.
constexpr int ThreadStopMs = 1000;

// The exit status of a run that ended because its display went away.
constexpr int DisplayLostExitCode = 1;

[[noreturn]] void WaitForTheEnd() {
  LeaveStartedThreads();
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

int OnXIOError(Display*) { DisplayLost(); }

}  // namespace

void CatchDisplayLoss() {
  // Xlib keeps one handler for the process; XOpenDisplay only sets its
  // default where none is set, and SDL sets none.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(OnXIOError);
}

bool DisplayIsLost() { return Lost.load(); }

void DisplayLost() {
  if (getpid() != OwnProcess) _exit(DisplayLostExitCode);
  if (HandlingHere) {
    // The teardown below reached the X library again; it cannot go on.
    std::fputs("WARNING: The display connection was lost during the teardown\n", stderr);
    _exit(DisplayLostExitCode);
  }
  if (Handling.exchange(true)) WaitForTheEnd();
  HandlingHere = true;
  Lost = true;
  ReleasePresenter();
  if (MainWindowGoing()) {
    // The shell's teardown has run, NVRAM save and all; only the window's
    // destruction was left, and the run had ended in the normal way.
    ShowWarning("The display connection was lost as the program ended.");
    _exit(0);
  }
  if (Dispatch({WindowMessage::Close})) {
    if (!WaitForStartedThreads(ThreadStopMs))
      ShowWarning("The emulation did not stop within %d ms of the display's loss; the book-keeping is "
                  "saved as it stands.",
                  ThreadStopMs);
    Dispatch({WindowMessage::DisplayLost});
  } else {
    // Before the main window (and the book-keeping) came.
    ShowWarning("The display connection was lost.");
  }
  std::fflush(nullptr);
  // Without the exit handlers: the X library's and SDL's would talk to the
  // display server that is gone, and the other threads are still there.
  _exit(DisplayLostExitCode);
}

}  // namespace sdl
