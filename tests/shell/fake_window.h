#pragma once
// A window system for the shell's tests: it records what the shell asks of
// it, answers the choice box as told, and runs the message loop over the
// headless backend: the exit command the emulation thread posts is
// delivered as the main window's command, as the real loop would.

#include <string>
#include <vector>

#include "shell/window.h"

struct FakeWindowLog {
  std::vector<std::string> Calls;  // "create", "show", "choice", "wait", "close wait", ...
  std::string Title;
  std::string Prompt, LeftButton, RightButton;
  int ChoiceAnswer = 1;  // 0 left (Mouse), 1 right (Keyboard)
  bool FailCreate = false;
  bool FailDestroy = false;
};

FakeWindowLog& FakeWindow();
void ResetFakeWindow();
// Sends `event` to the main window's procedure, as the host would.
int SendToMainWindow(const WindowEvent& event);
