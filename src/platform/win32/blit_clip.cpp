/*
 * Trims rectangles to surface bounds, with right and bottom exclusive; a false result means an
 * empty or refused rectangle.
 */
#include "platform/win32/blit_clip.h"

#include <algorithm>

namespace win32 {

bool ClipToSurface(int width, int height, Rect& rect) {
  rect.Left = std::max(rect.Left, 0);
  rect.Top = std::max(rect.Top, 0);
  rect.Right = std::min(rect.Right, width);
  rect.Bottom = std::min(rect.Bottom, height);
  return rect.Left < rect.Right && rect.Top < rect.Bottom;
}

bool ClipCopy(int destWidth, int destHeight, int srcWidth, int srcHeight, int& x, int& y,
              Rect& source) {
  if (source.Left < 0 || source.Top < 0 || source.Right > srcWidth || source.Bottom > srcHeight ||
      source.Left >= source.Right || source.Top >= source.Bottom)
    return false;
  if (x < 0) {
    // x is negative, so this moves Left rightwards: x -10 with Left 0 gives Left 10, x 0.
    source.Left -= x;
    x = 0;
  }
  if (y < 0) {
    source.Top -= y;
    y = 0;
  }
  // Needs the x and Left adjusted above; x at or past destWidth leaves nothing, which the last
  // test catches.
  source.Right = std::min(source.Right, source.Left + (destWidth - x));
  source.Bottom = std::min(source.Bottom, source.Top + (destHeight - y));
  return source.Left < source.Right && source.Top < source.Bottom;
}

}  // namespace win32
