// Keyboard and mouse on SDL. The main thread's event pump keeps the state
// (SDL's own keyboard state may only be read there); a device read on the
// emulation thread takes a copy. A press that comes and goes between two
// reads still reads as down once, so a short tap is not lost.

#include <array>
#include <atomic>

#include "platform/input.h"
#include "platform/sdl/host.h"

// Latches SDL's key, button and motion events in global atomics and hands them out as snapshots.
// KeyEvent, MouseMotion and MouseButton write that state, and InputGetDeviceState copies it while
// clearing the presses and the motion. A device holds no input of its own, only its kind and
// whether it is acquired, so two devices of one kind would take presses from each other. A device
// has to be acquired before it can be read.
struct InputObject {};

struct InputDevice {
  bool Mouse = false;
  bool Acquired = false;
};

namespace {

// Indexed by the codes KeyCodeFor returns, not by scancode. An entry is 0x80 or 0, and entry 0
// stays 0 because KeyEvent drops code 0.
std::array<std::atomic<uint8_t>, 256> KeysDown{};
std::array<std::atomic<uint8_t>, 256> KeysPressed{};  // went down since the last read
// Motion adds up here until a read takes the sum: events of 3 and -1 read as 2.
std::atomic<int32_t> MotionX{0}, MotionY{0};
std::atomic<uint8_t> ButtonDown{0}, ButtonPressed{0};

}  // namespace

namespace sdl {

uint8_t KeyCodeFor(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_ESCAPE: return KeyEscape;
    case SDL_SCANCODE_F1: return KeyF1;
    case SDL_SCANCODE_F2: return KeyF2;
    case SDL_SCANCODE_F8: return KeyF8;
    case SDL_SCANCODE_F9: return KeyF9;
    case SDL_SCANCODE_F12: return KeyF12;
    case SDL_SCANCODE_KP_7: return KeyNumpad7;
    case SDL_SCANCODE_KP_8: return KeyNumpad8;
    case SDL_SCANCODE_KP_9: return KeyNumpad9;
    case SDL_SCANCODE_KP_MINUS: return KeySubtract;
    case SDL_SCANCODE_KP_4: return KeyNumpad4;
    case SDL_SCANCODE_KP_5: return KeyNumpad5;
    case SDL_SCANCODE_KP_6: return KeyNumpad6;
    case SDL_SCANCODE_KP_PLUS: return KeyAdd;
    case SDL_SCANCODE_KP_1: return KeyNumpad1;
    case SDL_SCANCODE_KP_2: return KeyNumpad2;
    case SDL_SCANCODE_KP_3: return KeyNumpad3;
    case SDL_SCANCODE_KP_0: return KeyNumpad0;
    case SDL_SCANCODE_KP_PERIOD: return KeyDecimal;
    case SDL_SCANCODE_KP_ENTER: return KeyNumpadEnter;
    default: return 0;
  }
}

void KeyEvent(SDL_Scancode scancode, bool down) {
  const uint8_t code = KeyCodeFor(scancode);
  if (code == 0) return;
  KeysDown[code] = down ? 0x80 : 0;
  // A release leaves this latch alone. A tap between two reads gives 0 | 0x80 = 0x80 at the first
  // read and 0 at the next.
  if (down) KeysPressed[code] = 0x80;
}

void MouseMotion(int32_t dx, int32_t dy) {
  MotionX += dx;
  MotionY += dy;
}

void MouseButton(uint8_t button, bool down) {
  if (button != SDL_BUTTON_LEFT) return;
  ButtonDown = down ? 0x80 : 0;
  if (down) ButtonPressed = 0x80;
}

void ReleaseAllInput() {
  for (auto& k : KeysDown) k = 0;
  // The latches go too, so a tap not yet read when the focus leaves is dropped.
  for (auto& k : KeysPressed) k = 0;
  ButtonDown = 0;
  ButtonPressed = 0;
  MotionX = 0;
  MotionY = 0;
}

}  // namespace sdl

bool InputCreate(InputObject** input) {
  if (!input) return false;
  *input = new InputObject;
  return true;
}

bool InputCreateKeyboard(InputObject* input, InputDevice** keyboard) {
  if (!keyboard) return false;
  *keyboard = nullptr;
  // The result is already null here, so a caller that ignores the failure holds no stray pointer.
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

void InputRelease(InputObject* input) { delete input; }

// These four only check for a device; the record layout is fixed in InputGetDeviceState.
bool InputSetDataFormat(InputDevice* device) { return device != nullptr; }
bool InputSetCooperativeLevel(InputDevice* device) { return device != nullptr; }
bool InputSetBufferSize(InputDevice* device, uint32_t) { return device != nullptr; }
bool InputSetEventNotification(InputDevice* device) { return device != nullptr; }

bool InputAcquire(InputDevice* device) {
  if (!device) return false;
  // Acquiring a mouse that is already acquired keeps the motion gathered so far.
  if (!device->Acquired && device->Mouse) {
    // Motion from before the acquisition is not ours to report.
    MotionX = 0;
    MotionY = 0;
  }
  device->Acquired = true;
  return true;
}

void InputUnacquire(InputDevice* device) {
  if (device) device->Acquired = false;
}

bool InputGetDeviceState(InputDevice* device, uint32_t bytes, void* state) {
  // Each refusal comes before the exchanges, so a failed read loses no press or motion.
  if (!device || !device->Acquired || !state) return false;
  if (device->Mouse) {
    if (bytes < sizeof(MouseStateRecord)) return false;
    auto* m = static_cast<MouseStateRecord*>(state);
    // Reading and zeroing are one atomic step: motion the pump adds meanwhile counts in this read
    // or the next, never in both.
    m->X = MotionX.exchange(0);
    m->Y = MotionY.exchange(0);
    m->Z = 0;
    m->Buttons[0] = static_cast<uint8_t>(ButtonDown | ButtonPressed.exchange(0));
    m->Buttons[1] = m->Buttons[2] = m->Buttons[3] = 0;
    return true;
  }
  if (bytes < 256) return false;
  auto* keys = static_cast<uint8_t*>(state);
  for (size_t i = 0; i < 256; ++i) keys[i] = static_cast<uint8_t>(KeysDown[i] | KeysPressed[i].exchange(0));
  return true;
}

void InputDeviceRelease(InputDevice* device) { delete device; }
