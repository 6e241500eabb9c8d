// The headless input devices: a keyboard and a mouse whose state follows
// the input script, frame by frame. Frame n is the n-th read of the
// keyboard state; the script's events for frames up to n are applied at
// that read, so they are in force from frame n's input step on. Mouse
// motion collects until the next read of the mouse.

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/headless/internal.h"
#include "platform/pad.h"

using namespace headless;

// Scripted events are sorted by frame and folded into one set of file-level state that the devices
// share; a device itself holds just its kind, its owner and whether it is acquired. Only a
// keyboard read moves the script forward, so mouse and joystick reads see what the latest keyboard
// read left behind. A device is created from an input object and must be acquired before a read
// yields data. It dies with its own release, its input object's release or the reset.
struct InputDevice {
  InputObject* Owner = nullptr;
  // With both kind flags false the device is the keyboard.
  bool IsMouse = false;
  bool IsJoystick = false;
  bool Acquired = false;
};

// Devices are held through pointers so that the handles given out stay valid when the list grows.
struct InputObject {
  std::vector<std::unique_ptr<InputDevice>> Devices;
};

namespace {

std::vector<std::unique_ptr<InputObject>> Inputs;
std::vector<HeadlessInputEvent> Script;
// Index of the first event not yet applied; it relies on Script being sorted by frame.
size_t NextEvent = 0;
uint32_t KeyboardReadCount = 0;

// The state the script has built so far.
uint8_t Keys[256] = {};
int32_t PendingX = 0, PendingY = 0;  // motion since the last mouse read
uint8_t Buttons[4] = {};
uint32_t PadDown = 0;  // PadButton bits
int32_t StickX = 0, StickY = 0;

// Stops at the first event later than `frame`. With events at frames 0, 2, 2 and 5, read 1 applies
// the first, read 2 the next two and read 5 the last.
void ApplyEventsUpTo(uint32_t frame) {
  for (; NextEvent < Script.size() && Script[NextEvent].Frame <= frame; ++NextEvent) {
    const HeadlessInputEvent& e = Script[NextEvent];
    switch (e.What) {
      case HeadlessInputEvent::Kind::KeyDown:
        // Codes outside the table are ignored, which keeps the write inside Keys.
        if (e.A >= 0 && e.A < 256) Keys[e.A] = 0x80;
        break;
      case HeadlessInputEvent::Kind::KeyUp:
        if (e.A >= 0 && e.A < 256) Keys[e.A] = 0;
        break;
      case HeadlessInputEvent::Kind::MouseMove:
        // Motion is relative and adds up: moves of 3 and -1 before one mouse read give 2. The
        // stick below is a position, so its latest event replaces the earlier one.
        PendingX += e.A;
        PendingY += e.B;
        break;
      case HeadlessInputEvent::Kind::ButtonDown:
        if (e.A >= 0 && e.A < 4) Buttons[e.A] = 0x80;
        break;
      case HeadlessInputEvent::Kind::ButtonUp:
        if (e.A >= 0 && e.A < 4) Buttons[e.A] = 0;
        break;
      case HeadlessInputEvent::Kind::PadDown:
        if (e.A >= 0 && e.A < PadButtonCount) PadDown |= PadBit(static_cast<PadButton>(e.A));
        break;
      case HeadlessInputEvent::Kind::PadUp:
        if (e.A >= 0 && e.A < PadButtonCount) PadDown &= ~PadBit(static_cast<PadButton>(e.A));
        break;
      case HeadlessInputEvent::Kind::PadStick:
        StickX = e.A;
        StickY = e.B;
        break;
    }
  }
}

bool CreateDevice(InputObject* input, bool mouse, InputDevice** device, bool joystick = false) {
  auto d = std::make_unique<InputDevice>();
  d->Owner = input;
  d->IsMouse = mouse;
  d->IsJoystick = joystick;
  *device = d.get();
  // The move empties `d`, so the raw pointer had to be taken before it; the device itself stays
  // where it is.
  input->Devices.push_back(std::move(d));
  return true;
}

}  // namespace

namespace headless {

void ResetInput() {
  // Frees the devices too, so handles from before the reset must not be used again.
  Inputs.clear();
  Script.clear();
  NextEvent = 0;
  KeyboardReadCount = 0;
  std::memset(Keys, 0, sizeof Keys);
  PendingX = PendingY = 0;
  std::memset(Buttons, 0, sizeof Buttons);
  PadDown = 0;
  StickX = StickY = 0;
}

uint32_t KeyboardReads() { return KeyboardReadCount; }

}  // namespace headless

void HeadlessSetInputScript(std::vector<HeadlessInputEvent> events) {
  // The sort must be stable: a KeyDown and then a KeyUp of one key in the same frame have to end
  // with the key up.
  std::stable_sort(events.begin(), events.end(),
                   [](const HeadlessInputEvent& a, const HeadlessInputEvent& b) { return a.Frame < b.Frame; });
  Script = std::move(events);
  // Only the position restarts. The read count and the built-up state stay, so a key held by the
  // old script remains down until an event lifts it.
  NextEvent = 0;
  // Events of frames already read take effect at the next read.
}

const uint8_t* HeadlessKeyboardState() { return Keys; }

bool InputCreate(InputObject** input) {
  // A null result pointer returns before CallFails, so such a call is not counted and cannot use
  // up a "Name#n" failure.
  if (!input) return false;
  *input = nullptr;
  if (CallFails(Op::InputCreate)) return false;
  Inputs.push_back(std::make_unique<InputObject>());
  *input = Inputs.back().get();
  return true;
}

bool InputCreateKeyboard(InputObject* input, InputDevice** keyboard) {
  if (!keyboard) return false;
  *keyboard = nullptr;
  // CallFails stands first so that a call with a null input is still counted.
  if (CallFails(Op::InputCreateKeyboard) || !input) return false;
  return CreateDevice(input, false, keyboard);
}

bool InputCreateMouse(InputObject* input, InputDevice** mouse) {
  if (!mouse) return false;
  *mouse = nullptr;
  if (CallFails(Op::InputCreateMouse) || !input) return false;
  return CreateDevice(input, true, mouse);
}

bool InputFindJoystick(InputObject* input, JoystickInstance* found) {
  if (!found || CallFails(Op::InputFindJoystick) || !input) return false;
  *found = JoystickInstance{{'h', 'e', 'a', 'd', 'l', 'e', 's', 's', ' ', 'p', 'a', 'd'}};
  return true;
}

bool InputCreateJoystick(InputObject* input, const JoystickInstance&, InputDevice** joystick) {
  if (!joystick) return false;
  *joystick = nullptr;
  if (CallFails(Op::InputCreateJoystick) || !input) return false;
  return CreateDevice(input, false, joystick, true);
}

void InputRelease(InputObject* input) {
  CountCall(Op::InputRelease);
  if (!input) return;
  // Destroys the object's remaining devices with it; an unknown pointer matches nothing.
  std::erase_if(Inputs, [&](const auto& i) { return i.get() == input; });
}

bool InputSetDataFormat(InputDevice* device) { return !CallFails(Op::InputSetDataFormat) && device; }

bool InputSetCooperativeLevel(InputDevice* device) {
  return !CallFails(Op::InputSetCooperativeLevel) && device;
}

bool InputSetBufferSize(InputDevice* device, uint32_t) {
  return !CallFails(Op::InputSetBufferSize) && device;
}

bool InputSetEventNotification(InputDevice* device) {
  return !CallFails(Op::InputSetEventNotification) && device;
}

bool InputSetAxisRange(InputDevice* device, int32_t lowest, int32_t highest) {
  // The script's stick is in the range the runtime asks for.
  return !CallFails(Op::InputSetAxisRange) && device && device->IsJoystick && lowest == PadAxisLowest &&
         highest == PadAxisHighest;
}

// Polling fetches nothing here, and it succeeds without the joystick being acquired.
bool InputPoll(InputDevice* device) { return !CallFails(Op::InputPoll) && device && device->IsJoystick; }

bool InputAcquire(InputDevice* device) {
  if (CallFails(Op::InputAcquire) || !device) return false;
  device->Acquired = true;
  return true;
}

void InputUnacquire(InputDevice* device) {
  CountCall(Op::InputUnacquire);
  if (device) device->Acquired = false;
}

bool InputGetDeviceState(InputDevice* device, uint32_t bytes, void* state) {
  // Evaluated once, ahead of the argument checks, so each read counts exactly once for any device.
  const bool fails = CallFails(Op::InputGetDeviceState);
  if (!device || !state) return false;
  if (device->IsJoystick) {
    if (fails || !device->Acquired || bytes != sizeof(JoystickStateRecord)) return false;
    const JoystickStateRecord record = PadRecord(PadDown, StickX, StickY);
    std::memcpy(state, &record, sizeof record);
    return true;
  }
  if (!device->IsMouse) {
    // Every read of the keyboard is a frame's input step, also a failing one.
    ++KeyboardReadCount;
    // The count is raised first, so the first read is frame 1 and applies the events of frames 0
    // and 1 together.
    ApplyEventsUpTo(KeyboardReadCount);
    // This may run the hook for the previous frame, which then already sees this frame's keys in
    // HeadlessKeyboardState.
    NoteKeyboardRead(KeyboardReadCount);
    // A failing read has still consumed its events; their effect stays in Keys for the next
    // successful read.
    if (fails || !device->Acquired || bytes != sizeof Keys) return false;
    std::memcpy(state, Keys, sizeof Keys);
    return true;
  }
  // Returning before the motion is cleared keeps it for the next successful read.
  if (fails || !device->Acquired || bytes != sizeof(MouseStateRecord)) return false;
  MouseStateRecord record{};
  record.X = PendingX;
  record.Y = PendingY;
  record.Z = 0;
  std::memcpy(record.Buttons, Buttons, sizeof Buttons);
  // Buttons are not cleared, because they are held states that last until a ButtonUp.
  PendingX = PendingY = 0;
  std::memcpy(state, &record, sizeof record);
  return true;
}

void InputDeviceRelease(InputDevice* device) {
  CountCall(Op::InputDeviceRelease);
  if (!device) return;
  // The owner is read before the erase destroys the device. It must still exist, so a device
  // cannot be released after its input object.
  InputObject* input = device->Owner;
  std::erase_if(input->Devices, [&](const auto& d) { return d.get() == device; });
}
