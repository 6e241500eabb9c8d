#include "fake_window.h"

#include <thread>

#include "platform/headless/headless.h"

namespace {

FakeWindowLog Log;
WindowProcedure Procedure = nullptr;
bool Exists = false;
bool WaitBox = false;
bool QuitPosted = false;
int QuitCode = -1;

}  // namespace

FakeWindowLog& FakeWindow() { return Log; }

void ResetFakeWindow() {
  Log = FakeWindowLog{};
  Procedure = nullptr;
  Exists = false;
  WaitBox = false;
  QuitPosted = false;
  QuitCode = -1;
}

int SendToMainWindow(const WindowEvent& event) { return Procedure ? Procedure(event) : 0; }

bool WindowCreateMain(const char* title, WindowProcedure procedure) {
  Log.Calls.push_back("create");
  if (Log.FailCreate) return false;
  Log.Title = title;
  Procedure = procedure;
  Exists = true;
  return true;
}

void WindowShowMain() { Log.Calls.push_back("show"); }
bool WindowMainExists() { return Exists; }

bool WindowDestroyMain() {
  Log.Calls.push_back("destroy");
  if (Log.FailDestroy || !Exists) return false;
  Exists = false;
  SendToMainWindow({WindowMessage::Destroy});
  Procedure = nullptr;
  return true;
}

void WindowHideCursor() { Log.Calls.push_back("hide cursor"); }

int WindowMessageLoop() {
  Log.Calls.push_back("loop");
  bool delivered = false;
  while (!QuitPosted) {
    if (!delivered && HeadlessExitPosted()) {
      delivered = true;
      HeadlessJoinThreads();
      SendToMainWindow({WindowMessage::Command, ExitCommand});
    } else {
      std::this_thread::yield();
    }
  }
  return QuitCode;
}

void WindowPostQuit(int exitCode) {
  QuitPosted = true;
  QuitCode = exitCode;
}

int WindowRunBox(const BoxLayout& box) {
  Log.Calls.push_back(std::string("box ") + box.Title);
  Log.BoxWidth = box.Width;
  Log.BoxHeight = box.Height;
  Log.BoxPixels.assign(static_cast<size_t>(box.Width) * box.Height, 0);
  box.Paint(box, box.Focus, -1, Log.BoxPixels.data());
  if (Log.BoxAnswers.empty()) return box.Focus;  // Enter
  const int answer = Log.BoxAnswers.front();
  Log.BoxAnswers.erase(Log.BoxAnswers.begin());
  return answer;
}

void WindowSetDisplayOptions(const WindowDisplayOptions&) {}

bool WindowBringRunningCopyForward() {
  Log.Calls.push_back("bring forward");
  return Log.RunningCopyReachable;
}

bool WindowShowWaitBox(const uint8_t*, int, int, const PaletteEntry*) {
  Log.Calls.push_back("wait");
  WaitBox = true;
  return true;
}

bool WindowWaitBoxExists() { return WaitBox; }

void WindowCloseWaitBox() {
  Log.Calls.push_back("close wait");
  WaitBox = false;
}
