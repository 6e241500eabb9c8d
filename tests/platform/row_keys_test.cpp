#include "platform/row_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// A chain of three buffers as an in-memory backend keeps it, with a surface
// over memory that is stretched into it (the composition buffer), an image
// copied onto it with index 0 transparent (the frame picture, the cursor),
// and a presenter that keeps the last picture it took and its row keys.
struct Chain {
  static constexpr int Width = 64, Height = 48;
  static constexpr int SourceWidth = 40, SourceHeight = 20;
  std::vector<uint8_t> buffers[3];
  ChainRowKeys keys[3];
  int front = 0;
  std::vector<uint8_t> source = std::vector<uint8_t>(SourceWidth * SourceHeight, 0);
  std::vector<uint64_t> sourceVersions = std::vector<uint64_t>(SourceHeight, FreshRowVersion());
  // The cursor, and the frame picture the size of the screen (0 where the
  // picture shows through).
  std::vector<uint8_t> image = std::vector<uint8_t>(16 * 12, 0);
  uint64_t imageVersion = FreshRowVersion();
  std::vector<uint8_t> frame = std::vector<uint8_t>(Width * Height, 0);
  uint64_t frameVersion = FreshRowVersion();
  // What the presenter holds.
  std::vector<uint8_t> shown = std::vector<uint8_t>(Width * Height, 0);
  std::vector<uint64_t> shownKeys = std::vector<uint64_t>(Height, 0);
  int rowsCompared = 0, rowsSkipped = 0;

  Chain() {
    for (int b = 0; b < 3; ++b) {
      buffers[b].assign(Width * Height, 0);
      ResetRowKeys(keys[b], Width, Height);
    }
  }
  int Back() const { return (front + 1) % 3; }
  PixelView View(int b) { return {buffers[b].data(), Width, Height, Width}; }

  void Fill(int b, Rect r, uint8_t index) {
    RowKeysWritten(keys[b], r, MixKeys(MixKeys('F', index), MixKeys(MixKeys(r.Left, r.Top), MixKeys(r.Right, r.Bottom))), true);
    FillPixels(View(b), &r, index);
  }
  void Copy(int b, int x, int y, std::vector<uint8_t>& pixels, int w, int h, uint64_t version) {
    Rect from{0, 0, w, h};
    int toX = x, toY = y;
    const PixelView imageView{pixels.data(), w, h, w};
    if (ClipCopy(View(b), toX, toY, imageView, from)) {
      const Rect area{toX, toY, toX + from.Right - from.Left, toY + from.Bottom - from.Top};
      RowKeysWritten(keys[b], area, MixKeys(MixKeys('C', version), MixKeys(MixKeys(toX, toY), MixKeys(from.Left, from.Top))), false);
    }
    CopyPixels(View(b), x, y, imageView, nullptr, true);
  }
  void CopyImage(int b, int x, int y) { Copy(b, x, y, image, 16, 12, imageVersion); }
  void CopyFrame(int b) { Copy(b, 0, 0, frame, Width, Height, frameVersion); }
  void Stretch(int b, Rect dest) {
    const PixelView sourceView{source.data(), SourceWidth, SourceHeight, SourceWidth};
    StretchKeyed(keys[b], View(b), dest, this, sourceView, Rect{0, 0, SourceWidth, SourceHeight},
                 sourceVersions.data());
  }
  void Scribble(int b, std::mt19937& random) {
    RowKeysWritten(keys[b], Rect{0, 0, Width, Height}, FreshRowKey(), true);
    for (int i = 0; i < 20; ++i) buffers[b][random() % buffers[b].size()] = static_cast<uint8_t>(random());
  }
  void ChangeSourceRows(std::mt19937& random) {
    const int top = static_cast<int>(random() % SourceHeight), rows = 1 + static_cast<int>(random() % 4);
    const uint64_t version = FreshRowVersion();
    for (int y = top; y < std::min(top + rows, SourceHeight); ++y) {
      for (int x = 0; x < SourceWidth; ++x) source[y * SourceWidth + x] = static_cast<uint8_t>(random() % 4);
      sourceVersions[y] = version;
    }
  }
  // The flip and the presenter's take: a row whose key it holds must hold
  // those very pixels.
  void Flip() {
    front = Back();
    for (int y = 0; y < Height; ++y) {
      const uint64_t key = RowKey(keys[front], y);
      const uint8_t* row = buffers[front].data() + y * Width;
      if (key == shownKeys[y]) {
        ++rowsSkipped;
        ASSERT_EQ(std::memcmp(row, shown.data() + y * Width, Width), 0) << "row " << y << " kept its key";
        continue;
      }
      ++rowsCompared;
      std::memcpy(shown.data() + y * Width, row, Width);
      shownKeys[y] = key;
    }
  }
};

// Frames as a game runs them: the composition changes a few source rows, the
// back buffer takes the stretch and the cursor, the visible one sometimes
// the frame image, now and then a fill of the whole screen or of the
// picture's rectangle, a write through a lock, or another stretch rectangle.
TEST(RowKeys, RowsWithTheKeyShownHoldThePixelsShown) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    Chain chain;
    for (int i = 0; i < static_cast<int>(chain.image.size()); ++i)
      chain.image[i] = static_cast<uint8_t>(i % 3 == 0 ? 0 : 1 + random() % 200);
    for (int y = 0; y < Chain::Height; ++y)
      for (int x = 0; x < Chain::Width; ++x)
        if (y < 6 || y >= 36 || x < 8 || x >= 48 || random() % 8 == 0)
          chain.frame[y * Chain::Width + x] = static_cast<uint8_t>(1 + random() % 200);
    Rect dest{8, 6, 48, 36};  // 40 x 30: the source's 20 rows stretched 1.5 times
    for (int frame = 0; frame < 200; ++frame) {
      if (random() % 2) chain.ChangeSourceRows(random);
      const int back = chain.Back();
      const int what = static_cast<int>(random() % 40);
      if (what == 0) chain.Fill(back, Rect{0, 0, Chain::Width, Chain::Height}, 0);
      if (what == 1) chain.Fill(back, dest, static_cast<uint8_t>(random() % 3));
      if (what == 2) chain.Scribble(back, random);
      if (what == 3) dest = Rect{4, 2, 44, 32};
      if (what == 4) dest = Rect{8, 6, 48, 36};
      if (what == 5) {
        chain.image[random() % chain.image.size()] ^= 0x5A;
        chain.imageVersion = FreshRowVersion();
      }
      chain.Stretch(back, dest);
      chain.CopyImage(back, dest.Left + static_cast<int>(random() % 40) - 4, dest.Top + static_cast<int>(random() % 30) - 4);
      // The frame picture onto the visible buffer, now and then anew.
      if (what == 6) chain.frameVersion = FreshRowVersion(), chain.frame[random() % chain.frame.size()] ^= 0x33;
      if (what < 8) chain.CopyFrame(chain.front);
      chain.Flip();
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// With nothing changing but the cursor's place, the presenter compares only
// the rows the cursor was or is in.
TEST(RowKeys, AStillPictureIsNotComparedAgain) {
  Chain chain;
  for (size_t i = 0; i < chain.image.size(); ++i) chain.image[i] = static_cast<uint8_t>(i % 2);
  for (size_t i = 0; i < chain.source.size(); ++i) chain.source[i] = static_cast<uint8_t>(i);
  const Rect dest{8, 6, 48, 36};
  for (int b = 0; b < 3; ++b) chain.CopyFrame(b);
  for (int frame = 0; frame < 6; ++frame) {
    chain.Stretch(chain.Back(), dest);
    chain.Flip();
  }
  chain.rowsCompared = chain.rowsSkipped = 0;
  for (int frame = 0; frame < 30; ++frame) {
    chain.Stretch(chain.Back(), dest);
    chain.CopyImage(chain.Back(), 20, 10 + frame % 2);
    chain.Flip();
  }
  // The cursor's 12 rows at two places, 13 rows a frame at most.
  EXPECT_LE(chain.rowsCompared, 30 * 13 + 2 * Chain::Height);
  EXPECT_GE(chain.rowsSkipped, 30 * (Chain::Height - 13) - 2 * Chain::Height);
}

}  // namespace
