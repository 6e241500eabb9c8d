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
  ASSERT_TRUE(InputCreate(&input_));
  ASSERT_TRUE(InputCreateKeyboard(input_, &keyboard_));
  ASSERT_TRUE(InputCreateMouse(input_, &mouse_));
  for (InputDevice* d : {keyboard_, mouse_}) {
    EXPECT_TRUE(InputSetDataFormat(d));
    EXPECT_TRUE(InputSetCooperativeLevel(d));
    EXPECT_TRUE(InputSetBufferSize(d, 16));
    EXPECT_TRUE(InputSetEventNotification(d));
  }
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

}  // namespace
