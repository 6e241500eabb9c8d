#pragma once
// The pixel work behind the display layer's fills and copies, for backends
// whose surfaces are plain 8-bit pixel arrays in memory (the headless and
// the SDL backend both keep the chain and its surfaces themselves).

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/display.h"

struct PixelView {
  uint8_t* Pixels;
  int Width, Height;  // pixels
  int Pitch;          // bytes from one row to the next
};

// Cuts `rect` to the view; false when nothing of it is left.
bool ClipRect(const PixelView& view, Rect& rect);
// True when `rect` is non-empty and lies wholly inside the view.
bool RectInside(const PixelView& view, const Rect& rect);
// A copy of `sourceRect` of `source` to (x, y) of `destination`: moves x, y
// and the source rectangle so that only the part inside the destination is
// copied. False when nothing is to be copied, or when the source rectangle
// is not inside its surface. Only the views' sizes count, so a backend that
// copies through another interface clips with views without pixels.
bool ClipCopy(const PixelView& destination, int& x, int& y, const PixelView& source, Rect& sourceRect);

// Fills `rect` (the whole view when null), clipped, with `index`.
void FillPixels(const PixelView& destination, const Rect* rect, uint8_t index);

// Nearest-neighbour scaling of `sourceRect` (which must lie inside the
// source) onto `destRect`, clipped to the destination: destination row y
// takes source row top + (y - destTop) * srcH / destH, columns likewise; the
// mapping is that of the whole rectangle, so clipping does not shift it.
//
// With `destRowHolds` and `sourceRowVersions` (one entry per row of the
// destination and of the source): a destination row is left alone when its
// entry equals the version of the source row it would take, and takes the
// version when it is copied. The caller keeps the versions distinct for
// every content a row has had, and the entries of rows written otherwise
// 0, which no version is.
void StretchPixels(const PixelView& destination, const Rect& destRect, const PixelView& source,
                   const Rect& sourceRect, uint64_t* destRowHolds = nullptr,
                   const uint64_t* sourceRowVersions = nullptr);

// Copies `sourceRect` (the whole source when null; it must lie inside the
// source) to (x, y), clipped to the destination; with `keyZero` source
// pixels of index 0 leave the destination unchanged.
void CopyPixels(const PixelView& destination, int x, int y, const PixelView& source,
                const Rect* sourceRect, bool keyZero);

// Whether a[0..n-1] equals b[0..n-1], 8 bytes at a time: composition and
// the web picture compare most of a frame with its copy every frame, and a
// C library's memcmp may go a byte at a time (the web build's does).
inline bool SameBytes(const uint8_t* a, const uint8_t* b, size_t n) {
  uint64_t differ = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    differ |= x ^ y;
  }
  for (; i < n; ++i) differ |= a[i] ^ b[i];
  return differ == 0;
}
