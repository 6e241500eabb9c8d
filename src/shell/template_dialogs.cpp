#include "shell/template_dialogs.h"

#include <cstdio>

#include "platform/warning.h"
#include "shell/dialog_templates.h"
#include "shell/dialogs.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "video/display.h"
#include "video/string_table.h"
#include "video/text.h"

namespace {

constexpr char WarningCaption[] = "WARNING";
// The longest sleep of the operation-method dialog's poll between messages.
constexpr uint32_t DialogPollMs = 50;

void WarningMessageBoxSink(const char* text) {
  std::fprintf(stderr, "WARNING: %s\n", TextToUtf8(text).c_str());
  // Flushed before the modal box, which holds the caller until it is closed.
  std::fflush(stderr);
  WindowMessageBox(text, WarningCaption);
}

}  // namespace

// For a screen 1920 wide and a window from 100 to 500, X is (1920 + 100 - 500) / 2 = 760. A window
// 5 pixels too wide gets -5 / 2 = -2.
WindowPoint CentredPosition(const WindowRect& rect, int32_t width, int32_t height) {
  // C++ division truncates toward zero, as the centring wants.
  return {(width + rect.Left - rect.Right) / 2, (height + rect.Top - rect.Bottom) / 2};
}

void CentreOnScreen(DialogHandle window) {
  int32_t width = 0, height = 0;
  WindowScreenSize(width, height);
  const WindowPoint at = CentredPosition(WindowGetRect(window), width, height);
  WindowMoveTo(window, at.X, at.Y);
}

int OperationMethodDialogProc(const DialogEvent& event) {
  switch (event.Message) {
    case DialogMessage::Open:
      ControlMode = 1;
      WindowSetDialogText(event.Dialog, PromptControl, UseChinese ? OperationPromptChinese : "Select Operation Method");
      WindowSetDialogText(event.Dialog, MouseControl, UseChinese ? MouseButtonChinese : "Mouse");
      WindowSetDialogText(event.Dialog, KeyboardControl, UseChinese ? KeyboardButtonChinese : "Keyboard");
      CentreOnScreen(event.Dialog);
      return 1;  // the default focus: the keyboard button
    case DialogMessage::Command:
      if (event.Command == CancelCommand) {
        // Escape, or the dialog's close: the question is left and the
        // program ends, as it does from the other hosts' question.
        WindowDestroyDialog(event.Dialog);
        return 1;
      }
      if (event.Command != MouseControl && event.Command != KeyboardControl) return 0;
      ControlMode = event.Command == MouseControl ? 1 : 0;
      WindowDestroyDialog(event.Dialog);
      ControlModeChosen = 1;
      return 1;
  }
  return 0;
}

int WaitDialogProc(const DialogEvent& event) {
  switch (event.Message) {
    case DialogMessage::Open:
      // In other languages the template's own text stays.
      if (UseChinese) WindowSetDialogText(event.Dialog, PromptControl, WaitTextChinese);
      CentreOnScreen(event.Dialog);
      return 1;
    case DialogMessage::Command:
      if (event.Command != OkCommand) return 0;
      WindowDestroyDialog(event.Dialog);
      if (WaitDialog == event.Dialog) WaitDialog = nullptr;
      return 1;
  }
  return 0;
}

bool ChooseOperationMethod() {
  if (ControlModeChosen == 1) return true;
  const DialogHandle dialog = WindowCreateDialog(OperationMethodTemplate, OperationMethodDialogProc);
  if (!dialog) {
    // Where no dialog can be made, the answer is Enter's.
    LogDetail("The operation-method dialog could not be made: playing with the keyboard");
    ControlMode = 0;
    ControlModeChosen = 1;
    return true;
  }
  WindowShowDialog(dialog);
  // Polls until a button is chosen, sleeping while no message waits (the
  // time limit lets a close request from another thread, Ctrl+C on the
  // console, be seen). A close request ends the question (and the
  // program); so does the dialog going away without a choice: Escape, or
  // its close.
  while (ControlModeChosen != 1) {
    if (CloseRequested || !WindowDialogExists(dialog)) {
      if (WindowDialogExists(dialog)) WindowDestroyDialog(dialog);
      return false;
    }
    if (!WindowPumpDialog(dialog)) WindowWaitForMessage(DialogPollMs);
  }
  return true;
}

bool ShowWaitDialog() {
  WaitDialog = WindowCreateDialog(WaitTemplate, WaitDialogProc);
  if (!WaitDialog) return false;
  WindowShowDialog(WaitDialog);
  return true;
}

// The handle alone is not enough, as the dialog can disappear while WaitDialog still holds it.
bool WaitDialogExists() { return WaitDialog && WindowDialogExists(WaitDialog); }

void CloseWaitDialog() {
  // The OK command reaches WaitDialogProc, which destroys the dialog. The handle is cleared
  // afterwards in either case, so calling this again, or with no dialog shown, does nothing.
  if (WaitDialogExists()) WindowSendDialogCommand(WaitDialog, OkCommand);
  WaitDialog = nullptr;
}

void UseWarningBoxes() { SetWarningSink(WarningMessageBoxSink); }
