// The main window and the shell's boxes on SDL. Full screen is a window
// over the whole desktop: the window manager's full-screen state where one
// runs, else a borderless window of the desktop's size at its corner (an X
// server without a window manager would leave a full-screen request
// unanswered). Windowed, it is the picture at the largest whole scale that
// fits the desktop, and resizable. Alt+Enter changes between the two.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "platform/sdl/host.h"
#include "platform/warning.h"
#include "shell/window.h"

namespace sdl {
namespace {

const std::thread::id MainThreadId = std::this_thread::get_id();
SDL_Window* Window = nullptr;
bool VideoStarted = false;
bool QuitPosted = false;
int QuitCode = 0;
bool WaitBoxUp = false;
std::atomic<bool> WindowGoing{false};

WindowDisplayOptions Options;
bool FullScreen = true;
bool ManagerRuns = true;  // a window manager looks after full screen
int WindowedWidth = 640, WindowedHeight = 480;

// The picture the windowed size is made for: the frame picture's size.
constexpr int PictureWidth = 640, PictureHeight = 480;
// Room the window manager's title bar and borders may take.
constexpr int DecorationWidth = 16, DecorationHeight = 48;

SDL_Rect DesktopBounds() {
  SDL_Rect r{0, 0, PictureWidth, PictureHeight};
  const int index = Window ? SDL_GetWindowDisplayIndex(Window) : 0;
  SDL_GetDisplayBounds(index < 0 ? 0 : index, &r);
  return r;
}

// The windowed size: the largest whole scale of the picture that fits the
// desktop's usable part, with room for the window's decorations.
void ChooseWindowedSize() {
  SDL_Rect usable = DesktopBounds();
  const int index = Window ? SDL_GetWindowDisplayIndex(Window) : 0;
  SDL_GetDisplayUsableBounds(index < 0 ? 0 : index, &usable);
  int scale = std::min((usable.w - DecorationWidth) / PictureWidth, (usable.h - DecorationHeight) / PictureHeight);
  if (scale < 1) scale = 1;
  WindowedWidth = PictureWidth * scale;
  WindowedHeight = PictureHeight * scale;
}

void CoverDesktop() {
  const SDL_Rect desktop = DesktopBounds();
  if (ManagerRuns) {
    SDL_SetWindowFullscreen(Window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_SetWindowBordered(Window, SDL_FALSE);
  SDL_SetWindowPosition(Window, desktop.x, desktop.y);
  SDL_SetWindowSize(Window, desktop.w, desktop.h);
}

void LeaveFullScreen() {
  if (ManagerRuns) {
    SDL_SetWindowFullscreen(Window, 0);
  } else {
    SDL_SetWindowBordered(Window, SDL_TRUE);
  }
  SDL_SetWindowSize(Window, WindowedWidth, WindowedHeight);
  SDL_SetWindowPosition(Window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

}  // namespace

bool OnMainThread() { return std::this_thread::get_id() == MainThreadId; }

bool InitVideo(std::string& why) {
  if (VideoStarted) return true;
  // A box of ours or another program taking the focus must not shrink the
  // game to an icon; what a focus loss means is the shell's business.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The window surface, where it is used, is the X server's shared memory,
  // not a texture of a renderer that may be a software GL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SDL_Quit closes the session bus connection too, not only SDL's use of it.
  SDL_SetHint("SDL_SHUTDOWN_DBUS_ON_QUIT", "1");
  // Closing a box's window is an answer, not a request to end.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // The class a second copy finds our windows by, and the desktop entry's.
  SDL_SetHint("SDL_VIDEO_X11_WMCLASS", WindowClassName);
  SDL_SetHint(SDL_HINT_APP_NAME, WindowClassName);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return false;
  }
  // Without a display server SDL falls back to drivers that show nothing,
  // and the game would run where nobody can see or end it. Those are taken
  // only when asked for by name in SDL_VIDEODRIVER.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    why = "no display server found (DISPLAY and WAYLAND_DISPLAY are not set)";
    return false;
  }
  VideoStarted = true;
  CatchHangUp();
  CatchDisplayLoss();
  return true;
}

SDL_Window* MainWindow() { return Window; }

bool MainWindowGoing() { return WindowGoing.load(); }

void ToggleFullScreen() {
  if (!Window) return;
  HoldFocusLoss();
  if (FullScreen) {
    LeaveFullScreen();
  } else {
    SDL_GetWindowSize(Window, &WindowedWidth, &WindowedHeight);
    CoverDesktop();
  }
  FullScreen = !FullScreen;
  ShowAgain();
}

}  // namespace sdl

using namespace sdl;

void WindowSetDisplayOptions(const WindowDisplayOptions& options) { Options = options; }

bool WindowCreateMain(const char* title, WindowProcedure procedure) {
  std::string why;
  if (!InitVideo(why)) {
    ShowWarning("Can Not Open The Display: %s", why.c_str());
    return false;
  }
  ManagerRuns = X11WindowManagerRuns();
  FullScreen = !Options.Windowed;
  ChooseWindowedSize();
  const SDL_Rect desktop = DesktopBounds();
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
  if (FullScreen) flags |= ManagerRuns ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_BORDERLESS;
  // Made at the desktop's size where it covers the desktop, so that it has
  // that size also where nobody answers a full-screen request.
  Window = FullScreen ? SDL_CreateWindow(Utf8(title).c_str(), desktop.x, desktop.y, desktop.w, desktop.h, flags)
                      : SDL_CreateWindow(Utf8(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         WindowedWidth, WindowedHeight, flags);
  if (!Window) {
    ShowWarning("Can Not Create The Window: %s", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(Window, 320, 240);
  SDL_DisplayMode mode{};
  const int index = SDL_GetWindowDisplayIndex(Window);
  SetFrameRate(SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &mode) == 0 ? mode.refresh_rate : 0);
  CreatePresenter(Window, Options.Renderer, Options.Scale);
  SDL_StopTextInput();
  SetProcedure(procedure);
  return true;
}

void WindowShowMain() {
  if (!Window) return;
  SDL_ShowWindow(Window);
  SDL_RaiseWindow(Window);
  // Without a window manager nobody gives the new window the keyboard.
  if (!ManagerRuns) SDL_SetWindowInputFocus(Window);
  PresentBlack();
  PumpEvents(0);
}

bool WindowMainExists() { return Window != nullptr; }

bool WindowDestroyMain() {
  if (!Window) return false;
  // The shell has torn down: a display lost from here on has nothing to save.
  WindowGoing = true;
  ReleaseScreen();
  SDL_DestroyWindow(Window);
  Window = nullptr;
  Dispatch({WindowMessage::Destroy});
  SetProcedure(nullptr);
  // Nothing shows on the screen any more: SDL lets go of the display and
  // its connections to the desktop's services.
  SDL_Quit();
  VideoStarted = false;
  return true;
}

void WindowHideCursor() {
  // Relative mode hides the cursor and keeps the motion coming at the
  // screen's edges, whatever the window's size: the game moves its own
  // cursor by the motion.
  if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0) SDL_ShowCursor(SDL_DISABLE);
}

int WindowMessageLoop() {
  while (!QuitPosted) PumpEvents(100);
  return QuitCode;
}

void WindowPostQuit(int exitCode) {
  QuitPosted = true;
  QuitCode = exitCode;
}

bool WindowShowWaitBox(const uint8_t* pixels, int width, int height, const PaletteEntry* colours) {
  if (!Window || !pixels || width <= 0 || height <= 0) return false;
  SetBoxOverlay(pixels, width, height, colours);
  WaitBoxUp = true;
  return true;
}

bool WindowWaitBoxExists() { return WaitBoxUp; }

void WindowCloseWaitBox() {
  if (!WaitBoxUp) return;
  WaitBoxUp = false;
  if (Window) ClearBoxOverlay();
}

bool WindowBringRunningCopyForward() { return X11ActivateOtherCopy(); }
