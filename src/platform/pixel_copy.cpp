/*
 * Clips, fills, scales and copies rectangles of 8-bit pixels in memory. Rectangles are half-open:
 * Right and Bottom name the first column and row outside. The drawing functions settle the
 * clipping first, through ClipRect or ClipCopy, and return without writing when nothing is left,
 * so their row loops need no bounds checks. No state is kept between calls; what StretchPixels
 * knows of earlier copies lives in the caller's row arrays.
 */
#include "platform/pixel_copy.h"

#include <algorithm>
#include <cstring>

namespace {

uint8_t* Row(const PixelView& view, int y) {
  // Widened before multiplying, so the byte offset of a far row does not overflow int.
  return view.Pixels + static_cast<size_t>(y) * static_cast<size_t>(view.Pitch);
}

}  // namespace

// On false the rectangle has still been changed and may be inverted, so it must not be used.
bool ClipRect(const PixelView& view, Rect& rect) {
  rect.Left = std::max(rect.Left, 0);
  rect.Top = std::max(rect.Top, 0);
  rect.Right = std::min(rect.Right, view.Width);
  rect.Bottom = std::min(rect.Bottom, view.Height);
  return rect.Left < rect.Right && rect.Top < rect.Bottom;
}

bool RectInside(const PixelView& view, const Rect& rect) {
  return rect.Left >= 0 && rect.Top >= 0 && rect.Right <= view.Width &&
         rect.Bottom <= view.Height && rect.Left < rect.Right && rect.Top < rect.Bottom;
}

bool ClipCopy(const PixelView& destination, int& x, int& y, const PixelView& source, Rect& sourceRect) {
  if (!RectInside(source, sourceRect)) return false;
  if (x < 0) {
    // x is negative here, so subtracting it moves Left rightwards: x = -3 with Left = 10 gives
    // Left = 13 and x = 0.
    sourceRect.Left -= x;
    x = 0;
  }
  if (y < 0) {
    sourceRect.Top -= y;
    y = 0;
  }
  // Comes after the shift above, since it measures from the new Left and x. With x at or past the
  // destination's width, Right ends at or below Left and the copy is refused.
  sourceRect.Right = std::min(sourceRect.Right, sourceRect.Left + (destination.Width - x));
  sourceRect.Bottom = std::min(sourceRect.Bottom, sourceRect.Top + (destination.Height - y));
  return sourceRect.Left < sourceRect.Right && sourceRect.Top < sourceRect.Bottom;
}

void FillPixels(const PixelView& destination, const Rect* rect, uint8_t index) {
  Rect r = rect ? *rect : Rect{0, 0, destination.Width, destination.Height};
  // An inverted rectangle must not get further: its negative width would become a huge size_t in
  // memset.
  if (!ClipRect(destination, r)) return;
  for (int y = r.Top; y < r.Bottom; ++y)
    std::memset(Row(destination, y) + r.Left, index, static_cast<size_t>(r.Right - r.Left));
}

void StretchPixels(const PixelView& destination, const Rect& destRect, const PixelView& source,
                   const Rect& sourceRect, uint64_t* destRowHolds, const uint64_t* sourceRowVersions) {
  const bool tracked = destRowHolds && sourceRowVersions;
  if (!RectInside(source, sourceRect)) return;
  const int destW = destRect.Right - destRect.Left, destH = destRect.Bottom - destRect.Top;
  if (destW <= 0 || destH <= 0) return;
  const int srcW = sourceRect.Right - sourceRect.Left, srcH = sourceRect.Bottom - sourceRect.Top;
  // Clipped in a copy, because the scaling below still measures from the unclipped destRect.
  Rect clip = destRect;
  if (!ClipRect(destination, clip)) return;
  const int width = clip.Right - clip.Left;
  // At the same width the column mapping is the identity and whole rows
  // are copied; otherwise the source column of each destination column is
  // worked out once per call, into a table on the stack for any width a
  // display has (a wider destination works each column out as it goes).
  const bool sameWidth = srcW == destW;
  constexpr int ColumnTableSize = 4096;
  int columns[ColumnTableSize];
  const bool columnTable = !sameWidth && width <= ColumnTableSize;
  const auto sourceColumn = [&](int x) {
    const int dx = clip.Left + x - destRect.Left;
    // Multiplied in 64 bits, then rounded down: 320 columns stretched to 640 give dx = 101 the
    // source column 50.
    return sourceRect.Left + static_cast<int>(static_cast<int64_t>(dx) * srcW / destW);
  };
  if (columnTable)
    for (int x = 0; x < width; ++x) columns[x] = sourceColumn(x);
  const int firstColumn = sourceRect.Left + (clip.Left - destRect.Left);
  // The source row, stepped row by row as quotient and remainder.
  const int64_t start = static_cast<int64_t>(clip.Top - destRect.Top) * srcH;
  // With srcH = 200, destH = 480 and 5 rows clipped off the top, start is 1000: source row 2,
  // remainder 40. The next rows have remainders 240 and 440, then 640 wraps to 160 and row 3
  // begins.
  int sy = sourceRect.Top + static_cast<int>(start / destH);
  int64_t remainder = start % destH;
  if (sameWidth && tracked) {
    // The common case, kept lean: whole rows by the row versions.
    const uint8_t* srcRow = Row(source, sy) + firstColumn;
    uint8_t* dstRow = Row(destination, clip.Top) + clip.Left;
    const size_t count = static_cast<size_t>(width);
    for (int y = clip.Top; y < clip.Bottom; ++y, dstRow += destination.Pitch) {
      const uint64_t version = sourceRowVersions[sy];
      // Indexed by the destination's own row, not from the clip. Only versions are compared, so a
      // caller that moves or resizes either rectangle has to reset the entries first.
      if (destRowHolds[y] != version) {
        destRowHolds[y] = version;
        std::memmove(dstRow, srcRow, count);
      }
      remainder += srcH;
      while (remainder >= destH) {
        remainder -= destH;
        ++sy;
        srcRow += source.Pitch;
      }
    }
    return;
  }
  for (int y = clip.Top; y < clip.Bottom; ++y) {
    // A tracked row that holds this source row already is left alone.
    if (!tracked || destRowHolds[y] != sourceRowVersions[sy]) {
      const uint8_t* srcRow = Row(source, sy);
      uint8_t* dstRow = Row(destination, y) + clip.Left;
      if (sameWidth) {
        std::memmove(dstRow, srcRow + firstColumn, static_cast<size_t>(width));
      } else if (columnTable) {
        for (int x = 0; x < width; ++x) dstRow[x] = srcRow[columns[x]];
      } else {
        for (int x = 0; x < width; ++x) dstRow[x] = srcRow[sourceColumn(x)];
      }
      if (tracked) destRowHolds[y] = sourceRowVersions[sy];
    }
    remainder += srcH;
    // A loop, not a single test: when shrinking, srcH exceeds destH and one step can pass several
    // source rows.
    while (remainder >= destH) {
      remainder -= destH;
      ++sy;
    }
  }
}

void CopyPixels(const PixelView& destination, int x, int y, const PixelView& source,
                const Rect* sourceRect, bool keyZero) {
  Rect s = sourceRect ? *sourceRect : Rect{0, 0, source.Width, source.Height};
  // Works on the by-value x and y and the local s, so the caller's rectangle stays as it was.
  if (!ClipCopy(destination, x, y, source, s)) return;
  const int width = s.Right - s.Left;
  for (int row = 0; row < s.Bottom - s.Top; ++row) {
    const uint8_t* srcRow = Row(source, s.Top + row) + s.Left;
    uint8_t* dstRow = Row(destination, y + row) + x;
    if (keyZero) {
      // Every byte written back, so that the loop becomes packed selects.
      for (int col = 0; col < width; ++col) dstRow[col] = srcRow[col] != 0 ? srcRow[col] : dstRow[col];
    } else {
      // memmove, as source and destination may be the same surface and a row may overlap itself.
      std::memmove(dstRow, srcRow, static_cast<size_t>(width));
    }
  }
}
