/*
 * Plays the window system for the shell by keeping its state in globals: a log that a test fills
 * with answers and failures beforehand and reads afterwards, and the main window's procedure.
 * Events reach that procedure by direct call, often from inside the window function the shell has
 * just called. The message loop turns the headless backend's posted exit into a command and ends
 * once WindowPostQuit has been called. Dialogs live in the log by position, and their handles
 * encode that position. As all of this outlives a test, ResetFakeWindow has to run before the next
 * one.
 */
#include "fake_window.h"

#include <cstdint>
#include <thread>

#include "platform/headless/headless.h"

namespace {

FakeWindowLog Log;
// Null until the main window is created and again after it is destroyed; events sent in between
// those times are dropped and answer 0.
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

namespace {

// Records the call first and then delivers the close request, so the procedure runs before the
// calling window function returns. Calls that push to the log directly, such as "create" and
// "loop", cannot trigger CloseAfter.
void Note(const char* call) {
  Log.Calls.push_back(call);
  if (Log.CloseAfter == call) SendToMainWindow({WindowMessage::Close});
}

}  // namespace

bool WindowCreateMain(const char* title, WindowProcedure procedure) {
  Log.Calls.push_back("create");
  if (Log.FailCreate) return false;
  Log.Title = title;
  Procedure = procedure;
  Exists = true;
  return true;
}

void WindowShowMain() { Note("show"); }
bool WindowMainExists() { return Exists; }

bool WindowDestroyMain() {
  Log.Calls.push_back("destroy");
  if (Log.FailDestroy || !Exists) return false;
  // Exists is cleared before the event goes out, so a procedure that asks sees no window. The
  // procedure pointer is dropped last, because the Destroy event still needs it.
  Exists = false;
  SendToMainWindow({WindowMessage::Destroy});
  Procedure = nullptr;
  return true;
}

void WindowHideCursor() { Note("hide cursor"); }

int WindowMessageLoop() {
  Log.Calls.push_back("loop");
  bool delivered = false;
  while (!QuitPosted) {
    // `delivered` keeps the exit command to one, even if the posted exit stays visible on later
    // rounds. The threads are joined first, so the procedure handles the command after they have
    // ended. The loop then goes on until a quit is posted.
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
  // Set before Note, so that a close request delivered from there already finds the wait box open.
  WaitBox = true;
  Note("wait");
  return true;
}

bool WindowWaitBoxExists() { return WaitBox; }

void WindowCloseWaitBox() {
  // Cleared before Note for the same reason: a close request arriving here must find the box gone.
  WaitBox = false;
  Note("close wait");
}

// Handles count from 1, since index 0 would otherwise give null, the value that reports a failed
// creation.
DialogHandle FakeDialogHandle(size_t index) { return reinterpret_cast<DialogHandle>(static_cast<uintptr_t>(index + 1)); }

namespace {

// Handle 1 finds Dialogs[0]; null or a handle past the end finds nothing. Destroyed dialogs are
// still found, so use Alive where that matters. The pointer is into a vector and does not survive
// the creation of another dialog.
FakeDialog* Find(DialogHandle dialog) {
  const auto index = reinterpret_cast<uintptr_t>(dialog);
  if (index == 0 || index > Log.Dialogs.size()) return nullptr;
  return &Log.Dialogs[index - 1];
}

bool Alive(DialogHandle dialog) {
  const FakeDialog* d = Find(dialog);
  return d && !d->Destroyed;
}

// Enter presses the default push button; without one it is OK.
uint32_t EnterCommand(const DialogTemplate& t) {
  // The low four bits of the style hold the kind of button; the other bits are flags and are
  // masked off.
  for (uint16_t i = 0; i < t.ControlCount; ++i)
    if (t.Controls[i].Class == ControlClass::Button && (t.Controls[i].Style & 0xF) == dialog_style::DefaultPushButton)
      return t.Controls[i].Id;
  return OkCommand;
}

}  // namespace

FakeDialog& FakeDialogAt(size_t index) { return Log.Dialogs.at(index); }

DialogHandle WindowCreateDialog(const DialogTemplate& dialogTemplate, DialogProcedure procedure) {
  Log.Calls.push_back("dialog");
  if (Log.FailDialog) return nullptr;
  FakeDialog d{&dialogTemplate, procedure, {}, {}};
  // Two pixels a dialog unit: X 10 with Width 100 spans pixels 20 to 220.
  d.Rect = {dialogTemplate.X * 2, dialogTemplate.Y * 2, (dialogTemplate.X + dialogTemplate.Width) * 2,
            (dialogTemplate.Y + dialogTemplate.Height) * 2};
  Log.Dialogs.push_back(d);
  const DialogHandle handle = FakeDialogHandle(Log.Dialogs.size() - 1);
  // The dialog is in the log before Open is sent, so the procedure can already set texts through
  // the handle.
  procedure({DialogMessage::Open, handle});
  return handle;
}

void WindowShowDialog(DialogHandle dialog) {
  if (FakeDialog* d = Find(dialog)) d->Shown = true;
}

void WindowSetDialogText(DialogHandle dialog, uint16_t control, const char* text) {
  if (FakeDialog* d = Find(dialog)) d->Texts[control] = text;
}

void WindowDestroyDialog(DialogHandle dialog) {
  if (FakeDialog* d = Find(dialog)) d->Destroyed = true;
}

bool WindowDialogExists(DialogHandle dialog) { return Alive(dialog); }

void WindowSendDialogCommand(DialogHandle dialog, uint32_t command) {
  if (Alive(dialog)) Find(dialog)->Procedure({DialogMessage::Command, dialog, command});
}

// Handles one input per call. False means that no message was waiting or the dialog is gone; a
// close request goes to the main window and counts as a message.
bool WindowPumpDialog(DialogHandle dialog) {
  if (!Alive(dialog)) return false;
  int input = static_cast<int>(EnterCommand(*Find(dialog)->Template));
  if (!Log.DialogInputs.empty()) {
    input = Log.DialogInputs.front();
    Log.DialogInputs.erase(Log.DialogInputs.begin());
  }
  if (input == FakeCloseRequest) {
    SendToMainWindow({WindowMessage::Close});
    return true;
  }
  if (input == FakeNoMessage) return false;
  Find(dialog)->Procedure({DialogMessage::Command, dialog, static_cast<uint32_t>(input)});
  return true;
}

void WindowWaitForMessage(uint32_t timeoutMs) {
  Log.Calls.push_back("wait for message " + std::to_string(timeoutMs));
}

WindowRect WindowGetRect(DialogHandle dialog) {
  const FakeDialog* d = Find(dialog);
  return d ? d->Rect : WindowRect{};
}

void WindowScreenSize(int32_t& width, int32_t& height) {
  width = Log.ScreenWidth;
  height = Log.ScreenHeight;
}

void WindowMoveTo(DialogHandle dialog, int32_t x, int32_t y) {
  FakeDialog* d = Find(dialog);
  if (!d) return;
  // The new right and bottom edges are worked out from the old rectangle before it is overwritten,
  // so the size is kept.
  d->Rect = {x, y, x + d->Rect.Right - d->Rect.Left, y + d->Rect.Bottom - d->Rect.Top};
}

void WindowMessageBox(const char* text, const char* caption) {
  Log.MessageBoxes.push_back(std::string(caption) + ": " + text);
}
