#pragma once
// The shell's boxes: the operation-method dialog (keyboard or mouse), the
// please-wait box shown while the data loads, and the warning box behind
// ShowWarning. Two forms implement the functions below. dialogs.cpp draws
// them itself with the program's own font, so that they read the same in
// both languages whatever the host's locale and fonts, at two pixels per
// dialog unit of the boxes' templates; the rest of this header is that
// form's. template_dialogs.cpp runs the window system's own dialogs from
// the templates of dialog_templates.h and its message box (the Win32
// program).

#include <cstdint>
#include <string>
#include <vector>

#include "shell/window.h"

// Asks keyboard or mouse unless ControlModeChosen is 1 already; sets
// ControlMode and ControlModeChosen. Mouse is the left button, Keyboard
// the right one and the answer to Enter. False when the player left the
// question (Escape, the window's close, SIGINT or SIGTERM; with the window
// system's dialog, where Escape does nothing, a close request from
// outside): the program is to end.
bool ChooseOperationMethod();

// Shows the please-wait box; false when it could not be shown.
bool ShowWaitDialog();
bool WaitDialogExists();
// Closes the please-wait box, if it is up.
void CloseWaitDialog();

// From now on ShowWarning writes its text to stderr (as UTF-8) and shows
// the warning box, where there is a display.
void UseWarningBoxes();

// --- the drawn form ------------------------------------------------------

// The operation-method dialog's picture: 400 x 220 pixels (200 x 110
// dialog units), indices into DialogColours. Button 0 is Mouse, 1 Keyboard.
inline constexpr int OperationBoxWidth = 400;
inline constexpr int OperationBoxHeight = 220;
inline constexpr int MouseButton = 0;
inline constexpr int KeyboardButton = 1;
BoxLayout OperationMethodBox();

// The please-wait box's picture: 332 x 92 pixels (166 x 46 dialog units),
// indices into DialogColours.
inline constexpr int WaitBoxWidth = 332;
inline constexpr int WaitBoxHeight = 92;
void DrawWaitBox(uint8_t* pixels);

// The warning box for `text` (code page 950; '\n' breaks a line): caption
// "WARNING", a stop sign, the text broken into lines no wider than
// WarningTextWidth, and an OK button. The layout keeps the lines it was
// made from; it lives as long as `lines`.
inline constexpr int WarningTextWidth = 480;
std::vector<std::string> WarningLines(const char* text);
BoxLayout WarningBox(const std::vector<std::string>& lines);

// The 256 colours the dialogs draw with; only the first few are used.
extern const PaletteEntry DialogColours[256];
