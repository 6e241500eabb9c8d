#pragma once
// Our input layer: the system keyboard as 256 key bytes indexed by the key
// codes below (a key is down while bit 7 of its byte is set), and the system
// mouse as relative motion since the previous read plus four button bytes.
// One to one with the input interface the program was designed on:
//
//   InputCreate                  DirectInputCreateEx
//   InputCreateKeyboard / Mouse  IDirectInput7::CreateDeviceEx (system keyboard / mouse)
//   InputFindJoystick            IDirectInput7::EnumDevices (joysticks, attached only): the first
//   InputCreateJoystick          IDirectInput7::CreateDeviceEx (that joystick's instance)
//   InputSetAxisRange            IDirectInputDevice7::SetProperty (range of every axis)
//   InputPoll                    IDirectInputDevice7::Poll
//   InputSetDataFormat           IDirectInputDevice7::SetDataFormat (keyboard / relative mouse /
//                                joystick)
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
// The rest of the keyboard, for the player's own controls.
inline constexpr uint8_t Key1 = 0x02;
inline constexpr uint8_t Key2 = 0x03;
inline constexpr uint8_t Key3 = 0x04;
inline constexpr uint8_t Key4 = 0x05;
inline constexpr uint8_t Key5 = 0x06;
inline constexpr uint8_t Key6 = 0x07;
inline constexpr uint8_t Key7 = 0x08;
inline constexpr uint8_t Key8 = 0x09;
inline constexpr uint8_t Key9 = 0x0A;
inline constexpr uint8_t Key0 = 0x0B;
inline constexpr uint8_t KeyMinus = 0x0C;
inline constexpr uint8_t KeyEquals = 0x0D;
inline constexpr uint8_t KeyBack = 0x0E;
inline constexpr uint8_t KeyTab = 0x0F;
inline constexpr uint8_t KeyQ = 0x10;
inline constexpr uint8_t KeyW = 0x11;
inline constexpr uint8_t KeyE = 0x12;
inline constexpr uint8_t KeyR = 0x13;
inline constexpr uint8_t KeyT = 0x14;
inline constexpr uint8_t KeyY = 0x15;
inline constexpr uint8_t KeyU = 0x16;
inline constexpr uint8_t KeyI = 0x17;
inline constexpr uint8_t KeyO = 0x18;
inline constexpr uint8_t KeyP = 0x19;
inline constexpr uint8_t KeyLBracket = 0x1A;
inline constexpr uint8_t KeyRBracket = 0x1B;
inline constexpr uint8_t KeyReturn = 0x1C;
inline constexpr uint8_t KeyLControl = 0x1D;
inline constexpr uint8_t KeyA = 0x1E;
inline constexpr uint8_t KeyS = 0x1F;
inline constexpr uint8_t KeyD = 0x20;
inline constexpr uint8_t KeyF = 0x21;
inline constexpr uint8_t KeyG = 0x22;
inline constexpr uint8_t KeyH = 0x23;
inline constexpr uint8_t KeyJ = 0x24;
inline constexpr uint8_t KeyK = 0x25;
inline constexpr uint8_t KeyL = 0x26;
inline constexpr uint8_t KeySemicolon = 0x27;
inline constexpr uint8_t KeyApostrophe = 0x28;
inline constexpr uint8_t KeyGrave = 0x29;
inline constexpr uint8_t KeyLShift = 0x2A;
inline constexpr uint8_t KeyBackslash = 0x2B;
inline constexpr uint8_t KeyZ = 0x2C;
inline constexpr uint8_t KeyX = 0x2D;
inline constexpr uint8_t KeyC = 0x2E;
inline constexpr uint8_t KeyV = 0x2F;
inline constexpr uint8_t KeyB = 0x30;
inline constexpr uint8_t KeyN = 0x31;
inline constexpr uint8_t KeyM = 0x32;
inline constexpr uint8_t KeyComma = 0x33;
inline constexpr uint8_t KeyPeriod = 0x34;
inline constexpr uint8_t KeySlash = 0x35;
inline constexpr uint8_t KeyRShift = 0x36;
inline constexpr uint8_t KeyMultiply = 0x37;
inline constexpr uint8_t KeyLMenu = 0x38;
inline constexpr uint8_t KeySpace = 0x39;
inline constexpr uint8_t KeyCapital = 0x3A;
inline constexpr uint8_t KeyF3 = 0x3D;
inline constexpr uint8_t KeyF4 = 0x3E;
inline constexpr uint8_t KeyF5 = 0x3F;
inline constexpr uint8_t KeyF6 = 0x40;
inline constexpr uint8_t KeyF7 = 0x41;
inline constexpr uint8_t KeyF10 = 0x44;
inline constexpr uint8_t KeyNumlock = 0x45;
inline constexpr uint8_t KeyScroll = 0x46;
inline constexpr uint8_t KeyF11 = 0x57;
inline constexpr uint8_t KeyRControl = 0x9D;
inline constexpr uint8_t KeyDivide = 0xB5;
inline constexpr uint8_t KeySysRq = 0xB7;
inline constexpr uint8_t KeyRMenu = 0xB8;
inline constexpr uint8_t KeyPause = 0xC5;
inline constexpr uint8_t KeyHome = 0xC7;
inline constexpr uint8_t KeyUpArrow = 0xC8;
inline constexpr uint8_t KeyPrior = 0xC9;
inline constexpr uint8_t KeyLeftArrow = 0xCB;
inline constexpr uint8_t KeyRightArrow = 0xCD;
inline constexpr uint8_t KeyEnd = 0xCF;
inline constexpr uint8_t KeyDownArrow = 0xD0;
inline constexpr uint8_t KeyNext = 0xD1;
inline constexpr uint8_t KeyInsert = 0xD2;
inline constexpr uint8_t KeyDelete = 0xD3;

struct MouseStateRecord {
  int32_t X, Y, Z;     // motion since the previous read
  uint8_t Buttons[4];  // bit 7 set while down
};

// A joystick's state, field for field DirectInput's joystick state. Axes
// in the range the runtime sets; Pov in hundredths of a degree clockwise
// from up, 0xFFFFFFFF when centred; a button is down while bit 7 is set.
// How a game pad's controls fill it is in platform/pad.h.
struct JoystickStateRecord {
  int32_t X, Y, Z;     // left stick; Z: the triggers, left positive, right negative
  int32_t Rx, Ry, Rz;  // right stick
  int32_t Sliders[2];
  uint32_t Pov[4];
  uint8_t Buttons[32];
};

// Which joystick InputFindJoystick found: DirectInput's instance GUID.
struct JoystickInstance {
  uint8_t Guid[16];
};

struct InputObject;
struct InputDevice;

bool InputCreate(InputObject** input);
bool InputCreateKeyboard(InputObject* input, InputDevice** keyboard);
bool InputCreateMouse(InputObject* input, InputDevice** mouse);
// False when no joystick is attached (not a failure: the game pad is optional).
bool InputFindJoystick(InputObject* input, JoystickInstance* found);
bool InputCreateJoystick(InputObject* input, const JoystickInstance& instance, InputDevice** joystick);
void InputRelease(InputObject* input);

bool InputSetDataFormat(InputDevice* device);
bool InputSetCooperativeLevel(InputDevice* device);
bool InputSetBufferSize(InputDevice* device, uint32_t entries);
bool InputSetEventNotification(InputDevice* device);
bool InputSetAxisRange(InputDevice* device, int32_t lowest, int32_t highest);
bool InputAcquire(InputDevice* device);
// A joystick that is not read by interrupts is asked for its state; false
// once it is gone (unplugged).
bool InputPoll(InputDevice* device);
void InputUnacquire(InputDevice* device);
// The keyboard fills 256 bytes; the mouse a MouseStateRecord; a joystick
// a JoystickStateRecord.
bool InputGetDeviceState(InputDevice* device, uint32_t bytes, void* state);
void InputDeviceRelease(InputDevice* device);
