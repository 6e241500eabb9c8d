#pragma once
// The layer's device over a DirectInput device: what the backend makes of
// each device CreateDeviceEx gives it, open to tests that hand it a device
// of their own (the layer's calls on it are then theirs to see). The
// device's reference is the layer's from here; InputDeviceRelease releases it.

struct IDirectInputDevice7A;
struct InputDevice;

enum class Win32DeviceKind { Keyboard, Mouse, Joystick };

InputDevice* Win32InputDeviceOver(IDirectInputDevice7A* device, Win32DeviceKind kind);
