// STAND-IN pictures: a plain bevelled frame picture, plain buttons and a
// simple hand cursor, drawn at start-up in the right sizes, layout and
// reserved colours. The assets work replaces this file with the program's
// own images; only the names in video/images.h must stay.
#include <cstring>

#include "video/images.h"

namespace {

constexpr uint8_t Black = 249, Grey = 250, Silver = 251, White = 252, Yellow = 254;

// Hole of the frame picture: the viewport of the framed mouse mode.
constexpr int HoleLeft = 64, HoleTop = 90, HoleRight = 576, HoleBottom = 474;

uint8_t FramePixels[FramePictureWidth * FramePictureHeight];
uint8_t ButtonPixels[2 * ButtonCount][2][64 * ButtonHeight];
uint8_t CursorPixels[2][CursorWidth * CursorHeight];

void FillRect(uint8_t* image, int stride, int left, int top, int right, int bottom, uint8_t index) {
  for (int y = top; y < bottom; ++y) std::memset(image + y * stride + left, index, right - left);
}

// A raised bevel (light upper left, dark lower right) of `depth` pixels
// round the rectangle; inverted when `sunken`.
void Bevel(uint8_t* image, int stride, int left, int top, int right, int bottom, bool sunken) {
  const uint8_t light = sunken ? Black : White;
  const uint8_t dark = sunken ? White : Black;
  const uint8_t lightInner = sunken ? Grey : Silver;
  const uint8_t darkInner = sunken ? Silver : Grey;
  FillRect(image, stride, left, top, right, top + 1, light);
  FillRect(image, stride, left, top, left + 1, bottom, light);
  FillRect(image, stride, left, bottom - 1, right, bottom, dark);
  FillRect(image, stride, right - 1, top, right, bottom, dark);
  FillRect(image, stride, left + 1, top + 1, right - 1, top + 2, lightInner);
  FillRect(image, stride, left + 1, top + 1, left + 2, bottom - 1, lightInner);
  FillRect(image, stride, left + 1, bottom - 2, right - 1, bottom - 1, darkInner);
  FillRect(image, stride, right - 2, top + 1, right - 1, bottom - 1, darkInner);
}

void DrawFrame() {
  uint8_t* p = FramePixels;
  const int w = FramePictureWidth;
  FillRect(p, w, 0, 0, w, FramePictureHeight, Silver);
  Bevel(p, w, 0, 0, w, FramePictureHeight, false);
  // The hole's sunken two-pixel bevel lies outside it, so the hole stays
  // exactly the viewport.
  FillRect(p, w, HoleLeft - 2, HoleTop - 2, HoleRight, HoleTop, Grey);
  FillRect(p, w, HoleLeft - 2, HoleTop - 2, HoleLeft, HoleBottom, Grey);
  FillRect(p, w, HoleLeft - 1, HoleTop - 1, HoleRight, HoleTop, Black);
  FillRect(p, w, HoleLeft - 1, HoleTop - 1, HoleLeft, HoleBottom, Black);
  FillRect(p, w, HoleLeft - 2, HoleBottom, HoleRight + 2, HoleBottom + 2, Silver);
  FillRect(p, w, HoleRight, HoleTop - 2, HoleRight + 2, HoleBottom + 2, Silver);
  FillRect(p, w, HoleLeft - 1, HoleBottom + 1, HoleRight + 2, HoleBottom + 2, White);
  FillRect(p, w, HoleRight + 1, HoleTop - 1, HoleRight + 2, HoleBottom + 2, White);
  FillRect(p, w, HoleLeft, HoleTop, HoleRight, HoleBottom, 0);
}

// Face, bevel and a plain label mark: a bar for the English set, a block
// for the Chinese one; pressed: bevel inverted, label yellow, a pixel lower.
void DrawButton(uint8_t* image, int width, bool pressed, bool english) {
  FillRect(image, width, 0, 0, width, ButtonHeight, Silver);
  Bevel(image, width, 0, 0, width, ButtonHeight, pressed);
  const uint8_t label = pressed ? Yellow : Grey;
  const int drop = pressed ? 1 : 0;
  const int labelHeight = english ? 3 : 8;
  const int top = (ButtonHeight - labelHeight) / 2 + drop;
  FillRect(image, width, width / 4, top, width - width / 4, top + labelHeight, label);
}

// A hand pointing up, its finger tip in columns 6..9 of the top row (the
// hot spot is column 7); the pressed hand has its finger bent.
void DrawCursor(uint8_t* image, int fingerTop) {
  std::memset(image, 0, CursorWidth * CursorHeight);
  FillRect(image, CursorWidth, 6, fingerTop, 10, 14, Black);
  FillRect(image, CursorWidth, 7, fingerTop + 1, 9, 14, White);
  FillRect(image, CursorWidth, 2, 13, 21, 31, Black);
  FillRect(image, CursorWidth, 3, 14, 20, 30, White);
}

bool DrawAll() {
  DrawFrame();
  for (int set = 0; set < 2; ++set)
    for (int i = 0; i < ButtonCount; ++i)
      for (int pressed = 0; pressed < 2; ++pressed)
        DrawButton(ButtonPixels[set * ButtonCount + i][pressed], ButtonWidths[i], pressed != 0, set == 1);
  DrawCursor(CursorPixels[0], 0);
  DrawCursor(CursorPixels[1], 5);
  return true;
}

[[maybe_unused]] const bool Drawn = DrawAll();

}  // namespace

#define BUTTON(n) {ButtonPixels[n][0], ButtonPixels[n][1]}
const ButtonImagePair ButtonImages[2 * ButtonCount] = {
    BUTTON(0),  BUTTON(1),  BUTTON(2),  BUTTON(3),  BUTTON(4),  BUTTON(5),  BUTTON(6),
    BUTTON(7),  BUTTON(8),  BUTTON(9),  BUTTON(10), BUTTON(11), BUTTON(12), BUTTON(13),
    BUTTON(14), BUTTON(15), BUTTON(16), BUTTON(17), BUTTON(18), BUTTON(19),
};
#undef BUTTON

const uint8_t* const CursorReleased = CursorPixels[0];
const uint8_t* const CursorPressed = CursorPixels[1];
const uint8_t* const FramePicturePixels = FramePixels;
