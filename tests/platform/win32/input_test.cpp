// DirectInput 7 through the input layer, as the runtime sets it up: the
// system keyboard and mouse, non-exclusive in the foreground, read as
// immediate state. The key codes and the mouse record are checked against
// DirectInput's own at compile time (input.cpp).

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "hidden_window.h"
#include "platform/input.h"

namespace {

class Win32Input : public ::testing::Test {
 protected:
  void SetUpDevices() {
    ASSERT_TRUE(InputCreate(&input_));
    ASSERT_TRUE(InputCreateKeyboard(input_, &keyboard_));
    ASSERT_TRUE(InputCreateMouse(input_, &mouse_));
    for (InputDevice* d : {keyboard_, mouse_}) {
      ASSERT_TRUE(InputSetDataFormat(d));
      ASSERT_TRUE(InputSetCooperativeLevel(d));
      ASSERT_TRUE(InputSetBufferSize(d, 16));
      ASSERT_TRUE(InputSetEventNotification(d));
    }
  }

  void TearDown() override {
    for (InputDevice* d : {mouse_, keyboard_}) {
      if (!d) continue;
      InputUnacquire(d);
      InputDeviceRelease(d);
    }
    InputRelease(input_);
  }

  HiddenMainWindow window_;
  InputObject* input_ = nullptr;
  InputDevice* keyboard_ = nullptr;
  InputDevice* mouse_ = nullptr;
};

TEST_F(Win32Input, BothDevicesSetUpAsTheRuntimeAsks) {
  ASSERT_NE(window_.Handle(), nullptr);
  SetUpDevices();
  // Foreground devices are ours only while our window is the active one;
  // a window that is not (always so without a display) gets nothing, and a
  // read then leaves the caller's buffer as it was.
  const bool foreground = GetForegroundWindow() == window_.Handle();
  uint8_t keys[256];
  std::memset(keys, 0xAA, sizeof keys);
  MouseStateRecord motion{};
  std::memset(&motion, 0xAA, sizeof motion);
  if (!foreground) {
    EXPECT_FALSE(InputAcquire(keyboard_));
    EXPECT_FALSE(InputAcquire(mouse_));
    EXPECT_FALSE(InputGetDeviceState(keyboard_, sizeof keys, keys));
    EXPECT_FALSE(InputGetDeviceState(mouse_, sizeof motion, &motion));
    EXPECT_EQ(keys[KeyEscape], 0xAA);
    EXPECT_EQ(motion.Buttons[0], 0xAA);
  } else {
    EXPECT_TRUE(InputAcquire(keyboard_));
    EXPECT_TRUE(InputAcquire(mouse_));
    EXPECT_TRUE(InputGetDeviceState(keyboard_, sizeof keys, keys));
    EXPECT_TRUE(InputGetDeviceState(mouse_, sizeof motion, &motion));
  }
}

void SendKey(WORD scanCode, bool extended, bool down) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wScan = scanCode;
  in.ki.dwFlags = KEYEVENTF_SCANCODE | (extended ? KEYEVENTF_EXTENDEDKEY : 0) | (down ? 0 : KEYEVENTF_KEYUP);
  SendInput(1, &in, sizeof in);
}

void SendMotion(LONG dx, LONG dy) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = dx;
  in.mi.dy = dy;
  in.mi.dwFlags = MOUSEEVENTF_MOVE;
  SendInput(1, &in, sizeof in);
}

// Keys reach the state under their scan codes, which are the layer's key
// codes (keypad Enter is the extended 0x1C), and the mouse reports motion.
// The devices are read only by the active window: where ours cannot become
// it, the test is skipped.
TEST_F(Win32Input, KeysAndMotionArriveInTheState) {
  if (!window_.ShowActive()) GTEST_SKIP() << "no display here: no window can be the active one";
  SetUpDevices();
  ASSERT_TRUE(InputAcquire(keyboard_));
  ASSERT_TRUE(InputAcquire(mouse_));
  uint8_t keys[256];
  MouseStateRecord motion{};
  ASSERT_TRUE(InputGetDeviceState(mouse_, sizeof motion, &motion));  // motion so far

  SendKey(0x4B, false, true);
  SendKey(0x1C, true, true);
  SendMotion(5, -3);  // below the pointer's acceleration threshold (6)
  Sleep(100);
  HiddenMainWindow::Pump();
  ASSERT_TRUE(InputGetDeviceState(keyboard_, sizeof keys, keys));
  EXPECT_EQ(keys[KeyNumpad4] & 0x80, 0x80);
  EXPECT_EQ(keys[KeyNumpadEnter] & 0x80, 0x80);
  EXPECT_EQ(keys[KeyEscape] & 0x80, 0);
  ASSERT_TRUE(InputGetDeviceState(mouse_, sizeof motion, &motion));
  EXPECT_EQ(motion.X, 5);
  EXPECT_EQ(motion.Y, -3);
  EXPECT_EQ(motion.Buttons[0] & 0x80, 0);

  SendKey(0x4B, false, false);
  SendKey(0x1C, true, false);
  Sleep(100);
  HiddenMainWindow::Pump();
  ASSERT_TRUE(InputGetDeviceState(keyboard_, sizeof keys, keys));
  EXPECT_EQ(keys[KeyNumpad4] & 0x80, 0);
  EXPECT_EQ(keys[KeyNumpadEnter] & 0x80, 0);
  ASSERT_TRUE(InputGetDeviceState(mouse_, sizeof motion, &motion));
  EXPECT_EQ(motion.X, 0);  // motion is since the previous read
  EXPECT_EQ(motion.Y, 0);
}

// The game pad: DirectInput's first attached joystick, set up as the
// runtime asks (joystick format, non-exclusive foreground, axes ranged
// -1000..1000) and polled. Where none is attached (as under Wine without
// one) the search says so and nothing is made; a joystick instance that
// is not there cannot be opened.
TEST_F(Win32Input, TheFirstJoystickIsFoundAndSetUpOrThereIsNone) {
  SetUpDevices();
  JoystickInstance instance{};
  std::memset(instance.Guid, 0x5A, sizeof instance.Guid);
  InputDevice* pad = nullptr;
  if (!InputFindJoystick(input_, &instance)) {
    EXPECT_FALSE(InputCreateJoystick(input_, instance, &pad)) << "an instance nobody has";
    EXPECT_EQ(pad, nullptr);
    GTEST_SKIP() << "no joystick attached here";
  }
  ASSERT_TRUE(InputCreateJoystick(input_, instance, &pad));
  ASSERT_NE(pad, nullptr);
  EXPECT_TRUE(InputSetDataFormat(pad));
  EXPECT_TRUE(InputSetCooperativeLevel(pad));
  EXPECT_TRUE(InputSetAxisRange(pad, -1000, 1000));
  JoystickStateRecord state{};
  if (window_.ShowActive() && InputAcquire(pad)) {
    InputPoll(pad);
    ASSERT_TRUE(InputGetDeviceState(pad, sizeof state, &state));
    EXPECT_GE(state.X, -1000);
    EXPECT_LE(state.X, 1000);
  }
  InputUnacquire(pad);
  InputDeviceRelease(pad);
}

}  // namespace
