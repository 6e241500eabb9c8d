// The web input devices: a keyboard, a mouse and a game pad whose state is
// what the page handed in. A key is down while any name that maps to it is held
// (the keypad's and the second mapping's both work), while a cabinet
// button that presses it is held or has not had its shortest hold yet, or
// once after it went down since the previous keyboard read: a press that
// came and went between two frames is still seen by the next one. The pad
// is the page's first connected Gamepad API pad, read into the joystick
// record as the SDL backend fills it (platform/pad.h); its presses are
// kept for the next read in the same way.

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/input.h"
#include "platform/pad.h"
#include "platform/web/page_api.h"
#include "platform/web/web.h"

enum class DeviceKind : uint8_t { Keyboard, Mouse, Joystick };

struct InputDevice {
  InputObject* Owner = nullptr;
  DeviceKind Kind = DeviceKind::Keyboard;
  bool Acquired = false;
};

struct InputObject {
  std::vector<std::unique_ptr<InputDevice>> Devices;
};

namespace {

// KeyboardEvent.code names and the key each stands for. The first column
// is the keypad mapping of the native program, the second is for a
// keyboard without a keypad.
struct KeyName {
  const char* Code;
  uint8_t Key;
};
constexpr KeyName KeyNames[] = {
    // the native keys         the second mapping
    {"Numpad0", KeyNumpad0},   {"Digit0", KeyNumpad0},
    {"Numpad1", KeyNumpad1},   {"Digit1", KeyNumpad1},
    {"Numpad2", KeyNumpad2},   {"Digit2", KeyNumpad2},
    {"Numpad3", KeyNumpad3},   {"Digit3", KeyNumpad3},
    {"Numpad4", KeyNumpad4},   {"Digit4", KeyNumpad4},
    {"Numpad5", KeyNumpad5},   {"Digit5", KeyNumpad5},
    {"Numpad6", KeyNumpad6},   {"Digit6", KeyNumpad6},
    {"Numpad7", KeyNumpad7},   {"Digit7", KeyNumpad7},
    {"Numpad8", KeyNumpad8},   {"Digit8", KeyNumpad8},
    {"Numpad9", KeyNumpad9},   {"Digit9", KeyNumpad9},
    {"NumpadDecimal", KeyDecimal},   {"Period", KeyDecimal},
    {"NumpadAdd", KeyAdd},           {"Equal", KeyAdd},
    {"NumpadSubtract", KeySubtract}, {"Minus", KeySubtract},
    {"NumpadEnter", KeyNumpadEnter}, {"Enter", KeyNumpadEnter},
    {"F1", KeyF1},             {"KeyH", KeyF1},
    {"F2", KeyF2},             {"KeyV", KeyF2},
    {"F8", KeyF8},             {"KeyO", KeyF8},
    {"F9", KeyF9},             {"KeyI", KeyF9},
    {"F12", KeyF12},           {"KeyP", KeyF12},
    {"Escape", KeyEscape},
};
constexpr int KeyNameCount = static_cast<int>(sizeof KeyNames / sizeof KeyNames[0]);

// The cabinet's buttons: the keys each holds down, and its shortest hold
// in keyboard reads. Key In and Key Out hold the operator key F8 with
// theirs, long enough for the four frames of F8 the input step asks first.
struct CabinetKeys {
  uint8_t First, Second;  // 0: none
  uint32_t ShortestHold;
};
constexpr CabinetKeys Cabinet[SelvarinthButtons] = {
    {KeyNumpad4, 0, SelvarinthButtonFrames},           // STOP A / BIG
    {KeyNumpad5, 0, SelvarinthButtonFrames},           // STOP B / DOUBLE UP
    {KeyNumpad6, 0, SelvarinthButtonFrames},           // STOP C / SMALL
    {KeyDecimal, 0, SelvarinthButtonFrames},           // ALL STOP
    {KeyNumpad0, 0, SelvarinthButtonFrames},           // TAKE SCORE
    {KeyNumpadEnter, 0, SelvarinthButtonFrames},       // START
    {KeyAdd, 0, SelvarinthButtonFrames},               // BET
    {KeyF8, KeyF9, 3 + SelvarinthButtonFrames},        // Key In
    {KeyF8, KeyF12, 3 + SelvarinthButtonFrames},       // Key Out
};

std::vector<std::unique_ptr<InputObject>> Inputs;
uint32_t KeyboardReadCount = 0;

bool NameHeld[KeyNameCount] = {};
bool ButtonHeld[SelvarinthButtons] = {};
uint32_t ButtonHoldLeft[SelvarinthButtons] = {};  // reads still to hold it down
uint8_t KeysPressed[256] = {};                     // went down since the last read
int32_t PendingX = 0, PendingY = 0;                // motion since the last mouse read
uint8_t MouseHeld[4] = {};
uint8_t MousePressed[4] = {};

// The standard gamepad's buttons 0..16 by the pad buttons they are; its
// triggers (6, 7) are axes of the record, as SDL's are.
constexpr int PadNotAButton = -1;
constexpr int StandardPadButtons = 17;
constexpr int StandardLeftTrigger = 6, StandardRightTrigger = 7;
constexpr int StandardButton[StandardPadButtons] = {
    PadA,          PadB,          PadX,        PadY,          PadLeftShoulder, PadRightShoulder,
    PadNotAButton, PadNotAButton, PadBack,     PadStart,      PadLeftStick,    PadRightStick,
    PadDpUp,       PadDpDown,     PadDpLeft,   PadDpRight,    PadGuide,
};

uint32_t PadDown = 0;     // PadButton bits as the page last handed them in
uint32_t PadPressed = 0;  // went down since the last joystick read
int32_t PadAxes[4] = {};  // left X, Y, right X, Y
int32_t PadTriggers[2] = {};

void ReadKeyboard(uint8_t* keys) {
  std::memcpy(keys, KeysPressed, 256);
  std::memset(KeysPressed, 0, sizeof KeysPressed);
  for (int i = 0; i < KeyNameCount; ++i)
    if (NameHeld[i]) keys[KeyNames[i].Key] = 0x80;
  for (int b = 0; b < SelvarinthButtons; ++b) {
    if (!ButtonHeld[b] && ButtonHoldLeft[b] == 0) continue;
    keys[Cabinet[b].First] = 0x80;
    if (Cabinet[b].Second) keys[Cabinet[b].Second] = 0x80;
    if (ButtonHoldLeft[b] > 0) --ButtonHoldLeft[b];
  }
}

void ReadJoystick(JoystickStateRecord& state) {
  state = PadRecord(PadDown | PadPressed, PadAxes[0], PadAxes[1], PadAxes[2], PadAxes[3], PadTriggers[0],
                    PadTriggers[1]);
  PadPressed = 0;
}

// The page hands axes in thousandths, the layer's own range.
static_assert(PadAxisLowest == -1000 && PadAxisHighest == 1000);
int32_t PadAxis(int32_t value, int32_t lowest) { return std::clamp(value, lowest, PadAxisHighest); }

bool CreateDevice(InputObject* input, DeviceKind kind, InputDevice** device) {
  auto d = std::make_unique<InputDevice>();
  d->Owner = input;
  d->Kind = kind;
  *device = d.get();
  input->Devices.push_back(std::move(d));
  return true;
}

}  // namespace

namespace web {

void MouseMove(int32_t dx, int32_t dy) {
  // Saturating: a page can hand in any numbers at all.
  const auto add = [](int32_t& sum, int32_t d) {
    const int64_t v = int64_t{sum} + d;
    sum = static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
  };
  add(PendingX, dx);
  add(PendingY, dy);
}

void MouseButton(int button, bool down) {
  if (button < 0 || button >= 4) return;
  MouseHeld[button] = down ? 0x80 : 0;
  if (down) MousePressed[button] = 0x80;
}

void CabinetButton(int button, bool down) {
  if (button < 0 || button >= SelvarinthButtons) return;
  if (down && !ButtonHeld[button]) ButtonHoldLeft[button] = Cabinet[button].ShortestHold;
  ButtonHeld[button] = down;
}

void GamePad(bool connected, uint32_t buttons, const int32_t axes[4], const int32_t triggers[2]) {
  uint32_t down = 0;
  int32_t pull[2] = {};
  if (connected) {
    for (int i = 0; i < StandardPadButtons; ++i)
      if ((buttons & (uint32_t{1} << i)) && StandardButton[i] != PadNotAButton)
        down |= PadBit(static_cast<PadButton>(StandardButton[i]));
    const int triggerButton[2] = {StandardLeftTrigger, StandardRightTrigger};
    for (int t = 0; t < 2; ++t) {
      pull[t] = PadAxis(triggers[t], 0);
      // A trigger that only says it is pressed, with no pull, is pulled fully.
      if (pull[t] == 0 && (buttons & (uint32_t{1} << triggerButton[t]))) pull[t] = PadAxisHighest;
    }
  }
  for (int a = 0; a < 4; ++a) PadAxes[a] = connected ? PadAxis(axes[a], PadAxisLowest) : 0;
  PadTriggers[0] = pull[0];
  PadTriggers[1] = pull[1];
  PadPressed |= down & ~PadDown;
  PadDown = down;
}

void ReleaseAll() {
  std::memset(NameHeld, 0, sizeof NameHeld);
  std::memset(ButtonHeld, 0, sizeof ButtonHeld);
  std::memset(MouseHeld, 0, sizeof MouseHeld);
  PadDown = 0;
  std::memset(PadAxes, 0, sizeof PadAxes);
  std::memset(PadTriggers, 0, sizeof PadTriggers);
}

uint32_t KeyboardReads() { return KeyboardReadCount; }

void ResetInput() {
  Inputs.clear();
  KeyboardReadCount = 0;
  ReleaseAll();
  std::memset(ButtonHoldLeft, 0, sizeof ButtonHoldLeft);
  std::memset(KeysPressed, 0, sizeof KeysPressed);
  std::memset(MousePressed, 0, sizeof MousePressed);
  PendingX = PendingY = 0;
  PadPressed = 0;
}

// By the table's row, so that two names of one key are held apart.
int KeyNameIndex(const char* code) {
  if (!code) return -1;
  for (int i = 0; i < KeyNameCount; ++i)
    if (std::strcmp(code, KeyNames[i].Code) == 0) return i;
  return -1;
}

void KeyNameDown(int index) {
  if (index < 0 || index >= KeyNameCount) return;
  NameHeld[index] = true;
  KeysPressed[KeyNames[index].Key] = 0x80;
}

void KeyNameUp(int index) {
  if (index >= 0 && index < KeyNameCount) NameHeld[index] = false;
}

}  // namespace web

bool InputCreate(InputObject** input) {
  if (!input) return false;
  Inputs.push_back(std::make_unique<InputObject>());
  *input = Inputs.back().get();
  return true;
}

bool InputCreateKeyboard(InputObject* input, InputDevice** keyboard) {
  if (!keyboard) return false;
  *keyboard = nullptr;
  return input && CreateDevice(input, DeviceKind::Keyboard, keyboard);
}

bool InputCreateMouse(InputObject* input, InputDevice** mouse) {
  if (!mouse) return false;
  *mouse = nullptr;
  return input && CreateDevice(input, DeviceKind::Mouse, mouse);
}

// The one joystick is whatever pad the page hands in, as pads come and go;
// with none it reads as a pad at rest.
bool InputFindJoystick(InputObject* input, JoystickInstance* found) {
  if (!input || !found) return false;
  *found = JoystickInstance{};
  return true;
}

bool InputCreateJoystick(InputObject* input, const JoystickInstance&, InputDevice** joystick) {
  if (!joystick) return false;
  *joystick = nullptr;
  return input && CreateDevice(input, DeviceKind::Joystick, joystick);
}

void InputRelease(InputObject* input) {
  if (!input) return;
  std::erase_if(Inputs, [&](const auto& i) { return i.get() == input; });
}

bool InputSetDataFormat(InputDevice* device) { return device != nullptr; }
bool InputSetCooperativeLevel(InputDevice* device) { return device != nullptr; }
bool InputSetBufferSize(InputDevice* device, uint32_t) { return device != nullptr; }
bool InputSetEventNotification(InputDevice* device) { return device != nullptr; }

// The page's axes are scaled to the layer's range as they are handed in.
bool InputSetAxisRange(InputDevice* device, int32_t lowest, int32_t highest) {
  return device && device->Kind == DeviceKind::Joystick && lowest == PadAxisLowest && highest == PadAxisHighest;
}
bool InputPoll(InputDevice* device) { return device && device->Kind == DeviceKind::Joystick; }

bool InputAcquire(InputDevice* device) {
  if (!device) return false;
  device->Acquired = true;
  return true;
}

void InputUnacquire(InputDevice* device) {
  if (device) device->Acquired = false;
}

bool InputGetDeviceState(InputDevice* device, uint32_t bytes, void* state) {
  if (!device || !state || !device->Acquired) return false;
  if (device->Kind == DeviceKind::Joystick) {
    if (bytes != sizeof(JoystickStateRecord)) return false;
    ReadJoystick(*static_cast<JoystickStateRecord*>(state));
    return true;
  }
  if (device->Kind == DeviceKind::Keyboard) {
    if (bytes != 256) return false;
    ++KeyboardReadCount;
    ReadKeyboard(static_cast<uint8_t*>(state));
    return true;
  }
  if (bytes != sizeof(MouseStateRecord)) return false;
  MouseStateRecord record{};
  record.X = PendingX;
  record.Y = PendingY;
  for (int b = 0; b < 4; ++b) record.Buttons[b] = MouseHeld[b] | MousePressed[b];
  std::memset(MousePressed, 0, sizeof MousePressed);
  PendingX = PendingY = 0;
  std::memcpy(state, &record, sizeof record);
  return true;
}

void InputDeviceRelease(InputDevice* device) {
  if (!device) return;
  InputObject* input = device->Owner;
  std::erase_if(input->Devices, [&](const auto& d) { return d.get() == device; });
}
