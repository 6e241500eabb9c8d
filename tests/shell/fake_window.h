#pragma once
// A window system for the shell's tests: it records what the shell asks of
// it, answers the choice box as told, and runs the message loop over the
// headless backend: the exit command the emulation thread posts is
// delivered as the main window's command, as the real loop would.

#include <string>
#include <vector>

#include "shell/window.h"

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
  bool FailCreate = false;
  bool FailDestroy = false;
};

FakeWindowLog& FakeWindow();
void ResetFakeWindow();
// Sends `event` to the main window's procedure, as the host would.
int SendToMainWindow(const WindowEvent& event);
