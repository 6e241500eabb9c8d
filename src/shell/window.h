#pragma once
// The main window and the shell's boxes, as the shell needs them from the
// host's window system. One to one with the window calls the program was
// designed on:
//
//   WindowCreateMain      RegisterClassExA + CreateWindowExA (full-screen popup)
//   WindowShowMain        ShowWindow + UpdateWindow (paints black)
//   WindowDestroyMain     DestroyWindow (the procedure then gets Destroy)
//   WindowMainExists      IsWindow
//   WindowHideCursor      ShowCursor(FALSE)
//   WindowMessageLoop     GetMessageA / TranslateMessage / DispatchMessageA
//   WindowPostQuit        PostQuitMessage
//   WindowRunBox          a dialog from an in-memory template and its modal loop;
//                         MessageBoxA
//   WindowShowWaitBox     CreateDialogIndirectParamA + ShowWindow + UpdateWindow
//   WindowCloseWaitBox    SendMessageA(IDOK) to the please-wait dialog
//
// Window systems with dialogs of their own (Win32) run the shell's dialog
// templates instead of its drawn boxes:
//
//   WindowCreateDialog    CreateDialogIndirectParamA, owned by the main window
//   WindowShowDialog      ShowWindow(SW_SHOW) + UpdateWindow of it and its
//                         controls (RedrawWindow(RDW_UPDATENOW | RDW_ALLCHILDREN))
//   WindowSetDialogText   SetDlgItemTextA
//   WindowDestroyDialog   DestroyWindow
//   WindowDialogExists    IsWindow
//   WindowSendDialogCommand  SendMessageA(WM_COMMAND)
//   WindowPumpDialog      PeekMessageA(PM_REMOVE) + IsDialogMessageA +
//                         TranslateMessage + DispatchMessageA
//   WindowWaitForMessage  MsgWaitForMultipleObjects(no handles, QS_ALLINPUT)
//   WindowGetRect         GetWindowRect
//   WindowScreenSize      GetSystemMetrics(SM_CXSCREEN, SM_CYSCREEN)
//   WindowMoveTo          SetWindowPos(SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)
//   WindowMessageBox      MessageBoxA(no owner, MB_OK | MB_ICONSTOP)
//
// Texts are byte strings in the program's code page (Big5 for the Chinese
// ones); the window system converts them for display.
//
// Every message for the main window, also those that arrive while start-up
// pumps the window system, goes to the procedure given at creation, on the
// main thread.

#include <cstdint>

#include "platform/display.h"

struct DialogTemplate;

enum class WindowMessage {
  Destroy,        // the window is being destroyed
  Activate,       // the application gained the focus
  Deactivate,     // the application lost the focus to another program
  Key,            // a key went down or up, or a character was typed
  SystemCommand,  // a window-manager command other than close
  Command,        // a window command; its identifier is in Command
  Close,          // a request from outside to end: close button, signal, logout
  // The connection to the display is gone for good (the display server
  // ended, the session with it). It comes after a Close, once the other
  // threads of the program have stopped or been given a second to; no
  // window call may be made from here on, and the process ends with exit
  // code 1 as soon as the procedure returns: it is the last chance to save.
  DisplayLost,
};

struct WindowEvent {
  WindowMessage Message;
  uint32_t Command = 0;
};

using WindowProcedure = int (*)(const WindowEvent& event);

// The window command the emulation thread posts as its last act.
inline constexpr uint32_t ExitCommand = 102;

bool WindowCreateMain(const char* title, WindowProcedure procedure);
void WindowShowMain();
bool WindowMainExists();
bool WindowDestroyMain();
void WindowHideCursor();
// Dispatches messages until WindowPostQuit; returns its exit code.
int WindowMessageLoop();
void WindowPostQuit(int exitCode);

// A box of the shell's own drawing: a picture of palette indices with one
// or two buttons on it. The window system shows it modally, over the main
// window where that exists, else in a window of its own titled `Title`,
// and runs it: Tab and the arrow keys move the focus between the buttons,
// Enter and Space press the focused one, a click presses the one under the
// pointer, Escape and the window's close leave the box. It may be asked
// for on any thread; the calling thread waits for the answer.
inline constexpr int BoxMaxButtons = 2;
struct BoxArea {
  int32_t Left, Top, Right, Bottom;  // pixels of the picture; Right and Bottom exclusive
};
struct BoxLayout {
  const char* Title;  // in the program's code page
  int32_t Width, Height;
  int ButtonCount;
  BoxArea Buttons[BoxMaxButtons];
  int Focus;                    // the button focused at first
  const PaletteEntry* Colours;  // 256 entries
  // Draws the whole picture into `pixels` (Width x Height, rows back to
  // back) with button `focused` focused and button `pressed` held down
  // (-1: none).
  void (*Paint)(const BoxLayout& box, int focused, int pressed, uint8_t* pixels);
  const void* Context;  // for Paint
};
// Answers of WindowRunBox besides a button's index.
inline constexpr int BoxLeft = -1;         // Escape, or the box's window closed
inline constexpr int BoxInterrupted = -2;  // SIGINT or SIGTERM: the program is to end (the
                                           // main window's procedure has had a Close)
inline constexpr int BoxNotShown = -3;     // there is no display to show it on
int WindowRunBox(const BoxLayout& box);

// Shows the please-wait box, a picture of `width` x `height` palette
// indices (rows back to back) through `colours`, once, centred on the main
// window. Nothing is pumped while it stands.
bool WindowShowWaitBox(const uint8_t* pixels, int width, int height, const PaletteEntry* colours);
bool WindowWaitBoxExists();
void WindowCloseWaitBox();

// A dialog of the window system, made from a template (shell/dialog_templates.h).
using DialogHandle = void*;
enum class DialogMessage {
  Open,     // the dialog and its controls exist; not yet shown
  Command,  // a button was pressed (also Enter and Escape); its identifier is in Command
};
struct DialogEvent {
  DialogMessage Message;
  DialogHandle Dialog;
  uint32_t Command = 0;
};
// Returns 1 where it handled the message: for Open, that the window system
// is to give the default control the focus. 0 leaves the message to the
// window system's default dialog handling.
using DialogProcedure = int (*)(const DialogEvent& event);

// A modeless dialog owned by the main window, not yet shown; null when it
// could not be made. Its procedure gets Open before this returns.
DialogHandle WindowCreateDialog(const DialogTemplate& dialogTemplate, DialogProcedure procedure);
void WindowShowDialog(DialogHandle dialog);
// `text` in the program's code page; '\n' breaks a line.
void WindowSetDialogText(DialogHandle dialog, uint16_t control, const char* text);
void WindowDestroyDialog(DialogHandle dialog);
bool WindowDialogExists(DialogHandle dialog);
void WindowSendDialogCommand(DialogHandle dialog, uint32_t command);
// Takes one waiting message of this thread, if there is one, and hands it
// to `dialog`'s keyboard handling or else to its window; never waits.
// False when none was waiting.
bool WindowPumpDialog(DialogHandle dialog);
// Sleeps until a message for this thread arrives, or for at most
// `timeoutMs`.
void WindowWaitForMessage(uint32_t timeoutMs);
struct WindowRect {
  int32_t Left, Top, Right, Bottom;  // screen pixels; Right and Bottom exclusive
};
WindowRect WindowGetRect(DialogHandle dialog);
void WindowScreenSize(int32_t& width, int32_t& height);
void WindowMoveTo(DialogHandle dialog, int32_t x, int32_t y);
// The system's modal warning box, without owner: caption `caption`, a
// stop sign, OK. Any thread; the caller waits until it is closed.
void WindowMessageBox(const char* text, const char* caption);

// Another copy of the program runs: brings its main window to the front
// (activates it) without touching this process's display. False where the
// window system cannot find or reach that window.
bool WindowBringRunningCopyForward();

// How the main window shows the game, as the player chose on the command
// line; set before WindowCreateMain.
enum class WindowScale {
  Whole,  // the largest whole multiple of the picture that fits: crisp
  Fit,    // as large as fits, aspect kept
};
enum class WindowRenderer {
  Auto,     // the graphics card where the host has a hardware renderer
  Gpu,      // the graphics card, or failing that the surface
  Surface,  // the processor, into the window's own surface
};
struct WindowDisplayOptions {
  bool Windowed = false;  // a window of its own rather than the whole screen
  WindowScale Scale = WindowScale::Whole;
  WindowRenderer Renderer = WindowRenderer::Auto;
};
void WindowSetDisplayOptions(const WindowDisplayOptions& options);
