#include "platform/pad.h"

#include <algorithm>

namespace {

// Record button index of each pad button that is one; -1 for the
// direction pad and the triggers, which are not.
constexpr int8_t RecordButton[PadButtonCount] = {
    // A  B  X  Y  Back Guide Start LStick RStick LShoulder RShoulder
    0, 1, 2, 3, 6, 10, 7, 8, 9, 4, 5,
    // DpUp DpDown DpLeft DpRight Misc1 Paddle1..4 Touchpad LTrigger RTrigger
    -1, -1, -1, -1, 11, 12, 13, 14, 15, 16, -1, -1,
};

constexpr uint32_t PovCentred = 0xFFFFFFFF;

// Which of up, right, down, left the direction pad's angle holds: each
// direction covers the eighth of the circle on it and the two beside it.
uint32_t DirectionsOf(uint32_t pov) {
  if (pov == PovCentred || (pov & 0xFFFF) == 0xFFFF) return 0;  // some drivers centre only the low word
  const uint32_t octant = ((pov % 36000) + 2250) / 4500 % 8;   // 0 up, 1 up-right, ...
  constexpr uint32_t Up = PadBit(PadDpUp), Right = PadBit(PadDpRight), Down = PadBit(PadDpDown),
                     Left = PadBit(PadDpLeft);
  constexpr uint32_t ByOctant[8] = {Up, Up | Right, Right, Right | Down, Down, Down | Left, Left, Left | Up};
  return ByOctant[octant];
}

uint32_t PovOf(uint32_t buttons) {
  const bool up = buttons & PadBit(PadDpUp), down = buttons & PadBit(PadDpDown);
  const bool left = buttons & PadBit(PadDpLeft), right = buttons & PadBit(PadDpRight);
  const int dy = (down ? 1 : 0) - (up ? 1 : 0);
  const int dx = (right ? 1 : 0) - (left ? 1 : 0);
  if (dx == 0 && dy == 0) return PovCentred;
  // Angles clockwise from up, by the direction of (dx, dy).
  constexpr uint32_t Angle[3][3] = {
      // dx -1   0      1
      {31500, 0, 4500},       // dy -1 (up)
      {27000, 0, 9000},       // dy 0
      {22500, 18000, 13500},  // dy 1 (down)
  };
  return Angle[dy + 1][dx + 1];
}

int32_t Axis(int32_t value) { return std::clamp(value, PadAxisLowest, PadAxisHighest); }

}  // namespace

uint32_t PadButtonsDown(const JoystickStateRecord& state) {
  uint32_t down = 0;
  for (int b = 0; b < PadButtonCount; ++b)
    if (RecordButton[b] >= 0 && (state.Buttons[RecordButton[b]] & 0x80)) down |= PadBit(static_cast<PadButton>(b));
  down |= DirectionsOf(state.Pov[0]);
  if (state.Z >= PadTriggerPressed) down |= PadBit(PadLeftTrigger);
  if (state.Z <= -PadTriggerPressed) down |= PadBit(PadRightTrigger);
  return down;
}

JoystickStateRecord PadRecord(uint32_t buttons, int32_t leftX, int32_t leftY, int32_t rightX, int32_t rightY,
                              int32_t leftTrigger, int32_t rightTrigger) {
  JoystickStateRecord r{};
  for (int b = 0; b < PadButtonCount; ++b)
    if (RecordButton[b] >= 0 && (buttons & PadBit(static_cast<PadButton>(b)))) r.Buttons[RecordButton[b]] = 0x80;
  r.Pov[0] = PovOf(buttons);
  r.Pov[1] = r.Pov[2] = r.Pov[3] = PovCentred;
  r.X = Axis(leftX);
  r.Y = Axis(leftY);
  r.Rx = Axis(rightX);
  r.Ry = Axis(rightY);
  if (buttons & PadBit(PadLeftTrigger)) leftTrigger = PadAxisHighest;
  if (buttons & PadBit(PadRightTrigger)) rightTrigger = PadAxisHighest;
  // One axis for both, as DirectInput gives a pad's triggers.
  r.Z = Axis(std::clamp(leftTrigger, 0, PadAxisHighest) - std::clamp(rightTrigger, 0, PadAxisHighest));
  return r;
}
