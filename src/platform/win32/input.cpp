// Keyboard and mouse on DirectInput 7: the system keyboard and mouse,
// non-exclusive and in the foreground only, read as immediate state. Each
// operation is the one call it stands for; the layer's objects only wrap
// the interface pointers.

// The version-7 interfaces and DirectInputCreateEx, which the headers keep
// from version 8 builds.
#define DIRECTINPUT_VERSION 0x0700
#include <windows.h>
#include <dinput.h>

#include <cstddef>
#include <cstring>
#include <new>

#include "platform/input.h"
#include "platform/win32/host.h"
#include "platform/win32/input_device.h"

// The layer's key codes are DirectInput's, and its mouse record is
// DirectInput's mouse state, so both pass through unchanged.
static_assert(KeyEscape == DIK_ESCAPE);
static_assert(KeyF1 == DIK_F1);
static_assert(KeyF2 == DIK_F2);
static_assert(KeyF8 == DIK_F8);
static_assert(KeyF9 == DIK_F9);
static_assert(KeyF12 == DIK_F12);
static_assert(KeyNumpad7 == DIK_NUMPAD7);
static_assert(KeyNumpad8 == DIK_NUMPAD8);
static_assert(KeyNumpad9 == DIK_NUMPAD9);
static_assert(KeySubtract == DIK_SUBTRACT);
static_assert(KeyNumpad4 == DIK_NUMPAD4);
static_assert(KeyNumpad5 == DIK_NUMPAD5);
static_assert(KeyNumpad6 == DIK_NUMPAD6);
static_assert(KeyAdd == DIK_ADD);
static_assert(KeyNumpad1 == DIK_NUMPAD1);
static_assert(KeyNumpad2 == DIK_NUMPAD2);
static_assert(KeyNumpad3 == DIK_NUMPAD3);
static_assert(KeyNumpad0 == DIK_NUMPAD0);
static_assert(KeyDecimal == DIK_DECIMAL);
static_assert(KeyNumpadEnter == DIK_NUMPADENTER);

static_assert(sizeof(JoystickStateRecord) == sizeof(DIJOYSTATE));
static_assert(offsetof(JoystickStateRecord, Z) == offsetof(DIJOYSTATE, lZ));
static_assert(offsetof(JoystickStateRecord, Rz) == offsetof(DIJOYSTATE, lRz));
static_assert(offsetof(JoystickStateRecord, Sliders) == offsetof(DIJOYSTATE, rglSlider));
static_assert(offsetof(JoystickStateRecord, Pov) == offsetof(DIJOYSTATE, rgdwPOV));
static_assert(offsetof(JoystickStateRecord, Buttons) == offsetof(DIJOYSTATE, rgbButtons));
static_assert(sizeof(JoystickInstance::Guid) == sizeof(GUID));

static_assert(sizeof(MouseStateRecord) == sizeof(DIMOUSESTATE));
static_assert(offsetof(MouseStateRecord, X) == offsetof(DIMOUSESTATE, lX));
static_assert(offsetof(MouseStateRecord, Y) == offsetof(DIMOUSESTATE, lY));
static_assert(offsetof(MouseStateRecord, Z) == offsetof(DIMOUSESTATE, lZ));
static_assert(offsetof(MouseStateRecord, Buttons) == offsetof(DIMOUSESTATE, rgbButtons));
static_assert(sizeof(MouseStateRecord::Buttons) == sizeof(DIMOUSESTATE::rgbButtons));

struct InputObject {
  IDirectInput7A* Input = nullptr;
};

struct InputDevice {
  IDirectInputDevice7A* Device = nullptr;
  bool Mouse = false;
  bool Joystick = false;
};

namespace {

// Non-exclusive, foreground: other programs keep the devices, and ours
// reads nothing while its window is not the active one.
constexpr DWORD CooperativeFlags = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;
static_assert(CooperativeFlags == 6);

bool CreateDevice(InputObject* input, REFGUID which, Win32DeviceKind kind, InputDevice** device) {
  if (!device) return false;
  *device = nullptr;
  if (!input) return false;
  void* made = nullptr;
  if (FAILED(input->Input->CreateDeviceEx(which, IID_IDirectInputDevice7A, &made, nullptr)) || !made)
    return false;
  *device = Win32InputDeviceOver(static_cast<IDirectInputDevice7A*>(made), kind);
  return *device != nullptr;
}

}  // namespace

InputDevice* Win32InputDeviceOver(IDirectInputDevice7A* device, Win32DeviceKind kind) {
  auto* d = new (std::nothrow) InputDevice;
  if (!d) {
    device->Release();
    return nullptr;
  }
  d->Device = device;
  d->Mouse = kind == Win32DeviceKind::Mouse;
  d->Joystick = kind == Win32DeviceKind::Joystick;
  return d;
}

bool InputCreate(InputObject** input) {
  if (!input) return false;
  *input = nullptr;
  // DirectInput refuses a null instance; the program's own module is the
  // one meant where the entry has not set it yet.
  HINSTANCE instance = win32::Instance ? win32::Instance : GetModuleHandleA(nullptr);
  void* made = nullptr;
  if (FAILED(DirectInputCreateEx(instance, 0x0700, IID_IDirectInput7A, &made, nullptr)) || !made)
    return false;
  auto* i = new (std::nothrow) InputObject;
  if (!i) {
    static_cast<IDirectInput7A*>(made)->Release();
    return false;
  }
  i->Input = static_cast<IDirectInput7A*>(made);
  *input = i;
  return true;
}

bool InputCreateKeyboard(InputObject* input, InputDevice** keyboard) {
  return CreateDevice(input, GUID_SysKeyboard, Win32DeviceKind::Keyboard, keyboard);
}

bool InputCreateMouse(InputObject* input, InputDevice** mouse) {
  return CreateDevice(input, GUID_SysMouse, Win32DeviceKind::Mouse, mouse);
}

namespace {

BOOL CALLBACK TakeFirstJoystick(LPCDIDEVICEINSTANCEA device, LPVOID found) {
  *static_cast<GUID*>(found) = device->guidInstance;
  return DIENUM_STOP;
}

}  // namespace

bool InputFindJoystick(InputObject* input, JoystickInstance* found) {
  if (!input || !found) return false;
  GUID first = GUID_NULL;
  if (FAILED(input->Input->EnumDevices(DIDEVTYPE_JOYSTICK, TakeFirstJoystick, &first, DIEDFL_ATTACHEDONLY)) ||
      first == GUID_NULL)
    return false;
  std::memcpy(found->Guid, &first, sizeof first);
  return true;
}

bool InputCreateJoystick(InputObject* input, const JoystickInstance& instance, InputDevice** joystick) {
  GUID which;
  std::memcpy(&which, instance.Guid, sizeof which);
  return CreateDevice(input, which, Win32DeviceKind::Joystick, joystick);
}

void InputRelease(InputObject* input) {
  if (!input) return;
  input->Input->Release();
  delete input;
}

bool InputSetDataFormat(InputDevice* device) {
  if (!device) return false;
  // The mouse format reports relative motion.
  const DIDATAFORMAT* format = device->Joystick ? &c_dfDIJoystick : device->Mouse ? &c_dfDIMouse : &c_dfDIKeyboard;
  return SUCCEEDED(device->Device->SetDataFormat(format));
}

bool InputSetCooperativeLevel(InputDevice* device) {
  return device && SUCCEEDED(device->Device->SetCooperativeLevel(win32::MainWindow, CooperativeFlags));
}

bool InputSetBufferSize(InputDevice* device, uint32_t entries) {
  if (!device) return false;
  DIPROPDWORD property{};
  property.diph.dwSize = sizeof property;
  property.diph.dwHeaderSize = sizeof property.diph;
  property.diph.dwObj = 0;
  property.diph.dwHow = DIPH_DEVICE;  // the whole device
  property.dwData = entries;
  return SUCCEEDED(device->Device->SetProperty(DIPROP_BUFFERSIZE, &property.diph));
}

bool InputSetAxisRange(InputDevice* device, int32_t lowest, int32_t highest) {
  if (!device) return false;
  DIPROPRANGE property{};
  property.diph.dwSize = sizeof property;
  property.diph.dwHeaderSize = sizeof property.diph;
  property.diph.dwObj = 0;
  property.diph.dwHow = DIPH_DEVICE;  // every axis
  property.lMin = lowest;
  property.lMax = highest;
  return SUCCEEDED(device->Device->SetProperty(DIPROP_RANGE, &property.diph));
}

bool InputPoll(InputDevice* device) {
  // DI_NOEFFECT (a device that reports by itself) is a success too.
  return device && SUCCEEDED(device->Device->Poll());
}

bool InputSetEventNotification(InputDevice* device) {
  return device && SUCCEEDED(device->Device->SetEventNotification(nullptr));
}

bool InputAcquire(InputDevice* device) {
  // S_FALSE (already acquired) is a success too.
  return device && SUCCEEDED(device->Device->Acquire());
}

void InputUnacquire(InputDevice* device) {
  if (device) device->Device->Unacquire();
}

bool InputGetDeviceState(InputDevice* device, uint32_t bytes, void* state) {
  if (!device || !state) return false;
  // Fails while the device is not acquired (our window in the background);
  // the caller then counts every key and button as released.
  return SUCCEEDED(device->Device->GetDeviceState(bytes, state));
}

void InputDeviceRelease(InputDevice* device) {
  if (!device) return;
  device->Device->Release();
  delete device;
}
