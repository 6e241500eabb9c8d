// The main window and the shell's boxes on SDL: a borderless window over
// the whole desktop, the choice box as SDL's message box, the please-wait
// box drawn in the window itself.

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

}  // namespace

bool OnMainThread() { return std::this_thread::get_id() == MainThreadId; }

bool InitVideo() {
  if (VideoStarted) return true;
  // A box of ours or another program taking the focus must not shrink the
  // game to an icon; what a focus loss means is the shell's business.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The window's surface is the X server's shared memory, not a texture of
  // a renderer that may be a software GL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SDL_Quit closes the session bus connection too, not only SDL's use of it.
  SDL_SetHint("SDL_SHUTDOWN_DBUS_ON_QUIT", "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    ShowWarning("Can Not Open The Display: %s", SDL_GetError());
    return false;
  }
  // Without a display server SDL falls back to drivers that show nothing,
  // and the game would run where nobody can see or end it. Those are taken
  // only when asked for by name in SDL_VIDEODRIVER.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ShowWarning("Can Not Open The Display: no display server found (DISPLAY and WAYLAND_DISPLAY are not set)");
    return false;
  }
  VideoStarted = true;
  CatchHangUp();
  CatchDisplayLoss();
  return true;
}

SDL_Window* MainWindow() { return Window; }

bool MainWindowGoing() { return WindowGoing.load(); }

}  // namespace sdl

using namespace sdl;

bool WindowCreateMain(const char* title, WindowProcedure procedure) {
  if (!InitVideo()) return false;
  Window = SDL_CreateWindow(Utf8(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                            SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_HIDDEN);
  if (!Window) return false;
  SDL_DisplayMode mode{};
  const int index = SDL_GetWindowDisplayIndex(Window);
  SetFrameRate(SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &mode) == 0 ? mode.refresh_rate : 0);
  SDL_StopTextInput();
  SetProcedure(procedure);
  return true;
}

void WindowShowMain() {
  if (!Window) return;
  SDL_ShowWindow(Window);
  SDL_RaiseWindow(Window);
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
  // screen's edges.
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

int WindowAskChoice(const char* prompt, const char* leftButton, const char* rightButton) {
  const std::string left = Utf8(leftButton), right = Utf8(rightButton), text = Utf8(prompt);
  const SDL_MessageBoxButtonData buttons[] = {
      {0, 0, left.c_str()},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, right.c_str()},
  };
  const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                               Window, "", text.c_str(), 2, buttons, nullptr};
  for (;;) {
    int chosen = -1;
    ++OwnBoxesOpen;
    const int result = SDL_ShowMessageBox(&box, &chosen);
    LastOwnBoxClosedMs = NowMs();
    --OwnBoxesOpen;
    PumpEvents(0);
    if (result != 0) return 1;  // no box can be shown: Enter's answer
    if (chosen == 0 || chosen == 1) return chosen;
    // Closed without a button: the question stands.
  }
}

bool WindowShowWaitBox(const uint8_t* pixels, int width, int height, const PaletteEntry* colours) {
  if (!Window || !pixels || width <= 0 || height <= 0) return false;
  PresentBox(ScreenPicture{pixels, width, height, width, colours});
  WaitBoxUp = true;
  return true;
}

bool WindowWaitBoxExists() { return WaitBoxUp; }

void WindowCloseWaitBox() {
  if (!WaitBoxUp) return;
  WaitBoxUp = false;
  if (Window) PresentBlack();
}
