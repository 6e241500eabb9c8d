#pragma once
// The two start-up dialogs as in-memory templates, for window systems that
// build dialogs from a template (the Win32 program): the dialog's style and
// size in dialog units, its font, and its controls in template order. The
// window system lays a template out in its own binary form.
//
// The style bits carry the values the Win32 headers give the WS_, DS_, SS_
// and BS_ names; they are named here without those prefixes, which the
// Win32 headers take as macros.

#include <cstdint>

namespace dialog_style {
// Window styles.
inline constexpr uint32_t Popup = 0x80000000;    // WS_POPUP
inline constexpr uint32_t Child = 0x40000000;    // WS_CHILD
inline constexpr uint32_t Visible = 0x10000000;  // WS_VISIBLE
inline constexpr uint32_t TabStop = 0x00010000;  // WS_TABSTOP
// Dialog styles.
inline constexpr uint32_t ModalFrame = 0x0080;  // DS_MODALFRAME
inline constexpr uint32_t SetFont = 0x0040;     // DS_SETFONT: the template names a font
// Static control styles.
inline constexpr uint32_t StaticCentre = 0x0001;       // SS_CENTER
inline constexpr uint32_t StaticCentreImage = 0x0200;  // SS_CENTERIMAGE: the text centred vertically
inline constexpr uint32_t StaticSunken = 0x1000;       // SS_SUNKEN
// Button styles.
inline constexpr uint32_t PushButton = 0x0000;         // BS_PUSHBUTTON
inline constexpr uint32_t DefaultPushButton = 0x0001;  // BS_DEFPUSHBUTTON
inline constexpr uint32_t ButtonCentre = 0x0300;       // BS_CENTER
inline constexpr uint32_t ButtonVCentre = 0x0C00;      // BS_VCENTER
inline constexpr uint32_t ButtonMultiline = 0x2000;    // BS_MULTILINE
}  // namespace dialog_style

enum class ControlClass { Button, Static };

// A control that needs no identifier.
inline constexpr uint16_t NoControlId = 0xFFFF;

struct DialogControl {
  uint16_t Id;
  ControlClass Class;
  int16_t X, Y, Width, Height;  // dialog units
  uint32_t Style;
  const char* Text;  // in the program's code page
};

struct DialogTemplate {
  uint32_t Style;
  uint32_t ExtendedStyle;
  int16_t X, Y, Width, Height;  // dialog units
  const char* Title;
  const char* Font;
  uint16_t PointSize;
  uint16_t ControlCount;
  const DialogControl* Controls;
};

// Control identifiers of the two dialogs.
inline constexpr uint16_t PromptControl = 1024;    // the question; the wait dialog's first line
inline constexpr uint16_t MouseControl = 1025;     // the left button
inline constexpr uint16_t KeyboardControl = 1026;  // the right, default button
// The command a dialog gets for OK (Enter where no button is default).
inline constexpr uint16_t OkCommand = 1;
// The command a dialog gets for Escape, and for a close request to it.
inline constexpr uint16_t CancelCommand = 2;

// Keyboard or mouse: the keyboard button is the default button and the
// first in the tab order.
extern const DialogTemplate OperationMethodTemplate;
// The please-wait dialog: an empty first line (the Chinese one, set when
// it opens) over the English line.
extern const DialogTemplate WaitTemplate;
