#pragma once
// A window system for the shell's tests: it records what the shell asks of
// it, answers the choice box as told, and runs the message loop over the
// headless backend: the exit command the emulation thread posts is
// delivered as the main window's command, as the real loop would. Its
// dialogs from templates stand where they are moved, at two pixels a
// dialog unit, and their keyboard and mouse do what a test scripts.

#include <map>
#include <string>
#include <vector>

#include "shell/dialog_templates.h"
#include "shell/window.h"

struct FakeDialog {
  const DialogTemplate* Template;
  DialogProcedure Procedure;
  std::map<uint16_t, std::string> Texts;  // as set by the shell
  WindowRect Rect;
  bool Shown = false;
  bool Destroyed = false;
};

// A scripted dialog input that is a close request to the main window.
inline constexpr int FakeCloseRequest = -1;
// A pump that finds no message waiting.
inline constexpr int FakeNoMessage = -2;

struct FakeWindowLog {
  std::vector<std::string> Calls;  // "create", "show", "box TITLE", "wait", "close wait", ...
  std::string Title;
  // The answers boxes get, in order; once none are left, the focused
  // button's (Enter).
  std::vector<int> BoxAnswers;
  // The last box's picture, drawn with its first focus.
  int BoxWidth = 0, BoxHeight = 0;
  std::vector<uint8_t> BoxPixels;
  bool RunningCopyReachable = false;  // another copy's window can be brought forward
  // A close request reaches the main window right after this call ("show",
  // "wait", "close wait", "hide cursor"), as a signal during start-up would.
  std::string CloseAfter;
  bool FailCreate = false;
  bool FailDestroy = false;

  // Every dialog made from a template, in order.
  std::vector<FakeDialog> Dialogs;
  // What the dialogs' keyboard and mouse do, one a pump: the command of the
  // button pressed, FakeCloseRequest or FakeNoMessage. Once none are left, Enter: the
  // default button's command.
  std::vector<int> DialogInputs;
  bool FailDialog = false;
  int32_t ScreenWidth = 640, ScreenHeight = 480;
  std::vector<std::string> MessageBoxes;  // "CAPTION: TEXT"
};

FakeWindowLog& FakeWindow();
void ResetFakeWindow();
// Sends `event` to the main window's procedure, as the host would.
int SendToMainWindow(const WindowEvent& event);
// The dialog made `index`-th, and its handle.
FakeDialog& FakeDialogAt(size_t index);
DialogHandle FakeDialogHandle(size_t index);
