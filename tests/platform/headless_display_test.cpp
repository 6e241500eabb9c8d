// The headless display: flip chain, copies to the visible buffer, fills,
// stretch, keyed copy, clipping, palette, modes, and the clock per flip.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/system.h"

namespace {

class HeadlessDisplay : public ::testing::Test {
 protected:
  void SetUp() override { Start({}); }

  void Start(const HeadlessConfig& config, int width = 64, int height = 32) {
    HeadlessReset(config);
    ASSERT_TRUE(DisplayCreate(&display_));
    ASSERT_TRUE(DisplaySetCooperativeLevel(display_));
    ASSERT_TRUE(DisplaySetMode(display_, width, height));
    ASSERT_TRUE(SurfaceCreatePrimary(display_, 2, &primary_));
    ASSERT_TRUE(SurfaceGetBackBuffer(primary_, &back_));
  }

  void TearDown() override { HeadlessReset(); }

  // Pixel (x, y) of a surface, through a lock.
  static uint8_t At(Surface* s, int x, int y) {
    uint8_t* pixels = nullptr;
    int pitch = 0;
    EXPECT_TRUE(SurfaceLock(s, &pixels, &pitch));
    const uint8_t value = pixels[y * pitch + x];
    SurfaceUnlock(s);
    return value;
  }

  static void Put(Surface* s, int x, int y, uint8_t value) {
    uint8_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(SurfaceLock(s, &pixels, &pitch));
    pixels[y * pitch + x] = value;
    SurfaceUnlock(s);
  }

  static uint8_t Screen(int x, int y) {
    return HeadlessScreenPixels()[y * HeadlessScreenPitch() + x];
  }

  DisplayObject* display_ = nullptr;
  Surface* primary_ = nullptr;
  Surface* back_ = nullptr;
};

TEST_F(HeadlessDisplay, PrimaryTakesTheModeSize) {
  EXPECT_EQ(HeadlessScreenWidth(), 64);
  EXPECT_EQ(HeadlessScreenHeight(), 32);
  EXPECT_EQ(HeadlessScreenPitch(), 64);
  EXPECT_EQ(HeadlessDisplayMode(), (std::pair<int, int>(64, 32)));
  DisplayRestoreMode(display_);
  EXPECT_EQ(HeadlessDisplayMode(), (std::pair<int, int>(0, 0)));
}

TEST_F(HeadlessDisplay, EmptyScreenBeforeAMode) {
  HeadlessReset();
  EXPECT_EQ(HeadlessScreenWidth(), 0);
  EXPECT_EQ(HeadlessScreenPixels(), nullptr);
  DisplayObject* d = nullptr;
  ASSERT_TRUE(DisplayCreate(&d));
  Surface* p = nullptr;
  EXPECT_FALSE(SurfaceCreatePrimary(d, 2, &p));  // no mode yet
  EXPECT_EQ(p, nullptr);
  std::vector<uint8_t> rgb;
  EXPECT_FALSE(HeadlessScreenRgb(rgb));
}

TEST_F(HeadlessDisplay, RefusedModes) {
  HeadlessConfig config;
  config.RefusedModes = {{640, 480}, {800, 600}};
  HeadlessReset(config);
  DisplayObject* d = nullptr;
  ASSERT_TRUE(DisplayCreate(&d));
  EXPECT_FALSE(DisplaySetMode(d, 640, 480));
  EXPECT_FALSE(DisplaySetMode(d, 800, 600));
  EXPECT_TRUE(DisplaySetMode(d, 1024, 768));
  EXPECT_EQ(HeadlessDisplayMode(), (std::pair<int, int>(1024, 768)));
  EXPECT_EQ(HeadlessCallCount("DisplaySetMode"), 3u);
}

TEST_F(HeadlessDisplay, FlipShowsTheBackBufferAndRotatesTheChain) {
  // Mark the three buffers by drawing into the back buffer and flipping.
  for (uint8_t mark = 1; mark <= 3; ++mark) {
    SurfaceFill(back_, nullptr, mark);
    EXPECT_EQ(Screen(0, 0), mark - 1) << "drawing must not show before the flip";
    SurfaceFlip(primary_);
    EXPECT_EQ(Screen(0, 0), mark) << "the flip shows what was drawn";
  }
  // The chain has three buffers: the back buffer now is the one marked 1.
  EXPECT_EQ(At(back_, 5, 5), 1);
  SurfaceFlip(primary_);
  EXPECT_EQ(Screen(5, 5), 1);
  EXPECT_EQ(At(back_, 5, 5), 2);
  EXPECT_EQ(At(primary_, 5, 5), 1) << "the primary surface is the visible buffer";
  EXPECT_EQ(HeadlessFlips(), 4u);
}

TEST_F(HeadlessDisplay, CopyToThePrimaryLandsOnTheVisibleBuffer) {
  Surface* picture = nullptr;
  ASSERT_TRUE(SurfaceCreateOffscreen(display_, 8, 8, true, &picture));
  SurfaceFill(picture, nullptr, 7);
  SurfaceCopyKeyed(primary_, 0, 0, picture, nullptr);
  EXPECT_EQ(Screen(3, 3), 7);
  EXPECT_EQ(At(back_, 3, 3), 0);
  // Three copies, one per flip, reach every buffer of the chain.
  SurfaceFlip(primary_);
  EXPECT_EQ(Screen(3, 3), 0);
  SurfaceCopyKeyed(primary_, 0, 0, picture, nullptr);
  SurfaceFlip(primary_);
  SurfaceCopyKeyed(primary_, 0, 0, picture, nullptr);
  for (int i = 0; i < 3; ++i) {
    SurfaceFlip(primary_);
    EXPECT_EQ(Screen(3, 3), 7) << i;
  }
}

TEST_F(HeadlessDisplay, FillRectangleIsClipped) {
  const Rect r{60, 30, 70, 40};
  SurfaceFill(back_, &r, 9);
  SurfaceFlip(primary_);
  EXPECT_EQ(Screen(59, 31), 0);
  EXPECT_EQ(Screen(60, 30), 9);
  EXPECT_EQ(Screen(63, 31), 9);
  EXPECT_EQ(Screen(60, 29), 0);
}

TEST_F(HeadlessDisplay, OffscreenPitchIsPaddedAndLockGivesIt) {
  Surface* s = nullptr;
  ASSERT_TRUE(SurfaceCreateOffscreen(display_, 24, 32, true, &s));
  uint8_t* pixels = nullptr;
  int pitch = 0;
  ASSERT_TRUE(SurfaceLock(s, &pixels, &pitch));
  EXPECT_EQ(pitch, 32);
  EXPECT_NE(pixels, nullptr);
  SurfaceUnlock(s);
  EXPECT_FALSE(SurfaceIsLost(s));
  SurfaceRelease(s);
}

TEST_F(HeadlessDisplay, SurfaceOverMemoryUsesTheCallersBytes) {
  std::vector<uint8_t> memory(16 * 4, 0);
  Surface* s = nullptr;
  ASSERT_TRUE(SurfaceCreateOverMemory(display_, 16, 4, 16, memory.data(), &s));
  const Rect r{2, 1, 4, 2};
  SurfaceFill(s, &r, 5);
  EXPECT_EQ(memory[16 + 2], 5);
  EXPECT_EQ(memory[16 + 3], 5);
  EXPECT_EQ(memory[16 + 4], 0);
  uint8_t* pixels = nullptr;
  int pitch = 0;
  ASSERT_TRUE(SurfaceLock(s, &pixels, &pitch));
  EXPECT_EQ(pixels, memory.data());
  EXPECT_EQ(pitch, 16);
  SurfaceUnlock(s);
}

TEST_F(HeadlessDisplay, StretchIsNearestNeighbour) {
  // A 4 x 4 source whose pixel (x, y) is 16 y + x + 1, stretched 1 x 1.5
  // and 2 x 1 onto the back buffer.
  Surface* src = nullptr;
  ASSERT_TRUE(SurfaceCreateOffscreen(display_, 4, 4, false, &src));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) Put(src, x, y, static_cast<uint8_t>(16 * y + x + 1));
  const Rect whole{0, 0, 4, 4};
  const Rect dest{10, 2, 14, 8};  // 4 x 6
  SurfaceStretch(back_, dest, src, whole);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(At(back_, 10 + x, 2 + y), 16 * (y * 4 / 6) + x + 1) << x << "," << y;
  EXPECT_EQ(At(back_, 9, 2), 0);
  EXPECT_EQ(At(back_, 14, 2), 0);
  EXPECT_EQ(At(back_, 10, 8), 0);

  const Rect part{1, 1, 3, 3};     // 2 x 2
  const Rect wide{20, 10, 24, 12};  // 4 x 2
  SurfaceStretch(back_, wide, src, part);
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(At(back_, 20 + x, 10), 16 * 1 + (1 + x / 2) + 1);
    EXPECT_EQ(At(back_, 20 + x, 11), 16 * 2 + (1 + x / 2) + 1);
  }
}

TEST_F(HeadlessDisplay, StretchOf224RowsTo336) {
  std::vector<uint8_t> frame(512 * 256);
  for (int y = 0; y < 256; ++y) std::memset(&frame[y * 512], y, 512);
  Surface* buffer = nullptr;
  Start({}, 640, 480);
  ASSERT_TRUE(SurfaceCreateOverMemory(display_, 512, 256, 512, frame.data(), &buffer));
  const Rect source{0, 0, 512, 224};
  const Rect viewport{64, 114, 576, 450};
  SurfaceStretch(back_, viewport, buffer, source);
  SurfaceFlip(primary_);
  for (int y = 0; y < 336; ++y) {
    ASSERT_EQ(Screen(64, 114 + y), y * 2 / 3) << y;
    ASSERT_EQ(Screen(575, 114 + y), y * 2 / 3) << y;
  }
  EXPECT_EQ(Screen(63, 200), 0);
  EXPECT_EQ(Screen(576, 200), 0);
  EXPECT_EQ(Screen(100, 113), 0);
  EXPECT_EQ(Screen(100, 450), 0);
}

// From a surface over memory into the chain, a buffer's row is copied only
// when the source row it shows was reported changed since that buffer last
// took it, or something else wrote the row.
TEST_F(HeadlessDisplay, StretchFromMemoryCopiesTheRowsThatChanged) {
  std::vector<uint8_t> memory(16 * 8);
  for (int y = 0; y < 8; ++y) std::memset(&memory[y * 16], y + 1, 16);
  Surface* s = nullptr;
  ASSERT_TRUE(SurfaceCreateOverMemory(display_, 16, 8, 16, memory.data(), &s));
  const Rect source{0, 0, 16, 8}, dest{4, 2, 20, 14};  // 1.5 times as tall
  auto frame = [&] {
    SurfaceStretch(back_, dest, s, source);
    SurfaceFlip(primary_);
  };
  // Screen pixel (x, dest row j) for every j that shows source row y.
  auto shows = [&](int y, int x = 4) {
    std::vector<int> seen;
    for (int j = 0; j < 12; ++j)
      if (j * 8 / 12 == y) seen.push_back(Screen(x, 2 + j));
    return seen;
  };
  auto all = [](int v, size_t n = 0) { return std::vector<int>(n ? n : 1, v); };
  for (int i = 0; i < 3; ++i) frame();  // every buffer of the chain holds the picture
  memory[3 * 16] = 99;
  memory[5 * 16] = 77;
  SurfaceRowsChanged(s, 3, 4);
  for (int i = 0; i < 3; ++i) {
    frame();
    EXPECT_EQ(shows(3), all(99, shows(3).size())) << i;
    EXPECT_EQ(shows(5), all(6, shows(5).size())) << i;  // not reported: left alone
  }
  SurfaceRowsChanged(s, 5, 6);
  for (int i = 0; i < 3; ++i) {
    frame();
    EXPECT_EQ(shows(5), all(77, shows(5).size())) << i;
  }
  // Rows written otherwise are copied again: a fill, a keyed copy.
  const Rect over{0, 0, 64, 32};
  SurfaceFill(back_, &over, 200);
  frame();
  for (int y = 0; y < 8; ++y) EXPECT_EQ(shows(y, 5), all(y + 1, shows(y, 5).size())) << y;
  EXPECT_EQ(Screen(3, 5), 200);
  Surface* spot = nullptr;
  ASSERT_TRUE(SurfaceCreateOffscreen(display_, 4, 4, true, &spot));
  SurfaceFill(spot, nullptr, 9);
  for (int i = 0; i < 3; ++i) {
    SurfaceCopyKeyed(back_, 6, 2 + 3 * i, spot, nullptr);
    frame();
    for (int y = 0; y < 8; ++y) EXPECT_EQ(shows(y, 6), all(y + 1, shows(y, 6).size())) << i << "," << y;
  }
  // Another destination rectangle: every row again.
  memory[1 * 16] = 55;  // not reported
  SurfaceStretch(back_, Rect{4, 2, 20, 10}, s, source);
  SurfaceFlip(primary_);
  EXPECT_EQ(Screen(4, 3), 55);
}

TEST_F(HeadlessDisplay, StretchIsClippedWithoutShiftingTheMapping) {
  Surface* src = nullptr;
  ASSERT_TRUE(SurfaceCreateOffscreen(display_, 4, 2, false, &src));
  for (int x = 0; x < 4; ++x) {
    Put(src, x, 0, static_cast<uint8_t>(10 + x));
    Put(src, x, 1, static_cast<uint8_t>(20 + x));
  }
  // 8 x 4 destination hanging off the left and the bottom edge.
  const Rect dest{-4, 30, 4, 34};
  SurfaceStretch(back_, dest, src, Rect{0, 0, 4, 2});
  // Destination column x maps to source column (x + 4) / 2.
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(At(back_, x, 30), 10 + (x + 4) / 2);
    EXPECT_EQ(At(back_, x, 31), 10 + (x + 4) / 2);
  }
  // A source rectangle outside the source does nothing.
  SurfaceStretch(back_, Rect{0, 0, 8, 8}, src, Rect{0, 0, 5, 2});
  EXPECT_EQ(At(back_, 0, 0), 0);
}

TEST_F(HeadlessDisplay, KeyedCopySkipsIndexZeroAndIsClipped) {
  Surface* cursor = nullptr;
  ASSERT_TRUE(SurfaceCreateOffscreen(display_, 4, 4, true, &cursor));
  // A hollow square: border 3, centre 0.
  SurfaceFill(cursor, nullptr, 3);
  const Rect centre{1, 1, 3, 3};
  SurfaceFill(cursor, &centre, 0);
  SurfaceFill(back_, nullptr, 8);

  SurfaceCopyKeyed(back_, 10, 10, cursor, nullptr);
  EXPECT_EQ(At(back_, 10, 10), 3);
  EXPECT_EQ(At(back_, 11, 11), 8) << "index 0 is transparent";
  EXPECT_EQ(At(back_, 13, 13), 3);
  EXPECT_EQ(At(back_, 14, 14), 8);

  // Off the top left corner: only the lower right part lands.
  SurfaceCopyKeyed(back_, -3, -3, cursor, nullptr);
  EXPECT_EQ(At(back_, 0, 0), 3);
  EXPECT_EQ(At(back_, 1, 1), 8);
  // Off the bottom right corner with a source rectangle.
  const Rect left{0, 0, 2, 4};
  SurfaceCopyKeyed(back_, 63, 30, cursor, &left);
  EXPECT_EQ(At(back_, 63, 30), 3);
  EXPECT_EQ(At(back_, 63, 31), 3);
  EXPECT_EQ(At(back_, 62, 30), 8);

  // Without the key, zero is copied too.
  Surface* plain = nullptr;
  ASSERT_TRUE(SurfaceCreateOffscreen(display_, 2, 2, false, &plain));
  SurfaceCopyKeyed(back_, 30, 20, plain, nullptr);
  EXPECT_EQ(At(back_, 30, 20), 0);
  EXPECT_EQ(At(back_, 31, 21), 0);
  EXPECT_EQ(At(back_, 32, 21), 8);
}

TEST_F(HeadlessDisplay, PaletteGovernsTheScreenAtOnce) {
  PaletteEntry black[256] = {};
  Palette* palette = nullptr;
  ASSERT_TRUE(PaletteCreate(display_, black, &palette));
  EXPECT_EQ(HeadlessScreenPalette()[5].Red, 0);
  ASSERT_TRUE(SurfaceSetPalette(primary_, palette));
  SurfaceFill(back_, nullptr, 5);
  SurfaceFlip(primary_);

  static int hookCalls = 0;
  static PaletteEntry seen{};
  hookCalls = 0;
  HeadlessSetPaletteHook([](const PaletteEntry* entries) {
    ++hookCalls;
    seen = entries[5];
  });
  const PaletteEntry colour{200, 100, 50, 0};
  PaletteSetEntries(palette, 5, 1, &colour);
  // No flip needed: the screen takes the colour now.
  EXPECT_EQ(HeadlessScreenPalette()[5].Red, 200);
  EXPECT_EQ(HeadlessPaletteUpdates(), 1);
  EXPECT_EQ(hookCalls, 1);
  EXPECT_EQ(seen.Green, 100);
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(HeadlessScreenRgb(rgb));
  ASSERT_EQ(rgb.size(), 64u * 32u * 3u);
  EXPECT_EQ(rgb[0], 200);
  EXPECT_EQ(rgb[1], 100);
  EXPECT_EQ(rgb[2], 50);

  PaletteEntry all[256];
  for (int i = 0; i < 256; ++i) all[i] = {static_cast<uint8_t>(i), 0, 0, 0};
  PaletteSetEntries(palette, 0, 256, all);
  EXPECT_EQ(HeadlessPaletteUpdates(), 2);
  EXPECT_EQ(HeadlessScreenPalette()[255].Red, 255);
}

TEST_F(HeadlessDisplay, ReleasesAreSafeInAnyCompleteOrder) {
  Surface* s = nullptr;
  ASSERT_TRUE(SurfaceCreateOffscreen(display_, 8, 8, false, &s));
  Palette* p = nullptr;
  ASSERT_TRUE(PaletteCreate(display_, nullptr, &p));
  ASSERT_TRUE(SurfaceSetPalette(primary_, p));
  SurfaceRelease(back_);  // goes with the primary: nothing happens
  SurfaceFill(back_, nullptr, 1);
  SurfaceRelease(primary_);
  EXPECT_EQ(HeadlessScreenWidth(), 0);
  SurfaceRelease(s);
  // A new primary can be made after the old one went.
  ASSERT_TRUE(DisplaySetMode(display_, 32, 16));
  ASSERT_TRUE(SurfaceCreatePrimary(display_, 2, &primary_));
  EXPECT_EQ(HeadlessScreenWidth(), 32);
  DisplayRelease(display_);  // takes the palette and the primary with it
  EXPECT_EQ(HeadlessScreenWidth(), 0);
}

// --- the clock ------------------------------------------------------------------

uint32_t TicksOver120Flips(double hz) {
  HeadlessConfig config;
  config.RefreshHz = hz;
  HeadlessReset(config);
  DisplayObject* d = nullptr;
  Surface* primary = nullptr;
  EXPECT_TRUE(DisplayCreate(&d));
  EXPECT_TRUE(DisplaySetMode(d, 640, 480));
  EXPECT_TRUE(SurfaceCreatePrimary(d, 2, &primary));
  // As MeasureFramePeriod does: 8 flips, then 120 flips timed.
  for (int i = 0; i < 8; ++i) SurfaceFlip(primary);
  const uint32_t t0 = SystemTickCount();
  for (int i = 0; i < 120; ++i) SurfaceFlip(primary);
  return SystemTickCount() - t0;
}

TEST(HeadlessClock, FlipsAdvanceByTheRefreshPeriod) {
  const uint32_t at60 = TicksOver120Flips(60.0);
  EXPECT_EQ(at60, 2000u);
  EXPECT_EQ(at60 * (1.0 / 120.0), 16.666666666666668);
  EXPECT_EQ(HeadlessNowMicroseconds(), 2133333u);  // 128 boundaries of 1/60 s

  const uint32_t at75 = TicksOver120Flips(75.0);
  EXPECT_EQ(at75, 1600u);
  EXPECT_NEAR(at75 / 120.0, 13.333, 0.001);
  EXPECT_EQ(HeadlessNowMicroseconds(), 1706666u);

  EXPECT_EQ(TicksOver120Flips(50.0), 2400u);
  HeadlessReset();
}

TEST(HeadlessClock, ExactOverLongRuns) {
  HeadlessReset();
  DisplayObject* d = nullptr;
  ASSERT_TRUE(DisplayCreate(&d));
  for (int i = 0; i < 60 * 3600; ++i) DisplayWaitForVerticalBlank(d);
  EXPECT_EQ(HeadlessNowMicroseconds(), 3600u * 1000000u);
  EXPECT_EQ(SystemTickCount(), 3600u * 1000u);
  HeadlessReset();
}

TEST(HeadlessClock, JumpThenNextBoundary) {
  HeadlessReset();
  DisplayObject* d = nullptr;
  ASSERT_TRUE(DisplayCreate(&d));
  EXPECT_EQ(SystemTickCount(), 0u);
  DisplayWaitForVerticalBlank(d);
  EXPECT_EQ(HeadlessNowMicroseconds(), 16666u);
  HeadlessAdvanceClock(200);
  EXPECT_EQ(HeadlessNowMicroseconds(), 216666u);
  EXPECT_EQ(SystemTickCount(), 216u);
  // Boundary 13 lies at 216666 us, not after the time: the next is 14.
  DisplayWaitForVerticalBlank(d);
  EXPECT_EQ(HeadlessNowMicroseconds(), 233333u);
  HeadlessAdvanceClock(5);
  DisplayWaitForVerticalBlank(d);
  EXPECT_EQ(HeadlessNowMicroseconds(), 250000u);
  HeadlessReset();
}

TEST(HeadlessClock, TickCountWrapsAt32Bits) {
  HeadlessReset();
  HeadlessAdvanceClock(0xFFFFFFFFu);
  EXPECT_EQ(SystemTickCount(), 0xFFFFFFFFu);
  HeadlessAdvanceClock(2);
  EXPECT_EQ(SystemTickCount(), 1u);
  HeadlessReset();
}

}  // namespace
