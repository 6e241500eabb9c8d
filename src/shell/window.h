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
//   WindowAskChoice       the operation-method dialog's modal loop
//   WindowShowWaitBox     CreateDialogIndirectParamA + ShowWindow + UpdateWindow
//   WindowCloseWaitBox    SendMessageA(IDOK) to the please-wait dialog
//
// Texts are byte strings in the program's code page (Big5 for the Chinese
// ones); the window system converts them for display.
//
// Every message for the main window, also those that arrive while start-up
// pumps the window system, goes to the procedure given at creation, on the
// main thread.

#include <cstdint>

#include "platform/display.h"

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

// A modal box over the main window with `prompt` and two buttons. Enter
// presses the right one, Escape does nothing, and closing the box is no
// answer: it returns only on a button, 0 for the left and 1 for the right.
int WindowAskChoice(const char* prompt, const char* leftButton, const char* rightButton);

// Shows the please-wait box, a picture of `width` x `height` palette
// indices (rows back to back) through `colours`, once, centred on the main
// window. Nothing is pumped while it stands.
bool WindowShowWaitBox(const uint8_t* pixels, int width, int height, const PaletteEntry* colours);
bool WindowWaitBoxExists();
void WindowCloseWaitBox();

// From now on ShowWarning shows the window system's modal box.
void WindowUseWarningBoxes();
