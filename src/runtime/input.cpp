#include "runtime/input.h"

#include <algorithm>
#include <cstring>

#include "board/ports.h"
#include "platform/pad.h"
#include "platform/warning.h"
#include "runtime/controls.h"
#include "runtime/sound_output.h"
#include "video/display.h"
#include "video/key_help.h"
#include "video/notice.h"

KeyRecord KeyTable[KeyTableRows + 1] = {
    // Key             Latch          PressMask  ToggleState  ToggleBit
    {KeyNumpad4,       &InputLatch11, 0xEF,      0x00,        0x00},  // 0 STOP A / BIG
    {KeyNumpad5,       &InputLatch11, 0xDF,      0x00,        0x00},  // 1 STOP B / DOUBLE UP
    {KeyNumpad6,       &InputLatch01, 0xFB,      0x00,        0x00},  // 2 STOP C / SMALL
    {KeyNumpad1,       &StopLatch,    0xFE,      0xFF,        0x01},  // 3 STOP A
    {KeyNumpad2,       &StopLatch,    0xFB,      0xFF,        0x04},  // 4 STOP B
    {KeyNumpad3,       &StopLatch,    0xEF,      0xFF,        0x10},  // 5 STOP C
    {KeyDecimal,       &StopLatch,    0x7F,      0xFF,        0x80},  // 6 ALL STOP
    {KeyNumpad0,       &InputLatch11, 0x7F,      0xFF,        0x80},  // 7 TAKE SCORE
    {KeyNumpadEnter,   &InputLatch01, 0xEF,      0xFF,        0x10},  // 8 START
    {KeyAdd,           &InputLatch01, 0xFE,      0x00,        0x00},  // 9 BET
    {0,                nullptr,       0x00,      0x00,        0x00},
};

namespace {

// Columns of the composed picture that hit each strip button (rows
// 224..255); the gaps 144..159 and 352..367 are separators.
struct StripSpan {
  int16_t First, Last;
  int8_t Button;
};
constexpr StripSpan ButtonStrip[] = {
    // first  last  button
    {0,       47,   0},
    {48,      95,   1},
    {96,      143,  2},
    {160,     207,  3},
    {208,     255,  4},
    {256,     303,  5},
    {304,     351,  6},
    {368,     415,  7},
    {416,     463,  8},
    {464,     511,  9},
};

// Mouse credit zones above the strip, in picture coordinates.
constexpr int CreditZoneWidth = 108;  // columns 0..107
constexpr int KeyInTop = 180;         // rows 0..179 Key Out, 180..223 Key In
// A second press within this many frames of the first is a double click.
constexpr int32_t DoubleClickFrames = 15;
constexpr int32_t ClickTimerLimit = 100;

constexpr uint8_t KeyInBit = 0x08;   // HotkeyLatchA
constexpr uint8_t KeyOutBit = 0x20;  // HotkeyLatchA
constexpr uint8_t F8Bit = 0x40;      // HotkeyLatchB
constexpr uint8_t EscapeBit = 0x80;  // HotkeyLatchB

bool Down(const uint8_t* keyState, uint32_t key) { return (keyState[key & 0xFF] & 0x80) != 0; }

bool Fail(const char* text) {
  ShowWarning("%s", text);
  return false;
}

int32_t Clamp(int64_t value, int32_t limit) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, 0, limit - 1));
}

constexpr uint32_t ControlBit(Control c) { return uint32_t{1} << static_cast<int>(c); }

// The pad's left stick in mouse mode: cursor pixels a frame, nothing inside
// the dead zone, up to StickFastest at full deflection.
constexpr int32_t StickDeadZone = 200;
constexpr int32_t StickFastest = 12;
int32_t StickMotion(int32_t axis) {
  if (axis > StickDeadZone) return (axis - StickDeadZone) * StickFastest / (PadAxisHighest - StickDeadZone);
  if (axis < -StickDeadZone) return (axis + StickDeadZone) * StickFastest / (PadAxisHighest - StickDeadZone);
  return 0;
}

void PollMouse() {
  // A mouse that could not be read (the window in the background, the
  // device lost) has not moved and holds no button.
  if (!InputGetDeviceState(lpDIDMouse, sizeof MouseState, &MouseState)) MouseState = MouseStateRecord{};
  // The pad moves the hand with its stick and clicks with CLICK.
  if (ControlsDown & ControlBit(Control::Click)) MouseState.Buttons[0] |= 0x80;
  // 64-bit sums: a device may report any motion at all.
  CursorX = Clamp(int64_t{CursorX} + MouseState.X + StickMotion(JoystickState.X), ViewportWidth);
  CursorY = Clamp(int64_t{CursorY} + MouseState.Y + StickMotion(JoystickState.Y), ViewportHeight);
  const int px = CursorX * 512 / ViewportWidth;
  const int py = CursorY * 256 / ViewportHeight;

  const uint8_t button = MouseState.Buttons[0] & 0x80;
  const bool press = (button & ~PrevMouseButton) != 0;
  PrevMouseButton = button;

  bool doubleClick = false;
  if (press) {
    ++ClickCount;
    if (ClickCount == 1) {
      ClickTimer = 0;
    } else {
      doubleClick = ClickTimer <= DoubleClickFrames;
      ClickCount = 0;
    }
  } else if (ClickTimer < ClickTimerLimit) {
    ++ClickTimer;
    if (ClickTimer > DoubleClickFrames) ClickCount = 0;
  }

  if (py >= 224 && py <= 255 && button) {
    const int hit = StripButtonAt(px);
    if (press) {
      if (ClickCount != 0) {
        LastClickButton = hit;
        doubleClick = false;
      } else {
        doubleClick = doubleClick && hit == LastClickButton;
      }
    }
    if (hit != -1) {
      KeyRecord& row = KeyTable[hit];
      if (press && doubleClick) row.ToggleState ^= row.ToggleBit;
      *row.Latch &= row.PressMask;
    }
  } else if (button && px < CreditZoneWidth) {
    HotkeyLatchA &= static_cast<uint8_t>(py < KeyInTop ? ~KeyOutBit : ~KeyInBit);
  }

  // A toggled-on row holds its input pressed until toggled off.
  for (KeyRecord* row = KeyTable; row->Latch; ++row)
    if (row->ToggleState != 0) *row->Latch &= row->ToggleState;
}

void Advance(int32_t& hold, bool down) { hold = down ? hold + 1 : 0; }

// A game pad is optional: none found, or one that cannot be set up, leaves
// the program on keyboard and mouse without a word.
void OpenJoystick() {
  JoystickInstance instance{};
  if (!InputFindJoystick(lpDI, &instance)) return;
  if (!InputCreateJoystick(lpDI, instance, &lpDIDJoystick)) return;
  if (!InputSetDataFormat(lpDIDJoystick) || !InputSetCooperativeLevel(lpDIDJoystick) ||
      !InputSetAxisRange(lpDIDJoystick, PadAxisLowest, PadAxisHighest)) {
    InputDeviceRelease(lpDIDJoystick);
    lpDIDJoystick = nullptr;
    return;
  }
  InputAcquire(lpDIDJoystick);
}

uint32_t ReadPad() {
  if (!lpDIDJoystick) return 0;
  InputAcquire(lpDIDJoystick);
  InputPoll(lpDIDJoystick);
  // A pad that cannot be read (pulled out, the window in the background)
  // has nothing down: no button may stay held from its last read.
  if (!InputGetDeviceState(lpDIDJoystick, sizeof JoystickState, &JoystickState))
    JoystickState = PadRecord(0, 0, 0);
  return PadButtonsDown(JoystickState);
}

}  // namespace

int StripButtonAt(int px) {
  for (const StripSpan& span : ButtonStrip)
    if (px >= span.First && px <= span.Last) return span.Button;
  return -1;
}

bool CreateInput() {
  if (!InputCreate(&lpDI)) return Fail("Direct Input Create Error");
  if (!InputCreateKeyboard(lpDI, &lpDIDKeyboard)) return Fail("Can Not Create Keyboard Device");
  if (!InputSetDataFormat(lpDIDKeyboard)) return Fail("Can Not Set Keyboard Data Format");
  if (!InputSetCooperativeLevel(lpDIDKeyboard)) return Fail("Can Not Set Keyboard COLevel");
  if (!InputSetBufferSize(lpDIDKeyboard, 16)) return Fail("Can Not Set Keyboard Property");
  if (!InputCreateMouse(lpDI, &lpDIDMouse)) return Fail("Can Not Create Mouse Device");
  if (!InputSetDataFormat(lpDIDMouse)) return Fail("Can Not Set Mouse Data Format");
  if (!InputSetCooperativeLevel(lpDIDMouse)) return Fail("Can Not Set Mouse COLevel");
  if (!InputSetBufferSize(lpDIDMouse, 16)) return Fail("Can Not Set Mouse Property");
  InputSetEventNotification(lpDIDKeyboard);
  InputSetEventNotification(lpDIDMouse);
  InputAcquire(lpDIDKeyboard);
  InputAcquire(lpDIDMouse);
  OpenJoystick();
  return true;
}

void ReleaseInput() {
  if (lpDIDJoystick) {
    InputUnacquire(lpDIDJoystick);
    InputDeviceRelease(lpDIDJoystick);
    lpDIDJoystick = nullptr;
  }
  if (lpDIDMouse) {
    InputUnacquire(lpDIDMouse);
    InputDeviceRelease(lpDIDMouse);
    lpDIDMouse = nullptr;
  }
  if (lpDIDKeyboard) {
    InputUnacquire(lpDIDKeyboard);
    InputDeviceRelease(lpDIDKeyboard);
    lpDIDKeyboard = nullptr;
  }
  if (lpDI) {
    InputRelease(lpDI);
    lpDI = nullptr;
  }
}

void HandleFunctionKeys(const uint8_t* keyState) {
  if (Down(keyState, KeyEscape)) HotkeyLatchB &= static_cast<uint8_t>(~EscapeBit);
  OnDisplayToggleKey(Down(keyState, KeyF2) ? 0x80 : 0);
  DrawNotice();
  uint8_t credit = 0xFF;
  if (Down(keyState, KeyF9)) credit = static_cast<uint8_t>(~KeyInBit);
  if (Down(keyState, KeyF12)) credit &= static_cast<uint8_t>(~KeyOutBit);
  if ((credit & (KeyInBit | KeyOutBit)) == 0) credit = 0xFF;  // both at once: neither
  if (FrameShown) HotkeyLatchA &= credit;
  if (Down(keyState, KeyF8)) HotkeyLatchB &= static_cast<uint8_t>(~F8Bit);
}

void ReadControls() {
  // A keyboard that could not be read holds no key: a key released while
  // the window was not in front (F8, the operator key) must not stay held
  // in the game.
  if (!InputGetDeviceState(lpDIDKeyboard, sizeof KeyState, KeyState)) std::memset(KeyState, 0, sizeof KeyState);
  const uint32_t pad = ReadPad();
  const uint32_t before = ControlsDown;
  ControlsDown = ResolveControls(ControlsInForce, KeyState, pad, ControlKeys);
  ControlsPressed = ControlsDown & ~before;
}

bool PollInputStart() {
  // An acquire's result is not examined: the read tells.
  InputAcquire(lpDIDKeyboard);
  if (ControlMode == 1) InputAcquire(lpDIDMouse);
  ReadControls();
  constexpr uint32_t ProgramControls = ControlBit(Control::VolumeDown) | ControlBit(Control::VolumeUp) |
                                       ControlBit(Control::Mute) | ControlBit(Control::Screenshot);
  if ((ControlsPressed & ProgramControls) && OnProgramControl)
    OnProgramControl(ControlsPressed & ProgramControls);

  StopLatch = InputLatch12 = InputLatch11 = InputLatch01 = InputLatch00 = 0xFF;
  HotkeyLatchB = HotkeyLatchA = 0xFF;

  HandleFunctionKeys(ControlKeys);

  if (ControlMode == 0) {
    for (KeyRecord* row = KeyTable; row->Latch; ++row)
      if (Down(ControlKeys, row->Key)) *row->Latch &= row->PressMask;
    Advance(HelpHold, Down(ControlKeys, KeyF1));
    return HelpHold >= 4;
  }
  PollMouse();
  return false;
}

void PollInputFinish(int32_t frameCounter) {
  Advance(KeyHold, (HotkeyLatchB & F8Bit) == 0);
  Advance(EscHold, (HotkeyLatchB & EscapeBit) == 0);

  // Credit requests count only once the operator key has been held four frames.
  if (KeyHold >= 4)
    PlayKeySound();
  else
    HotkeyLatchA |= KeyInBit | KeyOutBit;

  if ((HotkeyLatchA & KeyInBit) == 0) InputLatch11 &= 0xF7;
  if ((HotkeyLatchA & KeyOutBit) == 0) InputLatch12 &= 0x7F;

  constexpr uint8_t AllStopsPressed = 0xEA;  // bits 0, 2, 4 clear
  if (KeyTable[6].ToggleState != 0xFF) {
    // ALL STOP toggled on: the three stops blink with the frame parity.
    if (frameCounter & 1)
      InputLatch00 &= AllStopsPressed;
    else
      InputLatch00 |= static_cast<uint8_t>(~AllStopsPressed);
  } else if ((StopLatch & 0x80) == 0) {
    InputLatch00 &= AllStopsPressed;
  } else {
    InputLatch00 &= StopLatch;
  }
}

void PollInput(int32_t frameCounter) {
  if (PollInputStart()) ShowKeyHelp();
  PollInputFinish(frameCounter);
}
