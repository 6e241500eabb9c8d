// The player's controls in the input step: every built-in pad button and
// laptop key reaches the board exactly as its keypad key does, frame by
// frame, held buttons, latched stops, the operator key's credit keys and
// the held Escape alike; the pad's stick and CLICK work the mouse strip;
// a pad that cannot be read has nothing down; a missing pad is no failure.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/pad.h"
#include "runtime/machine_fixture.h"

namespace {

using machine::MachineTest;
using Kind = HeadlessInputEvent::Kind;

// What the board and the step see after one frame's input step.
struct Seen {
  uint8_t L00, L01, L11, L12;
  int32_t Esc, Key, Help;
  bool operator==(const Seen&) const = default;
};

std::string Show(const std::vector<Seen>& frames) {
  std::string s;
  char line[64];
  for (const Seen& f : frames) {
    std::snprintf(line, sizeof line, "[%02X %02X %02X %02X esc %d key %d] ", f.L00, f.L01, f.L11, f.L12, f.Esc,
                  f.Key);
    s += line;
  }
  return s;
}

class ControlsInputTest : public MachineTest {
 protected:
  // A press of the inputs on frames 1..`held`, then released; what each
  // of `frames` frames gave, under the mapping `keys`.
  std::vector<Seen> Press(const char* keys, std::vector<HeadlessInputEvent> down, int held = 6, int frames = 9) {
    StartUp(0);
    EXPECT_TRUE(BuiltInControls(keys, ControlsInForce));
    std::vector<HeadlessInputEvent> script;
    for (HeadlessInputEvent e : down) {
      e.Frame = 1;
      script.push_back(e);
      e.Frame = static_cast<uint32_t>(held + 1);
      e.What = e.What == Kind::KeyDown ? Kind::KeyUp : Kind::PadUp;
      script.push_back(e);
    }
    Script(script);
    std::vector<Seen> seen;
    for (int32_t f = 1; f <= frames; ++f) {
      PollInput(f);
      seen.push_back({InputLatch00, InputLatch01, InputLatch11, InputLatch12, EscHold, KeyHold, HelpHold});
    }
    TearDown();
    return seen;
  }
};

HeadlessInputEvent KeyDown(uint8_t key) { return {1, Kind::KeyDown, key}; }
HeadlessInputEvent PadDown(PadButton b) { return {1, Kind::PadDown, b}; }

TEST_F(ControlsInputTest, EveryBuiltInBindingReachesTheLatchesAsItsKeypadKeyDoes) {
  struct Case {
    const char* Name;
    std::vector<HeadlessInputEvent> Keypad, Laptop, Pad;
  };
  const std::vector<Case> cases = {
      {"STOP A / BIG", {KeyDown(KeyNumpad4)}, {KeyDown(Key4)}, {PadDown(PadX)}},
      {"STOP B / DOUBLE UP", {KeyDown(KeyNumpad5)}, {KeyDown(Key5)}, {PadDown(PadY)}},
      {"STOP C / SMALL", {KeyDown(KeyNumpad6)}, {KeyDown(Key6)}, {PadDown(PadB)}},
      {"STOP A latched", {KeyDown(KeyNumpad1)}, {KeyDown(Key1)}, {PadDown(PadDpLeft)}},
      {"STOP B latched", {KeyDown(KeyNumpad2)}, {KeyDown(Key2)}, {PadDown(PadDpUp)}},
      {"STOP C latched", {KeyDown(KeyNumpad3)}, {KeyDown(Key3)}, {PadDown(PadDpRight)}},
      {"ALL STOP", {KeyDown(KeyDecimal)}, {KeyDown(KeyPeriod)}, {PadDown(PadRightShoulder)}},
      {"TAKE SCORE", {KeyDown(KeyNumpad0)}, {KeyDown(Key0)}, {PadDown(PadA)}},
      {"START", {KeyDown(KeyNumpadEnter)}, {KeyDown(KeyReturn)}, {PadDown(PadStart)}},
      {"BET", {KeyDown(KeyAdd)}, {KeyDown(KeyEquals)}, {PadDown(PadLeftShoulder)}},
      {"TAKE SCORE with BET", {KeyDown(KeyNumpad0), KeyDown(KeyAdd)}, {KeyDown(Key0), KeyDown(KeyEquals)},
       {PadDown(PadA), PadDown(PadLeftShoulder)}},
      {"operator key", {KeyDown(KeyF8)}, {KeyDown(KeyF8)}, {PadDown(PadBack)}},
      {"Key In", {KeyDown(KeyF8), KeyDown(KeyF9)}, {KeyDown(KeyF8), KeyDown(KeyF9)},
       {PadDown(PadBack), PadDown(PadLeftShoulder)}},
      {"Key Out", {KeyDown(KeyF8), KeyDown(KeyF12)}, {KeyDown(KeyF8), KeyDown(KeyF12)},
       {PadDown(PadBack), PadDown(PadRightShoulder)}},
      {"end of the program", {KeyDown(KeyEscape)}, {KeyDown(KeyEscape)}, {PadDown(PadBack), PadDown(PadStart)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<Seen> keypad = Press("keypad", c.Keypad);
    // The keypad key did something, so that an equal nothing proves nothing.
    ASSERT_NE(keypad[0], (Seen{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}));
    const std::vector<Seen> laptop = Press("laptop", c.Laptop);
    EXPECT_EQ(laptop, keypad) << "laptop " << Show(laptop) << "\nkeypad " << Show(keypad);
    for (const char* keys : {"keypad", "laptop"}) {
      const std::vector<Seen> pad = Press(keys, c.Pad);
      // Back is also the operator key: its hold counts along, as F8's
      // does, where the keypad case has none.
      std::vector<Seen> want = keypad;
      if (c.Pad[0].A == PadBack)
        for (size_t f = 0; f < want.size(); ++f) want[f].Key = pad[f].Key;
      EXPECT_EQ(pad, want) << keys << " pad " << Show(pad) << "\nkeypad " << Show(keypad);
    }
  }
}

TEST_F(ControlsInputTest, TheLaptopMappingLeavesTheKeypadAlone) {
  const std::vector<Seen> seen = Press("laptop", {KeyDown(KeyNumpad4), KeyDown(KeyNumpadEnter), KeyDown(KeyAdd)});
  for (const Seen& s : seen) EXPECT_EQ(s, (Seen{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}));
}

TEST_F(ControlsInputTest, ThePadsStickMovesTheHandAndClickTogglesAStripButton) {
  StartUp(1);
  // The hand over STOP B (picture column 230, row 240), as a mouse would
  // put it: from the start place, right along the strip by the stick.
  CursorX = 100;
  CursorY = 240 * 3 / 2;
  Script({{1, Kind::PadStick, 1000, 0},
          {2, Kind::PadStick, 0, 0},
          {3, Kind::PadDown, PadA},
          {4, Kind::PadUp, PadA},
          {6, Kind::PadDown, PadA},
          {7, Kind::PadUp, PadA}});
  PollInput(1);
  EXPECT_EQ(CursorX, 112);  // full deflection: 12 pixels a frame
  CursorX = 230;            // onto STOP B
  for (int32_t f = 2; f <= 10; ++f) PollInput(f);
  EXPECT_EQ(CursorX, 230);  // a centred stick does not move it
  EXPECT_EQ(KeyTable[4].ToggleState, 0xFB);
  EXPECT_EQ(InputLatch00 & 0x04, 0) << "STOP B latched pressed by the double click";
}

TEST_F(ControlsInputTest, APadThatCannotBeReadHasNothingDown) {
  HeadlessConfig config;
  config.FailingOperations = {"InputGetDeviceState#4"};  // keyboard, pad; keyboard, pad (frame 2)
  StartUp(0, config);
  Script({{1, Kind::PadDown, PadX}});
  PollInput(1);
  EXPECT_EQ(InputLatch11 & 0x10, 0);
  PollInput(2);
  EXPECT_EQ(InputLatch11, 0xFF) << "the failed read released the button";
  PollInput(3);
  EXPECT_EQ(InputLatch11 & 0x10, 0);
}

TEST_F(ControlsInputTest, NoPadOrAPadThatCannotBeSetUpIsNoFailure) {
  for (const char* failing : {"InputFindJoystick", "InputCreateJoystick", "InputSetDataFormat#3",
                              "InputSetAxisRange"}) {
    SCOPED_TRACE(failing);
    HeadlessConfig config;
    config.FailingOperations = {failing};
    StartUp(0, config);
    EXPECT_EQ(lpDIDJoystick, nullptr);
    EXPECT_TRUE(HeadlessWarnings().empty());
    Script({{1, Kind::PadDown, PadX}, {1, Kind::KeyDown, KeyNumpad5}});
    PollInput(1);
    EXPECT_EQ(InputLatch11, 0xDF);  // the keyboard works, the pad's button reads nothing
    TearDown();
  }
}

TEST_F(ControlsInputTest, ProgramControlsReachTheirHookOncePerPress) {
  StartUp(0);
  static std::vector<uint32_t> calls;
  calls.clear();
  OnProgramControl = [](uint32_t pressed) { calls.push_back(pressed); };
  Script({{1, Kind::KeyDown, KeyF7}, {3, Kind::KeyUp, KeyF7}, {4, Kind::KeyDown, KeyF11}, {4, Kind::KeyDown, KeyF6}});
  for (int32_t f = 1; f <= 6; ++f) PollInput(f);
  const uint32_t up = 1u << static_cast<int>(Control::VolumeUp);
  const uint32_t down = 1u << static_cast<int>(Control::VolumeDown);
  const uint32_t shot = 1u << static_cast<int>(Control::Screenshot);
  EXPECT_EQ(calls, (std::vector<uint32_t>{up, down | shot}));
  // None of them is a key of the board's.
  EXPECT_EQ(InputLatch00 & InputLatch01 & InputLatch11 & InputLatch12, 0xFF);
}

}  // namespace
