// Frame composition: the two layers in both layouts against the per-row
// rule, the strip, the stretch and cursor on the visible screen, the
// palette ring and both fades.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "runtime/machine_fixture.h"
#include "shell/shell_state.h"
#include "video/images.h"

namespace {

using machine::MachineTest;

uint8_t Fb(int x, int y) { return FrameBuffer[y * FrameWidth + x]; }

// The second layer's pixel at buffer (x, y) of window `w`, computed row by
// row from the map, the scroll byte and the graphics.
uint8_t LayerPixel(const LayerWindow& w, int x, int y) {
  const int k = (x - w.X0) / 8;
  const unsigned line = (y + 16 + Memory[w.ScrollBase + k]) & 0xFF;
  const unsigned cell = w.MapBase + 64 * (line / 32) + k;
  const unsigned index = (Memory[cell + 0x800] & 0x07u) * 256 + Memory[cell];
  return ReelGraphics[index * 256 + (line % 32) * 8 + (x - w.X0) % 8];
}

uint8_t TilePixel(int x, int y) {
  const unsigned cell = 0x8880 + 64 * (y / 8) + x / 8;
  const unsigned index = (Memory[cell + 0x800] & 0x1Fu) * 256 + Memory[cell];
  return TileGraphics[index * 64 + (y % 8) * 8 + x % 8];
}

const LayerWindow* WindowAt(int x, int y) {
  if (!ReelSelect) return &SingleLayout[0];
  for (const LayerWindow& w : ReelLayout)
    if (x >= w.X0 && x < w.X0 + 8 * w.Columns && y >= w.Y0 && y < w.Y0 + w.Rows) return &w;
  return nullptr;
}

uint8_t ExpectedPixel(int x, int y) {
  const uint8_t tile = TilePixel(x, y);
  if (tile != 0) return tile;
  const LayerWindow* w = WindowAt(x, y);
  return w ? LayerPixel(*w, x, y) : 0;
}

class ComposeTest : public MachineTest {
 protected:
  // Video memory and graphics at random, with many zero pixels in both
  // layers so that every case of the merge occurs.
  static void RandomPicture(uint32_t seed) {
    std::mt19937 random(seed);
    auto pixel = [&] { return static_cast<uint8_t>(random() % 3 == 0 ? 0 : random()); };
    for (uint8_t& b : TileGraphics) b = pixel();
    for (uint8_t& b : ReelGraphics) b = pixel();
    for (unsigned a = 0x8800; a < 0xA800; ++a) Memory[a] = static_cast<uint8_t>(random());
    for (unsigned a = 0xB000; a < 0xB800; ++a) Memory[a] = static_cast<uint8_t>(random());
  }

  // Tile layer all transparent; second-layer tile row t of every map
  // holds code t (bank 0), whose graphics row r is (t + 1, r + 1, 0x55...).
  static void LabelledLayer() {
    for (unsigned t = 0; t < 8; ++t)
      for (unsigned r = 0; r < 32; ++r) {
        uint8_t* row = ReelGraphics + t * 256 + r * 8;
        std::memset(row, 0x55, 8);
        row[0] = static_cast<uint8_t>(t + 1);
        row[1] = static_cast<uint8_t>(r + 1);
      }
    for (unsigned map : {0x9800u, 0x9A00u, 0x9C00u, 0x9E00u})
      for (unsigned t = 0; t < 8; ++t)
        for (unsigned k = 0; k < 64; ++k) Memory[map + 64 * t + k] = static_cast<uint8_t>(t);
  }

  // The layer line shown in column k at buffer row y (by the labels above).
  static int LineAt(int k, int y) { return (Fb(8 * k, y) - 1) * 32 + Fb(8 * k + 1, y) - 1; }
};

TEST_F(ComposeTest, BothLayoutsMatchTheRowByRowRule) {
  for (bool reels : {false, true}) {
    for (uint32_t seed : {1u, 2u, 3u}) {
      StartUp(1);
      RandomPicture(seed);
      ReelSelect = reels;
      DrawTileLayer();
      MergeSecondLayer();
      int wrong = 0;
      for (int y = 0; y < PictureRows; ++y)
        for (int x = 0; x < FrameWidth; ++x)
          if (Fb(x, y) != ExpectedPixel(x, y) && ++wrong <= 5)
            ADD_FAILURE() << "reels " << reels << " seed " << seed << " at " << x << "," << y;
      EXPECT_EQ(wrong, 0);
      TearDown();
    }
  }
}

TEST_F(ComposeTest, ScrollBytesPickTheFirstLineAndColumnsWrapPastLine255) {
  StartUp(1);
  LabelledLayer();
  Memory[0xB000 + 0] = 0;
  Memory[0xB000 + 1] = 240;
  Memory[0xB000 + 2] = 100;
  DrawTileLayer();
  MergeSecondLayer();
  EXPECT_EQ(LineAt(0, 0), 16);
  EXPECT_EQ(LineAt(0, 223), 239);
  EXPECT_EQ(LineAt(1, 0), 0);
  EXPECT_EQ(LineAt(1, 223), 223);
  EXPECT_EQ(LineAt(2, 139), 255);
  EXPECT_EQ(LineAt(2, 140), 0);  // tile row 0 of the same map again
  EXPECT_EQ(LineAt(2, 141), 1);
}

TEST_F(ComposeTest, BankBitsBeyondTheirWidthAreIgnored) {
  StartUp(1);
  // Tile layer: attribute 0xE3 is bank 3.
  std::memset(TileGraphics + (3 * 256 + 7) * 64, 0x21, 64);
  Memory[0x8880] = 7;
  Memory[0x9080] = 0xE3;
  // Second layer: attribute 0x0B is bank 3; shown through a hole of the tile layer.
  std::memset(ReelGraphics + (3 * 256 + 9) * 256, 0x42, 256);
  Memory[0x9800 + 1] = 9;
  Memory[0xA000 + 1] = 0x0B;
  Memory[0xB000 + 1] = 240;  // column 1 starts at tile row 0
  DrawTileLayer();
  MergeSecondLayer();
  EXPECT_EQ(Fb(0, 0), 0x21);
  EXPECT_EQ(Fb(8, 0), 0x42);
}

TEST_F(ComposeTest, TilePixelsHideTheLayerAndZerosShowIt) {
  StartUp(1);
  LabelledLayer();
  std::memset(ReelGraphics, 0, 256);  // tile row 0 of the layer: all zero
  // Tile 1: left half colour 9, right half transparent.
  for (int r = 0; r < 8; ++r) std::memset(TileGraphics + 64 + r * 8, 9, 4);
  for (int k = 0; k < 64; ++k) Memory[0x8880 + k] = 1;
  Memory[0xB000 + 0] = 240;  // column 0: rows 0..31 are layer tile row 0 (zeros)
  Memory[0xB000 + 1] = 32;   // column 1: tile row 1
  DrawTileLayer();
  MergeSecondLayer();
  EXPECT_EQ(Fb(8, 0), 9);       // tile pixel kept
  EXPECT_EQ(Fb(12, 0), 0x55);   // zero tile pixel shows the layer
  EXPECT_EQ(Fb(4, 0), 0);       // zero in both
  EXPECT_EQ(Fb(0, 0), 9);
}

TEST_F(ComposeTest, ThreeReelLayoutLeavesTheTileLayerAloneOutsideTheReels) {
  StartUp(1);
  LabelledLayer();
  ReelSelect = true;
  for (unsigned a = 0xB200; a < 0xB800; ++a) Memory[a] = 0;
  DrawTileLayer();
  MergeSecondLayer();
  for (int y : {0, 15, 72, 79, 136, 143, 200, 223}) EXPECT_EQ(Fb(100, y), 0) << y;
  for (int x : {0, 87, 504, 511}) EXPECT_EQ(Fb(x, 20), 0) << x;
  // Reel 1 starts at line 32, reel 2 at 96, reel 3 at 160 (scroll 0).
  EXPECT_EQ(LineAt(11, 16), 32);
  EXPECT_EQ(LineAt(11, 80), 96);
  EXPECT_EQ(LineAt(11, 144), 160);
  EXPECT_EQ(LineAt(62, 199), 215);
}

TEST_F(ComposeTest, StripShowsEachButtonPressedWhileItsLatchBitIsClear) {
  StartUp(1);
  ButtonImageSet = 10;
  InputLatch01 = 0xEF;  // START (row 8)
  StopLatch = 0xFB;     // STOP B (row 4)
  DrawButtonStrip();
  int x = 0;
  for (int i = 0; i < ButtonCount; ++i) {
    const bool pressed = i == 4 || i == 8;
    const ButtonImagePair& pair = ButtonImages[10 + i];
    const uint8_t* image = pressed ? pair.Pressed : pair.Released;
    for (int row = 0; row < 32; ++row)
      EXPECT_EQ(std::memcmp(FrameBuffer + (224 + row) * 512 + x, image + row * ButtonWidths[i], ButtonWidths[i]), 0)
          << "button " << i << " row " << row;
    x += ButtonWidths[i];
  }
  EXPECT_EQ(x, 512);
  InputLatch01 = 0xFF;
  StopLatch = 0xFF;
}

TEST_F(ComposeTest, TheVisibleScreenShowsThePictureStretchedIntoTheViewport) {
  for (int mode : {0, 1}) {
    StartUp(mode);
    RandomPicture(7);
    std::memset(FrameBuffer + 224 * 512, 0x77, 32 * 512);
    MouseState = {};
    CursorX = 511;  // cursor out of the way at the right edge
    CursorY = 0;
    ComposeFrame();
    if (mode == 0) {
      EXPECT_EQ(Fb(3, 230), 0x77);  // keyboard mode never draws the strip
    }
    const uint8_t* screen = HeadlessScreenPixels();
    const int width = HeadlessScreenWidth();
    const int rows = SourceRect.Bottom;
    for (int j = 0; j < ViewportHeight; ++j) {
      const int y = j * rows / ViewportHeight;
      const uint8_t* line = screen + (ViewportRect.Top + j) * width + ViewportRect.Left;
      EXPECT_EQ(std::memcmp(line, FrameBuffer + y * 512, 400), 0) << "mode " << mode << " row " << j;
    }
    EXPECT_EQ(screen[(ViewportRect.Top + ViewportHeight - 1) * width + 64], Fb(0, rows - 1) ? Fb(0, rows - 1) : 0);
    TearDown();
  }
}

TEST_F(ComposeTest, CursorIsClippedToTheViewport) {
  struct Case {
    int32_t X, Y;
    Rect Source;
    int32_t At, AtY;
  };
  const Case cases[] = {
      {256, 100, {0, 0, 24, 32}, 249, 100},
      {0, 0, {7, 0, 24, 32}, 0, 0},       // left 7 columns cut off
      {3, 10, {4, 0, 24, 32}, 0, 10},
      {511, 50, {0, 0, 8, 32}, 504, 50},  // only columns 0..7
      {100, 383, {0, 0, 24, 1}, 93, 383},  // only the top row
      {500, 360, {0, 0, 19, 24}, 493, 360},
  };
  StartUp(1);
  for (const Case& c : cases) {
    CursorX = c.X;
    CursorY = c.Y;
    int32_t x = -1, y = -1;
    const Rect r = ClipCursorRect(&x, &y);
    EXPECT_EQ(r.Left, c.Source.Left) << c.X << "," << c.Y;
    EXPECT_EQ(r.Top, c.Source.Top) << c.X << "," << c.Y;
    EXPECT_EQ(r.Right, c.Source.Right) << c.X << "," << c.Y;
    EXPECT_EQ(r.Bottom, c.Source.Bottom) << c.X << "," << c.Y;
    EXPECT_EQ(x, c.At);
    EXPECT_EQ(y, c.AtY);
  }
}

TEST_F(ComposeTest, CursorOnTheScreenUsesThePressedImageWhileTheButtonIsDown) {
  StartUp(1);
  for (bool down : {false, true}) {
    MouseState = {};
    MouseState.Buttons[0] = down ? 0x80 : 0;
    CursorX = 0;
    CursorY = 100;
    ComposeFrame();
    const uint8_t* screen = HeadlessScreenPixels();  // the buffer the flip showed
    const int width = HeadlessScreenWidth();
    const uint8_t* image = down ? CursorPressed : CursorReleased;
    // Image column 7 lands on the viewport's first column; nothing left of it.
    for (int row = 0; row < 32; ++row) {
      const uint8_t want = image[row * 24 + 7];
      const uint8_t got = screen[(90 + 100 + row) * width + 64];
      if (want != 0) {
        EXPECT_EQ(got, want) << down << " row " << row;
      }
    }
  }
  // The released hand's finger reaches the top row; the pressed one's does not.
  EXPECT_NE(CursorReleased[7], 0);
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 24; ++col) EXPECT_EQ(CursorPressed[row * 24 + col], 0);
}

// --- frame to frame ----------------------------------------------------------

// The strip's pixel at buffer (x, 224 + row), from the images and the latches.
uint8_t StripPixel(int x, int row) {
  int left = 0, i = 0;
  while (x >= left + ButtonWidths[i]) left += ButtonWidths[i++];
  const KeyRecord& record = KeyTable[i];
  const bool pressed = (*record.Latch & static_cast<uint8_t>(~record.PressMask)) == 0;
  const ButtonImagePair& pair = ButtonImages[ButtonImageSet + i];
  return (pressed ? pair.Pressed : pair.Released)[row * ButtonWidths[i] + x - left];
}

// The viewport as the screen must show it: the buffer stretched, the
// cursor over it in mouse mode.
std::vector<uint8_t> ExpectedViewport() {
  std::vector<uint8_t> view(static_cast<size_t>(ViewportWidth) * ViewportHeight);
  for (int j = 0; j < ViewportHeight; ++j)
    std::memcpy(&view[j * ViewportWidth], FrameBuffer + (j * SourceRect.Bottom / ViewportHeight) * 512, 512);
  if (ControlMode == 1) {
    int32_t x = 0, y = 0;
    const Rect r = ClipCursorRect(&x, &y);
    const uint8_t* image = (MouseState.Buttons[0] & 0x80) ? CursorPressed : CursorReleased;
    for (int row = r.Top; row < r.Bottom; ++row)
      for (int col = r.Left; col < r.Right; ++col)
        if (const uint8_t p = image[row * 24 + col])
          view[(y + row - r.Top) * ViewportWidth + x + col - r.Left] = p;
  }
  return view;
}

TEST_F(ComposeTest, FramesDrawOnlyWhatChangedAndStayExact) {
  // Each change of composition's inputs, made between two frames.
  struct Change {
    const char* What;
    void (*Make)(std::mt19937& random);
  };
  static const std::vector<uint8_t> rom(0x100, 0);
  const Change changes[] = {
      {"nothing", [](std::mt19937&) {}},
      {"a tile code", [](std::mt19937& r) { Memory[0x8880 + r() % 1792] ^= static_cast<uint8_t>(1 + r() % 255); }},
      {"a tile attribute", [](std::mt19937& r) { Memory[0x9080 + r() % 1792] ^= static_cast<uint8_t>(1 + r() % 31); }},
      {"a tile row off the picture", [](std::mt19937& r) { Memory[0x8800 + r() % 128] ^= 0xFF; }},
      {"map codes", [](std::mt19937& r) { for (int i = 0; i < 8; ++i) Memory[0x9800 + r() % 0x800] ^= 0x5A; }},
      {"a map attribute", [](std::mt19937& r) { Memory[0xA000 + r() % 0x800] ^= static_cast<uint8_t>(1 + r() % 7); }},
      {"one scroll byte", [](std::mt19937& r) { Memory[0xB000 + 0x200 * (r() % 4) + r() % 64] += static_cast<uint8_t>(1 + r() % 255); }},
      {"every scroll byte", [](std::mt19937&) { for (int g = 0; g < 4; ++g) for (int k = 0; k < 64; ++k) ++Memory[0xB000 + 0x200 * g + k]; }},
      {"the layout", [](std::mt19937&) { ReelSelect = !ReelSelect; }},
      {"a button", [](std::mt19937&) { InputLatch01 ^= 0x10; }},
      {"the button images", [](std::mt19937&) { ButtonImageSet = ButtonImageSet ? 0 : 10; }},
      {"the cursor", [](std::mt19937& r) {
         CursorX = static_cast<int32_t>(r() % 512);
         CursorY = static_cast<int32_t>(r() % 384);
         MouseState.Buttons[0] ^= 0x80;
       }},
      {"a new game image", [](std::mt19937& r) {
         std::vector<uint8_t> reels(ReelGraphicsSize), tiles(TileGraphicsSize);
         // Patterns, not noise: the image must pack into its size limit.
         const auto salt = static_cast<unsigned>(r());
         for (size_t i = 0; i < reels.size(); ++i) reels[i] = static_cast<uint8_t>(i % 4 == 1 ? 0 : i / 8 + salt);
         for (size_t i = 0; i < tiles.size(); ++i) tiles[i] = static_cast<uint8_t>(i % 3 == 0 ? 0 : i / 64 + salt);
         std::vector<uint8_t> video(Memory + 0x8000, Memory + 0xB800);
         machine::LoadImage(rom, reels, tiles);
         std::memcpy(Memory + 0x8000, video.data(), video.size());
       }},
  };
  // Both ways of merging: with the host's wide vectors where it has them,
  // and the baseline code every host runs.
  for (int run = 0; run < 4; ++run) {
    const bool wide = run < 2;
    const int mode = run % 2;
    ComposeWithWideVectors = wide;
    StartUp(mode);
    RandomPicture(11);
    std::mt19937 random(12);
    for (int round = 0; round < 2; ++round) {
      for (const Change& change : changes) {
        change.Make(random);
        ComposeFrame();
        SCOPED_TRACE(testing::Message() << (wide ? "wide" : "baseline") << " mode " << mode << " round "
                                        << round << ": " << change.What);
        int wrong = 0;
        for (int y = 0; y < PictureRows; ++y)
          for (int x = 0; x < FrameWidth; ++x)
            if (Fb(x, y) != ExpectedPixel(x, y) && ++wrong <= 3) ADD_FAILURE() << "picture at " << x << "," << y;
        if (mode == 1)
          for (int row = 0; row < 32; ++row)
            for (int x = 0; x < FrameWidth; ++x)
              if (Fb(x, 224 + row) != StripPixel(x, row) && ++wrong <= 3) ADD_FAILURE() << "strip at " << x << "," << row;
        const std::vector<uint8_t> view = ExpectedViewport();
        const uint8_t* screen = HeadlessScreenPixels();
        for (int j = 0; j < ViewportHeight; ++j)
          if (std::memcmp(screen + (ViewportRect.Top + j) * HeadlessScreenPitch() + ViewportRect.Left,
                          &view[j * ViewportWidth], ViewportWidth) != 0 &&
              ++wrong <= 3)
            ADD_FAILURE() << "screen row " << j;
        ASSERT_EQ(wrong, 0);
      }
    }
    ReelSelect = false;
    InputLatch01 = 0xFF;
    ComposeWithWideVectors = true;
    TearDown();
  }
}

// --- palette ----------------------------------------------------------------

TEST_F(ComposeTest, PaletteWritesReachTheScreenOneFrameLateAndNeverEntries249To255) {
  StartUp(1);
  FadeCounter = 0;
  for (int i = 0; i < 3; ++i) ComposeFrame();
  PaletteRamA.Data[3 * 5] = 200;
  PaletteRamA.Data[3 * 250] = 4;  // the game's colour for a reserved entry
  PaletteDirty = -1;
  ComposeFrame();
  EXPECT_EQ(HeadlessScreenPalette()[5].Red, 0);
  ComposeFrame();
  EXPECT_EQ(HeadlessScreenPalette()[5].Red, 200);
  const PaletteEntry* p = HeadlessScreenPalette();
  for (int e = 249; e < 256; ++e) {
    EXPECT_EQ(p[e].Red, FramePalette[e - 249].Red) << e;
    EXPECT_EQ(p[e].Green, FramePalette[e - 249].Green) << e;
    EXPECT_EQ(p[e].Blue, FramePalette[e - 249].Blue) << e;
  }
  EXPECT_EQ(p[250].Red, 128);
  EXPECT_EQ(PaletteDirty, 0);
}

TEST_F(ComposeTest, SetUpFadesInOverThirtyTwoFrames) {
  StartUp(1);
  PaletteRamA.Data[3 * 5] = 252;
  PauseSound(false);  // as the thread's start does: the palette is dirty
  ASSERT_EQ(FadeCounter, -1);
  ComposeFrame();  // builds 1/32, applied next frame
  for (int n = 1; n <= 32; ++n) {
    ComposeFrame();
    EXPECT_EQ(HeadlessScreenPalette()[5].Red, 252 * n / 32) << n;
    EXPECT_EQ(HeadlessScreenPalette()[252].Green, 255 * n / 32) << n;
  }
  EXPECT_EQ(FadeCounter, 0);
  EXPECT_EQ(PaletteDirty, 0);
  const int updates = HeadlessPaletteUpdates();
  ComposeFrame();
  ComposeFrame();
  EXPECT_EQ(HeadlessPaletteUpdates(), updates);  // nothing more to apply
}

std::vector<int> WhiteSeen;
void RecordWhite(const PaletteEntry* entries) { WhiteSeen.push_back(entries[252].Red); }

TEST_F(ComposeTest, ExitFadeMakesThirtyTwoStepsEndingBlack) {
  StartUp(1);
  PaletteRamA.Data[3 * 9 + 1] = 160;
  WhiteSeen.clear();
  HeadlessSetPaletteHook(RecordWhite);
  FadeOutDisplay();
  HeadlessSetPaletteHook(nullptr);
  ASSERT_EQ(WhiteSeen.size(), 32u);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(WhiteSeen[i], 255 * (31 - i) / 32) << i;
  for (int e = 0; e < 256; ++e) {
    const PaletteEntry& c = HeadlessScreenPalette()[e];
    EXPECT_EQ(c.Red | c.Green | c.Blue, 0) << e;
  }
  EXPECT_EQ(FadeCounter, 0);
  EXPECT_EQ(PaletteDirty, 0);
}

}  // namespace
