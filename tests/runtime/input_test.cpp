// The input step on the headless devices: keys into latches, the operator
// key and the credit keys, Escape and F1 holds, and the mouse with its
// strip, double clicks, toggles, credit zones and ALL STOP blinking.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/machine_fixture.h"

namespace {

using machine::MachineTest;
using Kind = HeadlessInputEvent::Kind;

// googletest builds a new fixture object for each test, so frame_ starts at 0. A test that calls
// StartUp again in a loop sets it back to 0 itself, so that script frames, which count from the
// new start, match the polls again.
class InputTest : public MachineTest {
 protected:
  // Polls frames first..last (the keyboard read of each is that frame's).
  int32_t frame_ = 0;
  // Incremented before the call, so the first poll is frame 1 and reads the script events numbered
  // 1.
  void Poll() { PollInput(++frame_); }
  // The argument is an absolute frame, not a count: nothing is polled if frame_ is already there.
  void PollUntil(int32_t frame) {
    while (frame_ < frame) Poll();
  }
  // Puts the cursor over picture pixel (px, py) of the mouse-mode viewport.
  static void PointAt(int px, int py) {
    CursorX = px;
    // The vertical scale is three cursor rows to two picture rows. The +2 lands inside the wanted
    // row instead of on its edge: py 240 gives 722 / 2 = 361, and 361 * 2 / 3 rounds back down to
    // 240.
    CursorY = (py * 3 + 2) / 2;
  }
};

// The latches are active low: a pressed input is a 0 bit, and an idle latch reads 0xFF.
bool Clear(uint8_t latch, uint8_t bit) { return (latch & bit) == 0; }

TEST_F(InputTest, EachTableKeyClearsItsBitInKeyboardMode) {
  struct Case {
    uint8_t Key;
    uint8_t* Latch;
    uint8_t Bit;
  };
  const Case cases[] = {
      {KeyNumpad4, &InputLatch11, 0x10},     {KeyNumpad5, &InputLatch11, 0x20},
      {KeyNumpad6, &InputLatch01, 0x04},     {KeyNumpad1, &InputLatch00, 0x01},
      {KeyNumpad2, &InputLatch00, 0x04},     {KeyNumpad3, &InputLatch00, 0x10},
      {KeyNumpad0, &InputLatch11, 0x80},     {KeyNumpadEnter, &InputLatch01, 0x10},
      {KeyAdd, &InputLatch01, 0x01},
  };
  StartUp(0);
  for (const Case& c : cases) {
    // frame_ runs on through the cases, so the events are placed relative to it: the first key
    // goes down on frame 1 and up on 2, the second on 3 and 4.
    Script({{static_cast<uint32_t>(frame_ + 1), Kind::KeyDown, c.Key},
            {static_cast<uint32_t>(frame_ + 2), Kind::KeyUp, c.Key}});
    Poll();
    // Comparing the whole byte also catches a key that clears a neighbour's bit.
    EXPECT_EQ(*c.Latch, static_cast<uint8_t>(~c.Bit)) << int(c.Key);
    Poll();
    EXPECT_EQ(*c.Latch, 0xFF) << int(c.Key);
  }
  // ALL STOP presses the three stops together.
  Script({{static_cast<uint32_t>(frame_ + 1), Kind::KeyDown, KeyDecimal}});
  Poll();
  // 0xEA is 0xFF without 0x01, 0x04 and 0x10, the bits of the keys 1, 2 and 3 above.
  EXPECT_EQ(InputLatch00, 0xEA);
}

TEST_F(InputTest, KeyInCountsOnlyFromTheFourthFrameOfTheOperatorKey) {
  StartUp(0);
  // F9 stays down throughout, so the bit's start on frame 4 and its end on frame 8 both come from
  // F8 alone.
  Script({{1, Kind::KeyDown, KeyF8}, {1, Kind::KeyDown, KeyF9}, {8, Kind::KeyUp, KeyF8}});
  for (int32_t f = 1; f <= 8; ++f) {
    Poll();
    const bool expected = f >= 4 && f <= 7;
    EXPECT_EQ(Clear(InputLatch11, 0x08), expected) << f;
    EXPECT_EQ(SoundBufferIsPlaying(lpDSBKeySound), f >= 4) << f;  // plays on after release
  }
}

TEST_F(InputTest, CreditKeysTogetherOrWithTheFrameHiddenDoNothing) {
  struct Case {
    const char* Name;
    bool F9, F12, Shown;
    bool KeyIn, KeyOut;
  };
  const Case cases[] = {
      {"F9", true, false, true, true, false},
      {"F12", false, true, true, false, true},
      {"F9+F12", true, true, true, false, false},
      {"F9 frame hidden", true, false, false, false, false},
      {"F12 frame hidden", false, true, false, false, false},
  };
  for (const Case& c : cases) {
    StartUp(0);
    frame_ = 0;
    FrameShown = c.Shown ? 1 : 0;
    // F8 is held in every case and polled past its fourth frame, which leaves the credit keys and
    // FrameShown to decide the result.
    std::vector<HeadlessInputEvent> events = {{1, Kind::KeyDown, KeyF8}};
    if (c.F9) events.push_back({1, Kind::KeyDown, KeyF9});
    if (c.F12) events.push_back({1, Kind::KeyDown, KeyF12});
    Script(events);
    PollUntil(5);
    EXPECT_EQ(Clear(InputLatch11, 0x08), c.KeyIn) << c.Name;
    EXPECT_EQ(Clear(InputLatch12, 0x80), c.KeyOut) << c.Name;
    // Ends this pass's machine before the next StartUp. googletest calls TearDown once more after
    // the test body, so it has to bear being called twice in a row.
    TearDown();
  }
}

TEST_F(InputTest, OperatorKeySoundStartsOnTheFourthFrameAndIsNotRestarted) {
  StartUp(1);
  Script({{1, Kind::KeyDown, KeyF8}});
  PollUntil(3);
  EXPECT_FALSE(SoundBufferIsPlaying(lpDSBKeySound));
  Poll();
  EXPECT_TRUE(SoundBufferIsPlaying(lpDSBKeySound));
  // A restarted buffer would still report that it is playing, so the number of play calls is
  // compared instead.
  const uint64_t plays = HeadlessCallCount("SoundBufferPlay");
  Poll();
  EXPECT_EQ(HeadlessCallCount("SoundBufferPlay"), plays);
}

TEST_F(InputTest, EscapeAndTheOperatorKeyHoldInBothModes) {
  for (int mode : {0, 1}) {
    StartUp(mode);
    frame_ = 0;
    // Escape comes up on read 4, one short of a four-frame hold; its count falls to 0 while the
    // operator key's goes on to 4.
    Script({{1, Kind::KeyDown, KeyEscape}, {1, Kind::KeyDown, KeyF8}, {4, Kind::KeyUp, KeyEscape}});
    PollUntil(3);
    EXPECT_EQ(EscHold, 3) << mode;
    EXPECT_EQ(KeyHold, 3) << mode;
    Poll();
    EXPECT_EQ(EscHold, 0) << mode;
    EXPECT_EQ(KeyHold, 4) << mode;
    TearDown();
  }
}

TEST_F(InputTest, HeldF1ShowsTheHelpOnTheFourthPollUntilReleasedInKeyboardModeOnly) {
  StartUp(0);
  Script({{1, Kind::KeyDown, KeyF1}, {9, Kind::KeyUp, KeyF1}});
  PollUntil(3);
  EXPECT_EQ(HeadlessFrame(), 3u);
  const uint64_t stops = HeadlessCallCount("SoundBufferStop");
  Poll();  // the help waits, reading the keyboard, until F1 is up on read 9
  // This single Poll used reads 4 to 9, so from here the headless frame number is ahead of frame_.
  EXPECT_EQ(HeadlessFrame(), 9u);
  EXPECT_EQ(HeadlessCallCount("SoundBufferStop"), stops + 1);
  EXPECT_TRUE(SoundBufferIsPlaying(lpDSBStream));
  EXPECT_EQ(SoundRefTick, SystemTickCount());  // no catch-up for the pause
  TearDown();

  // In mouse mode F1 opens nothing: six polls stay six keyboard reads, though the key is never
  // released.
  StartUp(1);
  frame_ = 0;
  Script({{1, Kind::KeyDown, KeyF1}});
  PollUntil(6);
  EXPECT_EQ(HeadlessFrame(), 6u);
}

// --- the mouse --------------------------------------------------------------

TEST_F(InputTest, CursorStaysInsideTheViewport) {
  StartUp(1);
  ASSERT_EQ(CursorX, 256);
  ASSERT_EQ(CursorY, 336);
  // The moves build on each other. Frame 3 starts at (0, 0) and uses the extreme 32-bit values,
  // and frame 4 starts at (511, 0), giving 511 - 30 = 481 and 0 + 40 = 40.
  Script({{1, Kind::MouseMove, 100000, 100000},
          {2, Kind::MouseMove, -100000, -100000},
          {3, Kind::MouseMove, 2147483647, -2147483647 - 1},
          {4, Kind::MouseMove, -30, 40}});
  Poll();
  EXPECT_EQ(CursorX, 511);
  EXPECT_EQ(CursorY, 383);
  Poll();
  EXPECT_EQ(CursorX, 0);
  EXPECT_EQ(CursorY, 0);
  Poll();
  EXPECT_EQ(CursorX, 511);
  EXPECT_EQ(CursorY, 0);
  Poll();
  EXPECT_EQ(CursorX, 481);
  EXPECT_EQ(CursorY, 40);
}

TEST_F(InputTest, StripHitTestFollowsTheButtonColumnsAndSeparators) {
  struct Case {
    int Px, Button;
  };
  // Columns are 48 pixels wide, in groups of three, four and three with 16-pixel separators
  // between them. Pixel 230, for instance, is (230 - 160) / 48 = 1 column into the second group,
  // which is button 4.
  const Case cases[] = {{0, 0},     {47, 0},    {48, 1},   {143, 2},  {144, -1}, {159, -1},
                        {160, 3},   {351, 6},   {352, -1}, {367, -1}, {368, 7},  {511, 9}};
  for (const Case& c : cases) EXPECT_EQ(StripButtonAt(c.Px), c.Button) << c.Px;
}

// Presses the mouse button on frame `first` and again on frame `second`
// over strip button `b1` then `b2`, releasing in between.
void ClickTwice(int32_t first, int32_t second) {
  // With 1 and 3 the button is down on 1, up on 2, down on 3 and up on 4. The second press must
  // come at least two frames after the first, or the release has no frame of its own.
  HeadlessSetInputScript({{static_cast<uint32_t>(first), Kind::ButtonDown, 0},
                          {static_cast<uint32_t>(first + 1), Kind::ButtonUp, 0},
                          {static_cast<uint32_t>(second), Kind::ButtonDown, 0},
                          {static_cast<uint32_t>(second + 1), Kind::ButtonUp, 0}});
}

TEST_F(InputTest, DoubleClickWithinSixteenFramesTogglesAStopButton) {
  struct Case {
    int32_t SecondPress;
    bool Toggles;
  };
  // Both sides of the limit: a press on frame 17 is 16 frames after the first and toggles, one on
  // frame 18 is 17 after and does not.
  const Case cases[] = {{3, true}, {17, true}, {18, false}};
  for (const Case& c : cases) {
    StartUp(1);
    frame_ = 0;
    PointAt(230, 240);  // STOP B
    ClickTwice(1, c.SecondPress);
    // The button is up from the frame after the second press, so a bit still clear here can come
    // only from the toggle.
    PollUntil(c.SecondPress + 3);
    // A toggled row holds its latch mask, here 0xFF without 0x04; 0xFF means not toggled.
    EXPECT_EQ(KeyTable[4].ToggleState, c.Toggles ? 0xFB : 0xFF) << c.SecondPress;
    EXPECT_EQ(Clear(InputLatch00, 0x04), c.Toggles) << c.SecondPress;  // held while toggled on
    TearDown();
  }
}

TEST_F(InputTest, AToggledButtonIsHeldUntilTheNextDoubleClick) {
  StartUp(1);
  PointAt(390, 230);  // TAKE SCORE
  ClickTwice(1, 3);
  PollUntil(10);
  EXPECT_TRUE(Clear(InputLatch11, 0x80));
  HeadlessSetInputScript({{11, Kind::ButtonDown, 0}, {12, Kind::ButtonUp, 0}, {13, Kind::ButtonDown, 0},
                          {14, Kind::ButtonUp, 0}});
  PollUntil(20);
  EXPECT_EQ(KeyTable[7].ToggleState, 0xFF);
  EXPECT_FALSE(Clear(InputLatch11, 0x80));
}

TEST_F(InputTest, UntoggleableButtonsAndMixedButtonsArePlainPresses) {
  struct Case {
    const char* Name;
    int FirstPx, SecondPx;
    int Row;
    uint8_t* Latch;
    uint8_t Bit;
  };
  // The first two cases double-click one button that has no toggle. The third clicks twice within
  // the time limit, but on neighbouring buttons 7 and 8.
  const Case cases[] = {
      {"BIG", 20, 20, 0, &InputLatch11, 0x10},
      {"BET", 480, 480, 9, &InputLatch01, 0x01},
      {"TAKE SCORE then START", 390, 440, 8, &InputLatch01, 0x10},
  };
  for (const Case& c : cases) {
    StartUp(1);
    frame_ = 0;
    // A copy of the whole table, so that a toggle set on some other row shows up as well.
    const std::vector<KeyRecord> before(KeyTable, KeyTable + KeyTableRows);
    HeadlessSetInputScript({{1, Kind::ButtonDown, 0}, {2, Kind::ButtonUp, 0}, {3, Kind::ButtonDown, 0}});
    PointAt(c.FirstPx, 240);
    PollUntil(2);
    // Moved between polls 2 and 3, so that the press on frame 3 falls on the second button.
    PointAt(c.SecondPx, 240);
    Poll();
    EXPECT_TRUE(Clear(*c.Latch, c.Bit)) << c.Name;  // pressed while held
    for (int row = 0; row < KeyTableRows; ++row)
      EXPECT_EQ(KeyTable[row].ToggleState, before[row].ToggleState) << c.Name << " row " << row;
    HeadlessSetInputScript({{4, Kind::ButtonUp, 0}});
    Poll();
    EXPECT_FALSE(Clear(*c.Latch, c.Bit)) << c.Name;
    TearDown();
  }
}

TEST_F(InputTest, SeparatorsPressNothing) {
  StartUp(1);
  Script({{1, Kind::ButtonDown, 0}});
  for (int px : {150, 360}) {
    PointAt(px, 240);
    Poll();
    // ANDing the latches gives 0xFF only if no bit is clear in any of them.
    EXPECT_EQ(InputLatch00 & InputLatch01 & InputLatch11 & InputLatch12 & StopLatch, 0xFF) << px;
  }
}

TEST_F(InputTest, ToggledAllStopBlinksWithTheFrameParity) {
  StartUp(1);
  PointAt(320, 240);  // ALL STOP
  ClickTwice(1, 3);
  PollUntil(5);
  ASSERT_EQ(KeyTable[6].ToggleState, 0x7F);
  for (int i = 0; i < 4; ++i) {
    Poll();
    EXPECT_EQ(InputLatch00 & 0x15, (frame_ & 1) ? 0x00 : 0x15) << frame_;
  }
  // Single stops make no difference while it blinks.
  Script({{static_cast<uint32_t>(frame_ + 1), Kind::ButtonDown, 0}});
  PointAt(180, 240);  // STOP A held on an even frame
  // Steps to the next even frame, the released half of the blink. The loop ends on frame 9, so
  // this polls frame 10.
  PollUntil(frame_ % 2 ? frame_ + 1 : frame_ + 2);
  EXPECT_EQ(InputLatch00 & 0x15, 0x15);
}

TEST_F(InputTest, ToggledStopBStaysPressedOnEveryFrame) {
  StartUp(1);
  PointAt(230, 240);
  ClickTwice(1, 3);
  for (int i = 0; i < 6; ++i) {
    Poll();
    if (frame_ >= 3) {
      // 0x11 is the three stop bits 0x15 without 0x04. The mouse holds the button on frame 3 and
      // the toggle takes over from the release on 4, with no gap between.
      EXPECT_EQ(InputLatch00 & 0x15, 0x11) << frame_;
    }
  }
}

TEST_F(InputTest, CreditZonesNeedTheOperatorKey) {
  struct Case {
    int Py;
    bool F8;
    bool KeyIn, KeyOut;
  };
  // The upper point is Key Out and the lower one Key In; without F8 the same clicks do nothing.
  const Case cases[] = {{100, true, false, true}, {200, true, true, false}, {100, false, false, false},
                        {200, false, false, false}};
  for (const Case& c : cases) {
    StartUp(1);
    frame_ = 0;
    FrameShown = 0;  // the zones work with the frame picture hidden too
    std::vector<HeadlessInputEvent> events = {{1, Kind::ButtonDown, 0}};
    if (c.F8) events.push_back({1, Kind::KeyDown, KeyF8});
    Script(events);
    PointAt(50, c.Py);
    // The operator key counts from its fourth frame, so an earlier stop would show no credit bit
    // in any case.
    PollUntil(4);
    EXPECT_EQ(Clear(InputLatch11, 0x08), c.KeyIn) << c.Py << " F8 " << c.F8;
    EXPECT_EQ(Clear(InputLatch12, 0x80), c.KeyOut) << c.Py << " F8 " << c.F8;
    TearDown();
  }
}

// A device that cannot be read (the window not in front, the device lost)
// holds nothing: a key or button held before counts as released, and the
// operator key must be held four readable frames again.
TEST_F(InputTest, AnUnreadableDeviceCountsAsReleased) {
  HeadlessConfig config;
  // No game pad, whose reads would count among the devices' too.
  config.FailingOperations = {"InputFindJoystick", "InputGetDeviceState#3", "InputGetDeviceState#4"};  // frames 3, 4
  StartUp(0, config);
  Script({{1, Kind::KeyDown, KeyF8}, {1, Kind::KeyDown, KeyF9}, {1, Kind::KeyDown, KeyNumpadEnter}});
  for (int32_t f = 1; f <= 8; ++f) {
    Poll();
    const bool read = f != 3 && f != 4;
    EXPECT_EQ(Clear(InputLatch01, 0x10), read) << "START, frame " << f;
    // F8 held from frame 5 on: its fourth frame is frame 8.
    EXPECT_EQ(Clear(InputLatch11, 0x08), f == 8) << "Key In, frame " << f;
  }
  TearDown();

  // Mouse mode reads the keyboard, then the mouse: frame 2's mouse read is
  // the fourth.
  config.FailingOperations = {"InputFindJoystick", "InputGetDeviceState#4"};
  StartUp(1, config);
  frame_ = 0;
  Script({{1, Kind::ButtonDown, 0}});
  // Set after StartUp, which places the cursor itself.
  PointAt(440, 240);  // START on the strip
  for (int32_t f = 1; f <= 3; ++f) {
    Poll();
    // Frame 3 needs no new press event: the button is still down in the script, so the first
    // readable frame presses START again.
    EXPECT_EQ(Clear(InputLatch01, 0x10), f != 2) << "START held on the strip, frame " << f;
  }
}

// --- set-up -----------------------------------------------------------------

TEST(CreateInputTest, EachFailingStepShowsItsOwnTextAndTeardownIsSafe) {
  struct Case {
    const char* Operation;
    const char* Text;
  };
  // Listed in the order of set-up, keyboard before mouse. Both devices go through the same
  // operations, so "#2" picks the mouse's call.
  const Case cases[] = {
      {"InputCreate", "Direct Input Create Error"},
      {"InputCreateKeyboard", "Can Not Create Keyboard Device"},
      {"InputSetDataFormat", "Can Not Set Keyboard Data Format"},
      {"InputSetCooperativeLevel", "Can Not Set Keyboard COLevel"},
      {"InputSetBufferSize", "Can Not Set Keyboard Property"},
      {"InputCreateMouse", "Can Not Create Mouse Device"},
      {"InputSetDataFormat#2", "Can Not Set Mouse Data Format"},
      {"InputSetCooperativeLevel#2", "Can Not Set Mouse COLevel"},
      {"InputSetBufferSize#2", "Can Not Set Mouse Property"},
  };
  for (const Case& c : cases) {
    HeadlessConfig config;
    config.FailingOperations = {c.Operation};
    HeadlessReset(config);
    EXPECT_FALSE(CreateInput()) << c.Operation;
    // Exactly one text is expected, so CreateInput must stop at the first step that fails.
    EXPECT_EQ(HeadlessWarnings(), std::vector<std::string>{c.Text}) << c.Operation;
    // Each case leaves set-up at a different depth, so ReleaseInput has to cope with devices that
    // were never created and leave all three pointers null.
    ReleaseInput();
    EXPECT_EQ(lpDI, nullptr);
    EXPECT_EQ(lpDIDKeyboard, nullptr);
    EXPECT_EQ(lpDIDMouse, nullptr);
  }
}

}  // namespace
