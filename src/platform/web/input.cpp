// The web input devices: a keyboard and a mouse whose state is what the
// page handed in. A key is down while any name that maps to it is held
// (the keypad's and the second mapping's both work), while a cabinet
// button that presses it is held or has not had its shortest hold yet, or
// once after it went down since the previous keyboard read: a press that
// came and went between two frames is still seen by the next one.

#include <cstring>
#include <memory>
#include <vector>

#include "platform/input.h"
#include "platform/web/page_api.h"
#include "platform/web/web.h"

struct InputDevice {
  InputObject* Owner = nullptr;
  bool IsMouse = false;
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

bool CreateDevice(InputObject* input, bool mouse, InputDevice** device) {
  auto d = std::make_unique<InputDevice>();
  d->Owner = input;
  d->IsMouse = mouse;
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

void ReleaseAll() {
  std::memset(NameHeld, 0, sizeof NameHeld);
  std::memset(ButtonHeld, 0, sizeof ButtonHeld);
  std::memset(MouseHeld, 0, sizeof MouseHeld);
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
  return input && CreateDevice(input, false, keyboard);
}

bool InputCreateMouse(InputObject* input, InputDevice** mouse) {
  if (!mouse) return false;
  *mouse = nullptr;
  return input && CreateDevice(input, true, mouse);
}

// No game pad yet: the page's Gamepad API is not handed in.
bool InputFindJoystick(InputObject*, JoystickInstance*) { return false; }

bool InputCreateJoystick(InputObject*, const JoystickInstance&, InputDevice** joystick) {
  if (joystick) *joystick = nullptr;
  return false;
}

void InputRelease(InputObject* input) {
  if (!input) return;
  std::erase_if(Inputs, [&](const auto& i) { return i.get() == input; });
}

bool InputSetDataFormat(InputDevice* device) { return device != nullptr; }
bool InputSetCooperativeLevel(InputDevice* device) { return device != nullptr; }
bool InputSetBufferSize(InputDevice* device, uint32_t) { return device != nullptr; }
bool InputSetEventNotification(InputDevice* device) { return device != nullptr; }

bool InputSetAxisRange(InputDevice*, int32_t, int32_t) { return false; }
bool InputPoll(InputDevice*) { return false; }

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
  if (!device->IsMouse) {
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
