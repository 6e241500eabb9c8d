#pragma once
// The window system's own dialogs from the shell's templates: the
// procedures of the operation-method and please-wait dialogs and the
// centring they share. dialogs.h has what start-up calls.

#include <cstdint>

#include "shell/window.h"

int OperationMethodDialogProc(const DialogEvent& event);
int WaitDialogProc(const DialogEvent& event);

// Where a window of `rect` goes to stand in the middle of a screen of
// `width` x `height`: the half of the room left, each way, truncated toward
// zero (a window larger than the screen gets a negative position).
struct WindowPoint {
  int32_t X, Y;
};
WindowPoint CentredPosition(const WindowRect& rect, int32_t width, int32_t height);
// Moves `window` there, keeping its size and z-order, without activating it.
void CentreOnScreen(DialogHandle window);

// The please-wait dialog while it stands, else null.
inline DialogHandle WaitDialog = nullptr;
