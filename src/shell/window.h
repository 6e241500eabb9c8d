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
