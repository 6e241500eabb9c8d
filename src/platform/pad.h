#pragma once
// Game pads through the input layer's joystick record. Every backend fills
// the record in the layout a pad has on DirectInput, so that one reading
// serves them all:
//
//   Buttons[0..9]   A, B, X, Y, left shoulder, right shoulder, Back, Start,
//                   left stick, right stick
//   Buttons[10..16] Guide, Misc, paddles 1..4, touchpad
//   Pov[0]          the direction pad (0 up, 9000 right, ..., centred 0xFFFFFFFF)
//   X, Y            the left stick; Rx, Ry the right one (PadAxisLowest..Highest)
//   Z               the triggers: the left one pulls towards Highest, the right one
//                   towards Lowest
//
// The pad's buttons are numbered as the game-controller names go (PadA ...);
// a set of them is a bit mask, bit n for PadButton n.

#include <cstdint>

#include "platform/input.h"

enum PadButton : uint8_t {
  PadA,
  PadB,
  PadX,
  PadY,
  PadBack,
  PadGuide,
  PadStart,
  PadLeftStick,
  PadRightStick,
  PadLeftShoulder,
  PadRightShoulder,
  PadDpUp,
  PadDpDown,
  PadDpLeft,
  PadDpRight,
  PadMisc1,
  PadPaddle1,
  PadPaddle2,
  PadPaddle3,
  PadPaddle4,
  PadTouchpad,
  PadLeftTrigger,
  PadRightTrigger,
  PadButtonCount
};

// The range the runtime gives every axis.
inline constexpr int32_t PadAxisLowest = -1000;
inline constexpr int32_t PadAxisHighest = 1000;
// A trigger pulled past this counts as a pressed button.
inline constexpr int32_t PadTriggerPressed = 500;

inline constexpr uint32_t PadBit(PadButton button) { return uint32_t{1} << button; }

// The pad buttons that `state` has down.
uint32_t PadButtonsDown(const JoystickStateRecord& state);
// The record of a pad with `buttons` down and its sticks and triggers at
// the values given (each PadAxisLowest..Highest; a trigger 0..Highest);
// the trigger bits in `buttons` pull their trigger fully.
JoystickStateRecord PadRecord(uint32_t buttons, int32_t leftX, int32_t leftY, int32_t rightX = 0,
                              int32_t rightY = 0, int32_t leftTrigger = 0, int32_t rightTrigger = 0);
