/*
 * Checks the clipping arithmetic that comes before a pixel copy or a fill. ClipCopy and ClipRect
 * change their arguments in place and return whether anything is left to draw. The surfaces here
 * are bare sizes with a null pixel pointer, so the clipping must work from width and height alone.
 * Right and Bottom are exclusive in these rectangles.
 */
#include <gtest/gtest.h>

#include "platform/pixel_copy.h"

namespace {

// A surface of that size, for the clipping alone.
PixelView Size(int width, int height) { return {nullptr, width, height, 0}; }

// X and Y are the place in the destination, Source the part of the image to copy. A cut on the
// left or top moves both: at X = -7 the copy goes to 0 and Source.Left becomes 7. A cut on the
// right or bottom shortens the source alone: from 504, 512 - 504 = 8 columns fit.
struct CopyCase {
  const char* What;
  int X, Y;
  Rect Source;
  bool Copies;
  int ExpectX, ExpectY;
  Rect ExpectSource;
};

// A 24 x 32 image (the cursor's size) onto a 512 x 384 destination.
const CopyCase CopyCases[] = {
    {"inside", 100, 50, {0, 0, 24, 32}, true, 100, 50, {0, 0, 24, 32}},
    {"part of the source, inside", 10, 10, {4, 5, 20, 30}, true, 10, 10, {4, 5, 20, 30}},
    {"cut at the left edge", -7, 0, {0, 0, 24, 32}, true, 0, 0, {7, 0, 24, 32}},
    {"cut at the top edge", 3, -31, {0, 0, 24, 32}, true, 3, 0, {0, 31, 24, 32}},
    {"cut at the right edge", 504, 0, {0, 0, 24, 32}, true, 504, 0, {0, 0, 8, 32}},
    {"cut at the bottom edge", 0, 383, {0, 0, 24, 32}, true, 0, 383, {0, 0, 24, 1}},
    {"cut at two edges of a part", -3, 380, {2, 2, 20, 20}, true, 0, 380, {5, 2, 20, 6}},
    {"touching the right edge from outside", 512, 0, {0, 0, 24, 32}, false, 0, 0, {}},
    {"below the destination", 0, 384, {0, 0, 24, 32}, false, 0, 0, {}},
    {"wholly left of it", -24, 0, {0, 0, 24, 32}, false, 0, 0, {}},
    {"source rectangle beyond the source", 0, 0, {0, 0, 25, 32}, false, 0, 0, {}},
    {"source rectangle before the source", 0, 0, {-1, 0, 24, 32}, false, 0, 0, {}},
    {"empty source rectangle", 0, 0, {5, 5, 5, 20}, false, 0, 0, {}},
};

TEST(PixelClip, CopyIsCutToTheDestinationAndMovesTheSourceWithIt) {
  for (const CopyCase& c : CopyCases) {
    SCOPED_TRACE(c.What);
    int x = c.X, y = c.Y;
    Rect s = c.Source;
    ASSERT_EQ(ClipCopy(Size(512, 384), x, y, Size(24, 32), s), c.Copies);
    // After a refusal the position and rectangle are not checked, so a caller should not rely on
    // them.
    if (!c.Copies) continue;
    EXPECT_EQ(x, c.ExpectX);
    EXPECT_EQ(y, c.ExpectY);
    EXPECT_EQ(s.Left, c.ExpectSource.Left);
    EXPECT_EQ(s.Top, c.ExpectSource.Top);
    EXPECT_EQ(s.Right, c.ExpectSource.Right);
    EXPECT_EQ(s.Bottom, c.ExpectSource.Bottom);
  }
}

// The 640 x 480 frame picture in the 512 x 384 mode: what fits is copied.
TEST(PixelClip, PictureLargerThanTheScreenIsCopiedWhereItFits) {
  int x = 0, y = 0;
  Rect s{0, 0, 640, 480};
  ASSERT_TRUE(ClipCopy(Size(512, 384), x, y, Size(640, 480), s));
  EXPECT_EQ(s.Right, 512);
  EXPECT_EQ(s.Bottom, 384);
}

TEST(PixelClip, FillRectangleIsCutToTheSurface) {
  Rect inside{64, 90, 576, 474};
  ASSERT_TRUE(ClipRect(Size(640, 480), inside));
  EXPECT_EQ(inside.Right, 576);
  EXPECT_EQ(inside.Bottom, 474);

  // The 640 x 480 viewport of the framed picture in a 512 x 384 mode.
  Rect over{64, 90, 576, 474};
  ASSERT_TRUE(ClipRect(Size(512, 384), over));
  EXPECT_EQ(over.Left, 64);
  EXPECT_EQ(over.Top, 90);
  EXPECT_EQ(over.Right, 512);
  EXPECT_EQ(over.Bottom, 384);

  // Cut to 0, 0, 5, 5: for a fill there is no source to move along.
  Rect negative{-10, -10, 5, 5};
  ASSERT_TRUE(ClipRect(Size(640, 480), negative));
  EXPECT_EQ(negative.Left, 0);
  EXPECT_EQ(negative.Top, 0);

  // Column 640 is the first one outside, so a rectangle that merely touches the edge is refused,
  // as is one without width.
  Rect outside{640, 0, 700, 10};
  EXPECT_FALSE(ClipRect(Size(640, 480), outside));
  Rect empty{10, 10, 10, 20};
  EXPECT_FALSE(ClipRect(Size(640, 480), empty));
}

}  // namespace
