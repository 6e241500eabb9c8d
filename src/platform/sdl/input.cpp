// Keyboard and mouse on SDL. The main thread's event pump keeps the state
// (SDL's own keyboard state may only be read there); a device read on the
// emulation thread takes a copy. A press that comes and goes between two
// reads still reads as down once, so a short tap is not lost.

#include <array>
#include <atomic>

#include "platform/input.h"
#include "platform/pad.h"
#include "platform/sdl/host.h"

// Turns keyboard and mouse events into state that can be polled through create, acquire and read
// calls. The event functions in the sdl namespace write to one set of atomics, and
// InputGetDeviceState copies them out and clears the press latches and the motion as it goes. A
// device holds no input of its own, only its kind and whether it is acquired, so two devices of
// one kind draw on the same state. A device has to be acquired before it can be read. Game pads
// bypass the atomics: their reads go straight to the pad code.
struct InputObject {};

// With neither Mouse nor Joystick set, the device is the keyboard. The create functions fill the
// fields by position, so their order matters.
struct InputDevice {
  bool Mouse = false;
  bool Acquired = false;
  bool Joystick = false;
};

namespace {

// Indexed by the layer's key codes, not by SDL scancodes; an entry is 0x80 or 0.
std::array<std::atomic<uint8_t>, 256> KeysDown{};
std::array<std::atomic<uint8_t>, 256> KeysPressed{};  // went down since the last read
// Sums of the movement since the last mouse read, not a position.
std::atomic<int32_t> MotionX{0}, MotionY{0};
std::atomic<uint8_t> ButtonDown{0}, ButtonPressed{0};

}  // namespace

namespace sdl {

uint8_t KeyCodeFor(SDL_Scancode scancode) {
  struct KeyPair {
    SDL_Scancode Scancode;
    uint8_t Code;
  };
  // By the key's place on the keyboard, as the layer's codes go.
  static constexpr KeyPair Keys[] = {
    {SDL_SCANCODE_ESCAPE, KeyEscape},
    {SDL_SCANCODE_1, Key1},
    {SDL_SCANCODE_2, Key2},
    {SDL_SCANCODE_3, Key3},
    {SDL_SCANCODE_4, Key4},
    {SDL_SCANCODE_5, Key5},
    {SDL_SCANCODE_6, Key6},
    {SDL_SCANCODE_7, Key7},
    {SDL_SCANCODE_8, Key8},
    {SDL_SCANCODE_9, Key9},
    {SDL_SCANCODE_0, Key0},
    {SDL_SCANCODE_MINUS, KeyMinus},
    {SDL_SCANCODE_EQUALS, KeyEquals},
    {SDL_SCANCODE_BACKSPACE, KeyBack},
    {SDL_SCANCODE_TAB, KeyTab},
    {SDL_SCANCODE_Q, KeyQ},
    {SDL_SCANCODE_W, KeyW},
    {SDL_SCANCODE_E, KeyE},
    {SDL_SCANCODE_R, KeyR},
    {SDL_SCANCODE_T, KeyT},
    {SDL_SCANCODE_Y, KeyY},
    {SDL_SCANCODE_U, KeyU},
    {SDL_SCANCODE_I, KeyI},
    {SDL_SCANCODE_O, KeyO},
    {SDL_SCANCODE_P, KeyP},
    {SDL_SCANCODE_LEFTBRACKET, KeyLBracket},
    {SDL_SCANCODE_RIGHTBRACKET, KeyRBracket},
    {SDL_SCANCODE_RETURN, KeyReturn},
    {SDL_SCANCODE_LCTRL, KeyLControl},
    {SDL_SCANCODE_A, KeyA},
    {SDL_SCANCODE_S, KeyS},
    {SDL_SCANCODE_D, KeyD},
    {SDL_SCANCODE_F, KeyF},
    {SDL_SCANCODE_G, KeyG},
    {SDL_SCANCODE_H, KeyH},
    {SDL_SCANCODE_J, KeyJ},
    {SDL_SCANCODE_K, KeyK},
    {SDL_SCANCODE_L, KeyL},
    {SDL_SCANCODE_SEMICOLON, KeySemicolon},
    {SDL_SCANCODE_APOSTROPHE, KeyApostrophe},
    {SDL_SCANCODE_GRAVE, KeyGrave},
    {SDL_SCANCODE_LSHIFT, KeyLShift},
    {SDL_SCANCODE_BACKSLASH, KeyBackslash},
    {SDL_SCANCODE_Z, KeyZ},
    {SDL_SCANCODE_X, KeyX},
    {SDL_SCANCODE_C, KeyC},
    {SDL_SCANCODE_V, KeyV},
    {SDL_SCANCODE_B, KeyB},
    {SDL_SCANCODE_N, KeyN},
    {SDL_SCANCODE_M, KeyM},
    {SDL_SCANCODE_COMMA, KeyComma},
    {SDL_SCANCODE_PERIOD, KeyPeriod},
    {SDL_SCANCODE_SLASH, KeySlash},
    {SDL_SCANCODE_RSHIFT, KeyRShift},
    {SDL_SCANCODE_KP_MULTIPLY, KeyMultiply},
    {SDL_SCANCODE_LALT, KeyLMenu},
    {SDL_SCANCODE_SPACE, KeySpace},
    {SDL_SCANCODE_CAPSLOCK, KeyCapital},
    {SDL_SCANCODE_F1, KeyF1},
    {SDL_SCANCODE_F2, KeyF2},
    {SDL_SCANCODE_F3, KeyF3},
    {SDL_SCANCODE_F4, KeyF4},
    {SDL_SCANCODE_F5, KeyF5},
    {SDL_SCANCODE_F6, KeyF6},
    {SDL_SCANCODE_F7, KeyF7},
    {SDL_SCANCODE_F8, KeyF8},
    {SDL_SCANCODE_F9, KeyF9},
    {SDL_SCANCODE_F10, KeyF10},
    {SDL_SCANCODE_NUMLOCKCLEAR, KeyNumlock},
    {SDL_SCANCODE_SCROLLLOCK, KeyScroll},
    {SDL_SCANCODE_KP_7, KeyNumpad7},
    {SDL_SCANCODE_KP_8, KeyNumpad8},
    {SDL_SCANCODE_KP_9, KeyNumpad9},
    {SDL_SCANCODE_KP_MINUS, KeySubtract},
    {SDL_SCANCODE_KP_4, KeyNumpad4},
    {SDL_SCANCODE_KP_5, KeyNumpad5},
    {SDL_SCANCODE_KP_6, KeyNumpad6},
    {SDL_SCANCODE_KP_PLUS, KeyAdd},
    {SDL_SCANCODE_KP_1, KeyNumpad1},
    {SDL_SCANCODE_KP_2, KeyNumpad2},
    {SDL_SCANCODE_KP_3, KeyNumpad3},
    {SDL_SCANCODE_KP_0, KeyNumpad0},
    {SDL_SCANCODE_KP_PERIOD, KeyDecimal},
    {SDL_SCANCODE_F11, KeyF11},
    {SDL_SCANCODE_F12, KeyF12},
    {SDL_SCANCODE_KP_ENTER, KeyNumpadEnter},
    {SDL_SCANCODE_RCTRL, KeyRControl},
    {SDL_SCANCODE_KP_DIVIDE, KeyDivide},
    {SDL_SCANCODE_PRINTSCREEN, KeySysRq},
    {SDL_SCANCODE_RALT, KeyRMenu},
    {SDL_SCANCODE_PAUSE, KeyPause},
    {SDL_SCANCODE_HOME, KeyHome},
    {SDL_SCANCODE_UP, KeyUpArrow},
    {SDL_SCANCODE_PAGEUP, KeyPrior},
    {SDL_SCANCODE_LEFT, KeyLeftArrow},
    {SDL_SCANCODE_RIGHT, KeyRightArrow},
    {SDL_SCANCODE_END, KeyEnd},
    {SDL_SCANCODE_DOWN, KeyDownArrow},
    {SDL_SCANCODE_PAGEDOWN, KeyNext},
    {SDL_SCANCODE_INSERT, KeyInsert},
    {SDL_SCANCODE_DELETE, KeyDelete},
  };
  for (const KeyPair& k : Keys)
    if (k.Scancode == scancode) return k.Code;
  // Zero means the key has no code here; KeyEvent drops such keys, so entry 0 of the tables stays
  // clear.
  return 0;
}

void KeyEvent(SDL_Scancode scancode, bool down) {
  const uint8_t code = KeyCodeFor(scancode);
  if (code == 0) return;
  KeysDown[code] = down ? 0x80 : 0;
  // A release leaves this latch alone. For a tap between two reads KeysDown is back at 0 but the
  // latch holds 0x80, so the next read gives 0x80 and the one after it 0.
  if (down) KeysPressed[code] = 0x80;
}

// Moves add up until they are read: dx of 5 and then -2 reads as 3. The two axes are separate
// atomics, so a read may fall between the additions; the Y part then comes with the next read.
void MouseMotion(int32_t dx, int32_t dy) {
  MotionX += dx;
  MotionY += dy;
}

void MouseButton(uint8_t button, bool down) {
  if (button != SDL_BUTTON_LEFT) return;
  ButtonDown = down ? 0x80 : 0;
  if (down) ButtonPressed = 0x80;
}

// The latches are cleared along with the held state, or a press from before this call would still
// read as down once. A key still held reads as up until another down event comes for it.
void ReleaseAllInput() {
  for (auto& k : KeysDown) k = 0;
  for (auto& k : KeysPressed) k = 0;
  ButtonDown = 0;
  ButtonPressed = 0;
  MotionX = 0;
  MotionY = 0;
  ReleaseGamePadInput();
}

}  // namespace sdl

bool InputCreate(InputObject** input) {
  if (!input) return false;
  *input = new InputObject;
  return true;
}

// The out pointer is cleared before input is checked, so a call that fails for want of an input
// object leaves null there. The new device keeps no link to input and is freed separately with
// InputDeviceRelease.
bool InputCreateKeyboard(InputObject* input, InputDevice** keyboard) {
  if (!keyboard) return false;
  *keyboard = nullptr;
  if (!input) return false;
  *keyboard = new InputDevice;
  return true;
}

bool InputCreateMouse(InputObject* input, InputDevice** mouse) {
  if (!mouse) return false;
  *mouse = nullptr;
  if (!input) return false;
  *mouse = new InputDevice{true, false};
  return true;
}

// The one joystick is every game pad SDL opens, as they come and go.
bool InputFindJoystick(InputObject* input, JoystickInstance* found) {
  if (!input || !found) return false;
  // InputCreateJoystick does not start the pads, so the search is the step that does.
  sdl::StartGamePads();
  *found = JoystickInstance{};
  return true;
}

// The instance is ignored, as InputFindJoystick hands out only a blank one.
bool InputCreateJoystick(InputObject* input, const JoystickInstance&, InputDevice** joystick) {
  if (!joystick) return false;
  *joystick = nullptr;
  if (!input) return false;
  *joystick = new InputDevice{false, false, true};
  return true;
}

void InputRelease(InputObject* input) { delete input; }

// This and the next three calls store nothing; true says only that a device was given. The layout
// of a read follows from the device's kind.
bool InputSetDataFormat(InputDevice* device) { return device != nullptr; }
bool InputSetCooperativeLevel(InputDevice* device) { return device != nullptr; }
bool InputSetBufferSize(InputDevice* device, uint32_t) { return device != nullptr; }
bool InputSetEventNotification(InputDevice* device) { return device != nullptr; }

// The pads' axes are scaled to the layer's range as they are read.
bool InputSetAxisRange(InputDevice* device, int32_t lowest, int32_t highest) {
  // No range is stored, so any other than the layer's own is refused.
  return device && device->Joystick && lowest == PadAxisLowest && highest == PadAxisHighest;
}

// Nothing is fetched here; the pads are read in InputGetDeviceState.
bool InputPoll(InputDevice* device) { return device && device->Joystick; }

bool InputAcquire(InputDevice* device) {
  if (!device) return false;
  // Only the step from unacquired to acquired drops motion. Acquiring again while already acquired
  // keeps what has gathered since the last read.
  if (!device->Acquired && device->Mouse) {
    // Motion from before the acquisition is not ours to report.
    MotionX = 0;
    MotionY = 0;
  }
  device->Acquired = true;
  return true;
}

void InputUnacquire(InputDevice* device) {
  // Events go on being recorded meanwhile, since the event functions look at no device; only reads
  // fail.
  if (device) device->Acquired = false;
}

bool InputGetDeviceState(InputDevice* device, uint32_t bytes, void* state) {
  // The checks here and the size checks below come before any exchange, so a refused read uses up
  // no motion or press.
  if (!device || !device->Acquired || !state) return false;
  if (device->Joystick) {
    // The pad record must match in size exactly, while mouse and keyboard accept a larger buffer
    // and leave the excess unwritten.
    if (bytes != sizeof(JoystickStateRecord)) return false;
    sdl::ReadGamePads(*static_cast<JoystickStateRecord*>(state));
    return true;
  }
  if (device->Mouse) {
    if (bytes < sizeof(MouseStateRecord)) return false;
    auto* m = static_cast<MouseStateRecord*>(state);
    // The exchange takes the sum and zeroes it in one step. With a load and a separate store of 0,
    // a move arriving between them would be lost.
    m->X = MotionX.exchange(0);
    m->Y = MotionY.exchange(0);
    m->Z = 0;
    // Held or pressed since the last read gives 0x80. Only the left button is tracked, so the
    // others read as up.
    m->Buttons[0] = static_cast<uint8_t>(ButtonDown | ButtonPressed.exchange(0));
    m->Buttons[1] = m->Buttons[2] = m->Buttons[3] = 0;
    return true;
  }
  if (bytes < 256) return false;
  auto* keys = static_cast<uint8_t*>(state);
  // Each key is taken by itself, so the 256 bytes are not a snapshot of one instant. A press that
  // lands during the loop shows in this read or stays latched for the next.
  for (size_t i = 0; i < 256; ++i) keys[i] = static_cast<uint8_t>(KeysDown[i] | KeysPressed[i].exchange(0));
  return true;
}

void InputDeviceRelease(InputDevice* device) { delete device; }
