// The game pad's path through DirectInput 7, on a device of the test's own
// standing for the joystick CreateDeviceEx gives: the calls the runtime's
// set-up and each frame's read make on it, in order and with DirectInput's
// own values (the joystick format, non-exclusive foreground, every axis
// ranged -1000..1000, Poll before the state), and a pad's DIJOYSTATE read
// as the pad buttons of its layout.

#define DIRECTINPUT_VERSION 0x0700
#include <windows.h>
#include <dinput.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hidden_window.h"
#include "platform/input.h"
#include "platform/pad.h"
#include "platform/win32/input_device.h"

namespace {

// A joystick that records what is asked of it and reports `State`.
class FakeJoystick : public IDirectInputDevice7A {
 public:
  // Holds the recorded calls in order; the test compares the whole list at its end, so an extra,
  // missing or swapped entry fails it. Methods that only answer E_NOTIMPL, AddRef and refused
  // SetProperty calls leave no entry.
  std::vector<std::string> Calls;
  DIJOYSTATE State{};
  // Switching this to false plays the loss of the foreground: Acquire, Poll and GetDeviceState
  // then fail, while the set-up calls, Unacquire and Release still work.
  bool Acquirable = true;
  // Only the pointer is kept, so the test can ask for the very object c_dfDIJoystick and not just
  // an equal layout.
  const DIDATAFORMAT* Format = nullptr;
  DWORD CooperativeFlags = 0;
  LONG RangeLow = 0, RangeHigh = 0;
  DWORD RangeHow = 0;
  // Starts at 1, as a newly created COM object does: that one reference is the one
  // InputDeviceRelease has to give back.
  ULONG References = 1;

  STDMETHOD_(HRESULT, QueryInterface)(REFIID, void**) override { return E_NOINTERFACE; }
  STDMETHOD_(ULONG, AddRef)() override { return ++References; }
  // Only counts and never deletes: the fake is a local of the test, which still reads Calls and
  // References after the release.
  STDMETHOD_(ULONG, Release)() override {
    Calls.push_back("Release");
    return --References;
  }
  STDMETHOD(GetCapabilities)(LPDIDEVCAPS) override { return E_NOTIMPL; }
  STDMETHOD(EnumObjects)(LPDIENUMDEVICEOBJECTSCALLBACKA, LPVOID, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(GetProperty)(REFGUID, LPDIPROPHEADER) override { return E_NOTIMPL; }
  STDMETHOD(SetProperty)(REFGUID which, LPCDIPROPHEADER header) override {
    // DirectInput's properties are small numbers in a GUID's place, not GUIDs.
    if (&which != &DIPROP_RANGE) return E_INVALIDARG;
    // A DIPROPRANGE begins with its DIPROPHEADER, so the header's address is also the range's. The
    // limits are read only after both sizes have matched.
    const auto* range = reinterpret_cast<const DIPROPRANGE*>(header);
    if (header->dwSize != sizeof(DIPROPRANGE) || header->dwHeaderSize != sizeof(DIPROPHEADER)) return E_INVALIDARG;
    Calls.push_back("SetProperty(range)");
    RangeLow = range->lMin;
    RangeHigh = range->lMax;
    RangeHow = header->dwHow;
    return DI_OK;
  }
  STDMETHOD(Acquire)() override {
    Calls.push_back("Acquire");
    return Acquirable ? DI_OK : DIERR_OTHERAPPHASPRIO;
  }
  STDMETHOD(Unacquire)() override {
    Calls.push_back("Unacquire");
    return DI_OK;
  }
  STDMETHOD(GetDeviceState)(DWORD bytes, LPVOID data) override {
    Calls.push_back("GetDeviceState");
    // The call is recorded before this check, so a failed read still shows in Calls; the caller's
    // data is left untouched.
    if (!Acquirable) return DIERR_NOTACQUIRED;
    if (bytes != sizeof State) return DIERR_INVALIDPARAM;
    std::memcpy(data, &State, sizeof State);
    return DI_OK;
  }
  STDMETHOD(GetDeviceData)(DWORD, LPDIDEVICEOBJECTDATA, LPDWORD, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(SetDataFormat)(LPCDIDATAFORMAT format) override {
    Calls.push_back("SetDataFormat");
    Format = format;
    return DI_OK;
  }
  STDMETHOD(SetEventNotification)(HANDLE) override { return E_NOTIMPL; }
  STDMETHOD(SetCooperativeLevel)(HWND, DWORD flags) override {
    Calls.push_back("SetCooperativeLevel");
    CooperativeFlags = flags;
    return DI_OK;
  }
  STDMETHOD(GetObjectInfo)(LPDIDEVICEOBJECTINSTANCEA, DWORD, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(GetDeviceInfo)(LPDIDEVICEINSTANCEA) override { return E_NOTIMPL; }
  STDMETHOD(RunControlPanel)(HWND, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(Initialize)(HINSTANCE, DWORD, REFGUID) override { return E_NOTIMPL; }
  STDMETHOD(CreateEffect)(REFGUID, LPCDIEFFECT, LPDIRECTINPUTEFFECT*, LPUNKNOWN) override { return E_NOTIMPL; }
  STDMETHOD(EnumEffects)(LPDIENUMEFFECTSCALLBACKA, LPVOID, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(GetEffectInfo)(LPDIEFFECTINFOA, REFGUID) override { return E_NOTIMPL; }
  STDMETHOD(GetForceFeedbackState)(LPDWORD) override { return E_NOTIMPL; }
  STDMETHOD(SendForceFeedbackCommand)(DWORD) override { return E_NOTIMPL; }
  STDMETHOD(EnumCreatedEffectObjects)(LPDIENUMCREATEDEFFECTOBJECTSCALLBACK, LPVOID, DWORD) override {
    return E_NOTIMPL;
  }
  STDMETHOD(Escape)(LPDIEFFESCAPE) override { return E_NOTIMPL; }
  STDMETHOD(Poll)() override {
    Calls.push_back("Poll");
    // DI_NOEFFECT is a success code other than DI_OK, so a layer that compared the result with
    // DI_OK would take a good poll for a failure.
    return Acquirable ? DI_NOEFFECT : DIERR_NOTACQUIRED;
  }
  STDMETHOD(SendDeviceData)(DWORD, LPCDIDEVICEOBJECTDATA, LPDWORD, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(EnumEffectsInFile)(LPCSTR, LPDIENUMEFFECTSINFILECALLBACK, LPVOID, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(WriteEffectToFile)(LPCSTR, DWORD, LPDIFILEEFFECT, DWORD) override { return E_NOTIMPL; }
};

TEST(Win32Joystick, SetUpAndEachReadMakeDirectInputsOwnCalls) {
  HiddenMainWindow window;
  FakeJoystick fake;
  InputDevice* pad = Win32InputDeviceOver(&fake, Win32DeviceKind::Joystick);
  ASSERT_NE(pad, nullptr);
  // The runtime's set-up, then one frame's read.
  ASSERT_TRUE(InputSetDataFormat(pad));
  ASSERT_TRUE(InputSetCooperativeLevel(pad));
  ASSERT_TRUE(InputSetAxisRange(pad, PadAxisLowest, PadAxisHighest));
  ASSERT_TRUE(InputAcquire(pad));
  EXPECT_TRUE(InputPoll(pad)) << "DI_NOEFFECT is no failure";
  fake.State = DIJOYSTATE{};
  fake.State.lX = 1000;
  fake.State.lY = -1000;
  // With the axis ranged -1000..1000, 800 lies well into the positive half, which must come out as
  // PadLeftTrigger.
  fake.State.lZ = 800;  // the left trigger pulled
  // The hat counts hundredths of a degree clockwise from up: 27000 is 270 degrees, thus PadDpLeft.
  // The zeroed state alone would mean up, since a centred hat reports -1.
  fake.State.rgdwPOV[0] = 27000;
  fake.State.rgbButtons[0] = 0x80;  // A
  fake.State.rgbButtons[5] = 0x80;  // right shoulder
  fake.State.rgbButtons[6] = 0x80;  // Back
  JoystickStateRecord state{};
  ASSERT_TRUE(InputGetDeviceState(pad, sizeof state, &state));

  EXPECT_EQ(fake.Format, &c_dfDIJoystick);
  EXPECT_EQ(fake.CooperativeFlags, static_cast<DWORD>(DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
  EXPECT_EQ(fake.RangeLow, -1000);
  EXPECT_EQ(fake.RangeHigh, 1000);
  EXPECT_EQ(fake.RangeHow, static_cast<DWORD>(DIPH_DEVICE));
  EXPECT_EQ(state.X, 1000);
  EXPECT_EQ(state.Y, -1000);
  // The mask is compared whole: the stick pushed fully to a corner (1000, -1000) must add no
  // button of its own.
  EXPECT_EQ(PadButtonsDown(state), PadBit(PadA) | PadBit(PadRightShoulder) | PadBit(PadBack) | PadBit(PadDpLeft) |
                                       PadBit(PadLeftTrigger));

  // In the background: acquiring and reading fail, and say so.
  fake.Acquirable = false;
  EXPECT_FALSE(InputAcquire(pad));
  EXPECT_FALSE(InputPoll(pad));
  EXPECT_FALSE(InputGetDeviceState(pad, sizeof state, &state));

  InputUnacquire(pad);
  InputDeviceRelease(pad);
  // Four set-up calls, the good poll and read, the three that failed in the background, then the
  // teardown. A retry or a re-acquire inside the layer would add an entry here.
  const std::vector<std::string> want = {
      "SetDataFormat", "SetCooperativeLevel", "SetProperty(range)", "Acquire", "Poll", "GetDeviceState",
      "Acquire",       "Poll",                "GetDeviceState",     "Unacquire", "Release"};
  EXPECT_EQ(fake.Calls, want);
  // One Release takes the count from 1 to 0. AddRef is not in Calls, so a reference taken and kept
  // would show only here, as a count above 0.
  EXPECT_EQ(fake.References, 0u);
}

}  // namespace
