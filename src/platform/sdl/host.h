#pragma once
// What the parts of the SDL backend share. SDL's video and event calls are
// made on the main thread only; the other threads reach the screen through
// the presenter below, and the input devices through the state the event
// pump keeps.

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/display.h"
#include "platform/input.h"
#include "shell/window.h"

namespace sdl {

// --- the main thread (host.cpp) -----------------------------------------
bool OnMainThread();
// Starts SDL's video once, on the main thread. False, with the reason in
// `why`, where there is no display to show anything on.
bool InitVideo(std::string& why);
SDL_Window* MainWindow();
// True once WindowDestroyMain has begun: the shell's teardown has run.
bool MainWindowGoing();

// --- presentation (screen.cpp) ------------------------------------------
// What the screen shows: the visible buffer of the flip chain through the
// palette, `width` x `height` pixels at `pitch` bytes a row; null pixels
// show black.
struct ScreenPicture {
  const uint8_t* Pixels = nullptr;
  int Width = 0, Height = 0, Pitch = 0;
  const PaletteEntry* Colours = nullptr;  // 256 entries
  // Per row, a key of its pixels (rows with the same key hold the same
  // pixels), or null: then every row is compared.
  const uint64_t* RowKeys = nullptr;
};

// Shows `picture`. From the main thread it presents at once; from another
// thread it hands the picture to the main thread and returns once the main
// thread has taken it, so the caller may draw again.
void Present(const ScreenPicture& picture);
// Main thread: takes a picture handed over by another thread and shows it.
void ServicePresent();
// Waits for the next display frame: a steady clock at the display's
// refresh rate (60 Hz where the rate is unknown), so that one flip takes
// one frame whatever the driver's vsync does.
void WaitForNextFrame();
// The display's refresh period in nanoseconds, read once with the window.
int64_t FrameNanoseconds();
void SetFrameRate(int hz);  // 0: unknown, taken as 60
// Forgets the window's surface (the window is going away).
void ReleaseScreen();
// Main thread: sets up the way to the screen for `window`, the graphics
// card's or the window surface's (see screen.cpp), and the scale mode.
bool CreatePresenter(SDL_Window* window, WindowRenderer choice, WindowScale scale);
// "surface", or the name of the renderer used.
const char* PresenterName();
// Shows everything again: after an expose or a new size (main thread).
void ShowAgain();
// A box over the picture, centred, at up to twice its size, until cleared
// (main thread). The pixels are copied.
void SetBoxOverlay(const uint8_t* pixels, int width, int height, const PaletteEntry* colours);
void ClearBoxOverlay();
// The box overlay's pixel under window point (windowX, windowY); false
// where that is not on the box.
bool BoxOverlayPoint(int windowX, int windowY, int* x, int* y);
// `text` as UTF-8 for SDL: a text that is not UTF-8 is taken as Big5.
std::string Utf8(const char* text);
// Presents black (main thread).
void PresentBlack();
// The display is gone: a picture handed over is taken as shown, now and
// from here on, so that no thread waits for the main thread to present.
void ReleasePresenter();

// --- game pads (gamepad.cpp) ----------------------------------------------
// Starts SDL's game controllers once (main thread); pads then come as events.
void StartGamePads();
// Main thread: a controller event (added, removed, button, axis) taken in.
void GamePadEvent(const SDL_Event& e);
// Every pad's buttons up and sticks centred, until they move again.
void ReleaseGamePadInput();
// The state of all open pads together, in the layer's joystick record.
void ReadGamePads(JoystickStateRecord& state);
// The end-to-end test's pad: where SELVARINTH_TEST_PAD names a file at
// start, an SDL virtual game controller is attached, and the lines added
// to that file since the last look ("button N 0|1", "axis N VALUE", SDL's
// numbers) move it. Main thread, every pump; nothing without the variable.
void ServiceTestPad();

// --- events (events.cpp) ------------------------------------------------
// Takes what SDL has queued and dispatches it: window messages to the
// procedure, keys and mouse to the input state; then presents a picture
// another thread handed over and passes on a posted exit command. With
// `waitMs` > 0 it waits up to that long (a few milliseconds at most, so
// that SDL's queue is looked at often) for such mail.
void PumpEvents(int waitMs);
// Wakes the main thread's wait: a picture is waiting to be presented.
void WakeMainThread();
// Hands the exit command to the main thread's window procedure.
void PostExitToMainThread();
// From now on SIGHUP reaches the window procedure as a close request.
void CatchHangUp();
// Our own boxes open now (warnings, the choice box), or the window
// changing between full screen and a window: a focus loss they cause is
// not a deactivation of the program. One that outlasts them by
// FocusGraceMs still is.
inline std::atomic<int> OwnBoxesOpen{0};
inline std::atomic<uint64_t> LastOwnBoxClosedMs{0};
void HoldFocusLoss();  // a change of our own that may move the focus begins now
// Runs `box` on the main thread, from whatever thread asks.
int RunBoxOnMainThread(const BoxLayout& box);
// Main thread: runs a box now (box.cpp).
int RunBoxHere(const BoxLayout& box);
void SetProcedure(WindowProcedure procedure);
// False when there is no procedure to take the event.
bool Dispatch(const WindowEvent& event);
// Set once a close request (a signal, the window's close) has been
// dispatched: the main thread's flips of a start-up that is to end wait
// for no frame any more.
inline std::atomic<bool> CloseWasRequested{false};

// --- the main window (window.cpp) ----------------------------------------
// Full screen to a window and back (Alt+Enter).
void ToggleFullScreen();

// --- X11 (x11.cpp); false or nothing on another video driver ------------
// True when a window manager runs on the display.
bool X11WindowManagerRuns();
// Brings the topmost window of another copy of the program to the front.
bool X11ActivateOtherCopy();
// True where the X server lets clients render on a graphics card (it has
// DRI3 or DRI2); a virtual X server has neither. True on other drivers.
bool X11ServerRendersDirectly();
// The descriptor of SDL's connection to the X server while the main window
// exists, to wait on; -1 otherwise.
int X11ConnectionFd();
// The class every window of the program carries, to be found by.
inline constexpr char WindowClassName[] = "selvarinth";

// --- a lost display (lost.cpp) ------------------------------------------
// From now on a broken connection to the X server ends the program through
// DisplayLost instead of the X library's own exit. Called on the main
// thread once SDL's video runs; it acts on the x11 driver only (another
// driver reports a lost display, where it does, as a quit: a close request).
void CatchDisplayLoss();
// True once the display is gone: nothing is presented or pumped any more,
// flips do not wait for a frame, and warnings are written to stderr only.
bool DisplayIsLost();
// The connection to the display broke, on whatever thread noticed it: ends
// the run (Close to the procedure), gives the other threads a second to
// stop, lets the procedure tear down and save (DisplayLost), and ends the
// process with exit code 1. A second thread that arrives here waits for
// that end.
[[noreturn]] void DisplayLost();

// --- threads (system.cpp) -----------------------------------------------
// Waits up to `ms` milliseconds for the threads that SystemStartThread
// started, but the calling one, to end; true if they have.
bool WaitForStartedThreads(int ms);
// The calling thread, if SystemStartThread started it, no longer counts as
// running: it does nothing more until the process ends.
void LeaveStartedThreads();

// --- input state, written by the event pump (input.cpp) -----------------
void KeyEvent(SDL_Scancode scancode, bool down);
void MouseMotion(int32_t dx, int32_t dy);
void MouseButton(uint8_t button, bool down);
// Everything up, as after the focus went away.
void ReleaseAllInput();

// The key code of the input layer for an SDL scancode, 0 for none.
uint8_t KeyCodeFor(SDL_Scancode scancode);

// Milliseconds of the steady clock.
uint64_t NowMs();

}  // namespace sdl
