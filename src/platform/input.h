#pragma once
// Our input layer: the system keyboard as 256 key bytes indexed by the key
// codes below (a key is down while bit 7 of its byte is set), and the system
// mouse as relative motion since the previous read plus four button bytes.
// One to one with the input interface the program was designed on:
//
//   InputCreate                  DirectInputCreateEx
//   InputCreateKeyboard / Mouse  IDirectInput7::CreateDeviceEx (system keyboard / mouse)
//   InputSetDataFormat           IDirectInputDevice7::SetDataFormat (keyboard / relative mouse)
//   InputSetCooperativeLevel     IDirectInputDevice7::SetCooperativeLevel (non-exclusive, foreground)
//   InputSetBufferSize           IDirectInputDevice7::SetProperty (buffer size)
//   InputSetEventNotification    IDirectInputDevice7::SetEventNotification (none)
//   InputAcquire / Unacquire     IDirectInputDevice7::Acquire / Unacquire
//   InputGetDeviceState          IDirectInputDevice7::GetDeviceState
//   ...Release                   the object's Release

#include <cstdint>

// Key codes: the keyboard scan-code numbering that the key table uses.
inline constexpr uint8_t KeyEscape = 0x01;
inline constexpr uint8_t KeyF1 = 0x3B;
inline constexpr uint8_t KeyF2 = 0x3C;
inline constexpr uint8_t KeyF8 = 0x42;
inline constexpr uint8_t KeyF9 = 0x43;
inline constexpr uint8_t KeyF12 = 0x58;
inline constexpr uint8_t KeyNumpad7 = 0x47;
inline constexpr uint8_t KeyNumpad8 = 0x48;
inline constexpr uint8_t KeyNumpad9 = 0x49;
inline constexpr uint8_t KeySubtract = 0x4A;
inline constexpr uint8_t KeyNumpad4 = 0x4B;
inline constexpr uint8_t KeyNumpad5 = 0x4C;
inline constexpr uint8_t KeyNumpad6 = 0x4D;
inline constexpr uint8_t KeyAdd = 0x4E;
inline constexpr uint8_t KeyNumpad1 = 0x4F;
inline constexpr uint8_t KeyNumpad2 = 0x50;
inline constexpr uint8_t KeyNumpad3 = 0x51;
inline constexpr uint8_t KeyNumpad0 = 0x52;
inline constexpr uint8_t KeyDecimal = 0x53;
inline constexpr uint8_t KeyNumpadEnter = 0x9C;

struct MouseStateRecord {
  int32_t X, Y, Z;     // motion since the previous read
  uint8_t Buttons[4];  // bit 7 set while down
};

struct InputObject;
struct InputDevice;

bool InputCreate(InputObject** input);
bool InputCreateKeyboard(InputObject* input, InputDevice** keyboard);
bool InputCreateMouse(InputObject* input, InputDevice** mouse);
void InputRelease(InputObject* input);

bool InputSetDataFormat(InputDevice* device);
bool InputSetCooperativeLevel(InputDevice* device);
bool InputSetBufferSize(InputDevice* device, uint32_t entries);
bool InputSetEventNotification(InputDevice* device);
bool InputAcquire(InputDevice* device);
void InputUnacquire(InputDevice* device);
// The keyboard fills 256 bytes; the mouse fills a MouseStateRecord.
bool InputGetDeviceState(InputDevice* device, uint32_t bytes, void* state);
void InputDeviceRelease(InputDevice* device);
