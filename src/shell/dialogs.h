#pragma once
// The two start-up dialogs: the operation method (keyboard or mouse) and
// the please-wait box shown while the data loads.

#include <cstdint>

// Asks keyboard or mouse unless ControlModeChosen is 1 already; sets
// ControlMode and ControlModeChosen. Mouse is the left button, Keyboard the
// right one and the answer to Enter; Escape does nothing.
void ChooseOperationMethod();

// The please-wait box's picture: 332 x 92 pixels (166 x 46 dialog units at
// two pixels each), indices into WaitBoxColours.
inline constexpr int WaitBoxWidth = 332;
inline constexpr int WaitBoxHeight = 92;
void DrawWaitBox(uint8_t* pixels);

// Shows the please-wait box; false when it could not be shown.
bool ShowWaitDialog();
