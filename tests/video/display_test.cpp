// Display set-up on the headless display: geometry, mode fallback, the
// refresh measurement, failures, the F2 toggle and the frame picture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/machine_fixture.h"
#include "video/frame_picture.h"

namespace {

using machine::MachineTest;
using Kind = HeadlessInputEvent::Kind;

bool SameRect(const Rect& a, const Rect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

// Calls ComputeViewport alone, without the fixture or a display, because the geometry follows from
// its two arguments and lands in globals.
TEST(ViewportTest, GeometryOfTheFourCases) {
  struct Case {
    int FrameShown, Mode;
    Rect Source, Viewport;
    int32_t Height;
  };
  // Heights are the source lines times 1.5: 256 gives 384 and 224 gives 336. The shorter picture
  // sits centred in the taller one's place, (384 - 336) / 2 = 24 lines lower, so 90 becomes 114.
  // With the frame, Left is (640 - 512) / 2 = 64.
  const Case cases[] = {
      {1, 1, {0, 0, 512, 256}, {64, 90, 576, 474}, 384},
      {1, 0, {0, 0, 512, 224}, {64, 114, 576, 450}, 336},
      {0, 1, {0, 0, 512, 256}, {0, 0, 512, 384}, 384},
      {0, 0, {0, 0, 512, 224}, {0, 24, 512, 360}, 336},
  };
  for (const Case& c : cases) {
    ComputeViewport(c.FrameShown, c.Mode);
    EXPECT_TRUE(SameRect(SourceRect, c.Source)) << c.FrameShown << c.Mode;
    EXPECT_TRUE(SameRect(ViewportRect, c.Viewport)) << c.FrameShown << c.Mode;
    EXPECT_EQ(ViewportWidth, 512);
    EXPECT_EQ(ViewportHeight, c.Height);
  }
}

class DisplayTest : public MachineTest {
 protected:
  // Set-up as start-up does it, but with the display's result returned.
  int SetUpOnly(int controlMode, int frameShown, const HeadlessConfig& config) {
    HeadlessReset(config);
    machine::ResetRunState(controlMode);
    // Set after the run state is reset, so the case's own value is what SetUpDisplay sees.
    FrameShown = frameShown;
    return SetUpDisplay();
  }
};

TEST_F(DisplayTest, RefusedModesFallBackToLargerOnesAndTheViewportKeepsItsPlace) {
  struct Case {
    int FrameShown, Mode;
    std::vector<std::pair<int, int>> Refused;
    std::pair<int, int> Obtained;
    int32_t Left, Top;
  };
  // The first choice is 640 x 480 with the frame and 512 x 384 without. A larger fallback doesn't
  // recentre the viewport: at 800 x 600 Left stays 64, not (800 - 512) / 2 = 144.
  const Case cases[] = {
      {1, 1, {}, {640, 480}, 64, 90},
      {1, 1, {{640, 480}}, {800, 600}, 64, 90},
      {1, 0, {{640, 480}, {800, 600}}, {1024, 768}, 64, 114},
      {0, 1, {}, {512, 384}, 0, 0},
      {0, 0, {{512, 384}}, {640, 480}, 0, 24},
  };
  for (const Case& c : cases) {
    HeadlessConfig config;
    config.RefusedModes = c.Refused;
    ASSERT_EQ(SetUpOnly(c.Mode, c.FrameShown, config), 1);
    EXPECT_EQ(HeadlessDisplayMode(), c.Obtained);
    EXPECT_EQ(ViewportRect.Left, c.Left);
    EXPECT_EQ(ViewportRect.Top, c.Top);
    EXPECT_TRUE(HeadlessWarnings().empty());
    // Each case needs a clean start, so the fixture is torn down by hand. GoogleTest calls
    // TearDown once more after the body, so it must bear being called twice.
    TearDown();
  }
}

TEST_F(DisplayTest, NoModeAcceptedRestoresTheModeAndSaysSo) {
  HeadlessConfig config;
  config.RefusedModes = {{512, 384}, {640, 480}, {800, 600}, {1024, 768}};
  EXPECT_EQ(SetUpOnly(1, 1, config), 0);
  // Comparing the whole list also proves that no second warning followed.
  EXPECT_EQ(HeadlessWarnings(), std::vector<std::string>{"Can Not Setup Display Mode"});
  EXPECT_EQ(HeadlessCallCount("DisplayRestoreMode"), 1u);
}

TEST_F(DisplayTest, EachFailingStepShowsItsTextAndOnlyCursorFailuresGoOn) {
  struct Case {
    const char* Operation;
    const char* Text;
    int Result;
  };
  // A "#n" suffix fails only the nth call of that operation. Offscreen surfaces are made in the
  // order cursor 0, cursor 1, frame, so changing that order in the set-up breaks the last three
  // rows.
  const Case cases[] = {
      {"DisplayCreate", "Can Not Create Direct Draw Object", 0},
      {"DisplaySetCooperativeLevel", "Can Not Set Cooperative Level", 0},
      {"SurfaceCreatePrimary", "Can Not Create Primary Surface", 0},
      {"SurfaceGetBackBuffer", "Can Not Get Back Surface", 0},
      {"PaletteCreate", "Can Not Create Palette", 0},
      {"SurfaceSetPalette", "Can Not Set Palette", 0},
      {"SurfaceCreateOverMemory", "Can Not Create Buffer Surface", 0},
      {"SurfaceCreateOffscreen#1", "Can Not Create Cursor 0 Surface", 1},
      {"SurfaceCreateOffscreen#2", "Can Not Create Cursor 1 Surface", 1},
      {"SurfaceCreateOffscreen#3", "Can Not Create lpFrame Surface", 0},
  };
  for (const Case& c : cases) {
    HeadlessConfig config;
    config.FailingOperations = {c.Operation};
    EXPECT_EQ(SetUpOnly(1, 1, config), c.Result) << c.Operation;
    EXPECT_EQ(HeadlessWarnings(), std::vector<std::string>{c.Text}) << c.Operation;
    if (c.Result == 1) {
      // Runs on without a cursor.
      const uint64_t copies = HeadlessCallCount("SurfaceCopyKeyed");
      ComposeFrame();
      // One missing cursor is enough to stop the keyed copy, even when the other was created. The
      // count is taken after set-up, so only ComposeFrame can change it.
      EXPECT_EQ(HeadlessCallCount("SurfaceCopyKeyed"), copies) << c.Operation;
    }
    TearDown();  // whatever was created goes
    EXPECT_EQ(lpDD, nullptr);
    EXPECT_EQ(lpDDSPrimary, nullptr);
  }
}

TEST_F(DisplayTest, RefreshPeriodIsMeasuredAndClampedToSixtyHertz) {
  struct Case {
    double Hz;
    double Low, High;
  };
  // Bounds are inclusive milliseconds. 50 Hz would be 20 ms and 30 Hz 33.3 ms, but both are cut to
  // exactly 1000 / 60, hence equal bounds. 75 Hz gives 13.33 ms and passes unclamped; the faster
  // rows leave room for measuring error.
  const Case cases[] = {
      {50.0, 16.666666666666668, 16.666666666666668},
      {30.0, 16.666666666666668, 16.666666666666668},
      {60.0, 16.65, 16.666666666666668},
      {75.0, 13.3, 13.34},
  };
  for (const Case& c : cases) {
    HeadlessConfig config;
    config.RefreshHz = c.Hz;
    ASSERT_EQ(SetUpOnly(1, 1, config), 1);
    EXPECT_GE(FramePeriodMs, c.Low) << c.Hz;
    EXPECT_LE(FramePeriodMs, c.High) << c.Hz;
    TearDown();
  }
}

TEST_F(DisplayTest, FramePictureIsCopiedOnTheFirstSixPollsWithItsHoleAtTheViewport) {
  StartUp(1);
  // Read after StartUp, so copies made during start-up don't count.
  const uint64_t before = HeadlessCallCount("SurfaceCopyKeyed");
  for (int32_t f = 1; f <= 8; ++f) PollInput(f);
  EXPECT_EQ(HeadlessCallCount("SurfaceCopyKeyed"), before + 6);
  // The visible buffer now has the frame around a hole that left it alone.
  const uint8_t* screen = HeadlessScreenPixels();
  const int width = HeadlessScreenWidth();
  auto at = [&](int x, int y) { return screen[y * width + x]; };
  // Samples lie on both sides of the hole's edges: columns 63 and 576 belong to the picture, 64
  // and 575 to the hole. Right and Bottom are therefore exclusive.
  for (int x : {0, 63, 576, 639}) EXPECT_GE(at(x, 200), 249) << x;
  for (int y : {0, 89, 474, 479}) EXPECT_GE(at(300, y), 249) << y;
  for (int x : {64, 300, 575}) EXPECT_EQ(at(x, 90), 0) << x;
  for (int y : {90, 300, 473}) EXPECT_EQ(at(64, y), 0) << y;
}

TEST_F(DisplayTest, F2TogglesOncePerPressAndCopiesTheFrameOnThreePolls) {
  StartUp(1);
  // The first number of each event is the poll at which it arrives, matching the argument of
  // PollInput.
  Script({{1, Kind::KeyDown, KeyF2}, {5, Kind::KeyUp, KeyF2}, {10, Kind::KeyDown, KeyF2}});
  for (int32_t f = 1; f <= 9; ++f) PollInput(f);
  EXPECT_EQ(FrameShown, 0);  // held for four polls: one toggle
  EXPECT_EQ(HeadlessDisplayMode(), (std::pair<int, int>{512, 384}));
  EXPECT_EQ(ViewportRect.Left, 0);
  EXPECT_EQ(FadeCounter, -1);  // the set-up restarts the fade-in
  EXPECT_NE(PaletteDirty, 0);
  const uint64_t before = HeadlessCallCount("SurfaceCopyKeyed");
  // The second press arrives at poll 10. Seven polls yield only three copies, so the redraw count
  // has run out by itself and must end at 0.
  for (int32_t f = 10; f <= 16; ++f) PollInput(f);
  EXPECT_EQ(FrameShown, 1);
  EXPECT_EQ(HeadlessDisplayMode(), (std::pair<int, int>{640, 480}));
  EXPECT_EQ(HeadlessCallCount("SurfaceCopyKeyed"), before + 3);
  EXPECT_EQ(FrameRedrawCount, 0);
}

TEST_F(DisplayTest, FailedRebuildOnF2EndsTheRunAsEscapeDoes) {
  HeadlessConfig config;
  // The first primary surface is made at start-up and must succeed; the second belongs to the
  // rebuild that F2 causes.
  config.FailingOperations = {"SurfaceCreatePrimary#2"};
  StartUp(1, config);
  Script({{2, Kind::KeyDown, KeyF2}});
  Run();
  // The run stops in the very frame of the key press, with no further frame on a half-built
  // display.
  EXPECT_EQ(HeadlessFrame(), 2u);
  EXPECT_EQ(HeadlessWarnings(), std::vector<std::string>{"Can Not Create Primary Surface"});
  EXPECT_EQ(RunFlag.load(), 0);
  EXPECT_TRUE(HeadlessExitPosted());
}

}  // namespace
