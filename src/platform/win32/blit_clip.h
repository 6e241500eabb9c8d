#pragma once
// Rectangles cut to the surfaces of a copy or a fill. The display
// interface refuses a rectangle that leaves its surface (it copies nothing
// at all), while our display layer promises a copy clipped to the
// destination; the backend clips before it calls.

#include "platform/display.h"

namespace win32 {

// Cuts `rect` to a width x height surface; false when nothing is left.
bool ClipToSurface(int width, int height, Rect& rect);

// A copy of `source` (a rectangle that must lie inside the srcWidth x
// srcHeight source) to (x, y) of a destWidth x destHeight destination:
// moves x, y and the source rectangle so that only the part inside the
// destination is copied. False when nothing is to be copied, or the
// source rectangle is not inside its surface.
bool ClipCopy(int destWidth, int destHeight, int srcWidth, int srcHeight, int& x, int& y,
              Rect& source);

}  // namespace win32
