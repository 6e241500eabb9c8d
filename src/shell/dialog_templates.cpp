/*
 * Constant tables for the two start-up dialogs: each exported template points at a file-local
 * control array and takes its count from it, so an added row is picked up without another edit.
 */
#include "shell/dialog_templates.h"

namespace {

using namespace dialog_style;

// SetFont must stay while the templates carry a font name and point size; Win32 reads those fields
// only with that bit set.
constexpr uint32_t DialogStyle = Popup | ModalFrame | SetFont;
constexpr uint32_t Shown = Child | Visible;

// Row order is tab order, so the right-hand button comes before the left one. The same rectangles
// are repeated in dialogs.cpp for the painted box.
constexpr DialogControl OperationMethodControls[] = {
    // Id              Class                 x    y   width height  styles                                                                  text
    {PromptControl,    ControlClass::Static,   7,  7, 186, 18, Shown | StaticCentre | StaticCentreImage | StaticSunken,                         ""},
    {KeyboardControl,  ControlClass::Button, 105, 31,  88, 72, Shown | TabStop | DefaultPushButton | ButtonCentre | ButtonVCentre | ButtonMultiline, ""},
    {MouseControl,     ControlClass::Button,   7, 31,  88, 72, Shown | TabStop | PushButton | ButtonCentre | ButtonVCentre | ButtonMultiline,        ""},
};

constexpr DialogControl WaitControls[] = {
    // Id              Class                 x    y   width height  styles                                text
    {PromptControl,    ControlClass::Static,   7,  5, 152, 16, Shown | StaticCentre | StaticCentreImage, ""},
    {NoControlId,      ControlClass::Static,   7, 25, 152, 16, Shown | StaticCentre | StaticCentreImage, "Setup System, Please Wait......"},
};

}  // namespace

// Width 200 leaves a margin of 7 after the right button (105 + 88 = 193).
const DialogTemplate OperationMethodTemplate = {
    DialogStyle, 0, 0, 0, 200, 110, "", "System", 10,
    sizeof OperationMethodControls / sizeof OperationMethodControls[0], OperationMethodControls,
};

const DialogTemplate WaitTemplate = {
    DialogStyle, 0, 0, 0, 166, 46, "", "System", 10,
    sizeof WaitControls / sizeof WaitControls[0], WaitControls,
};
