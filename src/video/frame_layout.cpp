#include "video/frame_layout.h"

#include <cstring>

#include "video/string_table.h"
#include "video/text.h"

namespace {

constexpr uint8_t Placeholder = 255;

}  // namespace

void ReplaceIndex(uint8_t* pixels, size_t count, uint8_t from, uint8_t to) {
  for (size_t i = 0; i < count; ++i)
    if (pixels[i] == from) pixels[i] = to;
}

LabelPlace PlaceLabel(LabelKind kind, int32_t x, int32_t y, int32_t w, int32_t h, int32_t textWidth,
                      int32_t textHeight) {
  // C++ division truncates toward zero, so a text wider than its box
  // starts left of it by half the excess.
  const int32_t top = y + (h - textHeight) / 2;
  if (kind == LabelKind::Left) return {x, top};
  return {x + (w - textWidth) / 2, top};
}

LabelLayout LayOutLabel(const FrameLabel& label, int useChinese) {
  const char* text = LabelText(label, useChinese);
  const size_t length = std::strlen(text);
  // A text wider than its box ("Yourself" in the 52 pixels of a legend
  // box) is set tight, which brings it inside.
  TextSpacing spacing = TextSpacing::Normal;
  TextSize size = MeasureText(text, length);
  if (label.Kind == LabelKind::Centred && size.Width > label.W) {
    spacing = TextSpacing::Tight;
    size = MeasureText(text, length, spacing);
  }
  const LabelPlace at = PlaceLabel(label.Kind, label.X, label.Y, label.W, label.H, size.Width, size.Height);
  return {at.X, at.Y, spacing, size};
}

void DrawLabelGroup(uint8_t* pixels, int32_t width, int32_t height, int group, int useChinese) {
  const PixelTarget target{pixels, width, height, width};
  for (const FrameLabel& label : StringTable) {
    if (label.Group != group) continue;
    const char* text = LabelText(label, useChinese);
    const LabelLayout at = LayOutLabel(label, useChinese);
    DrawText(target, at.X, at.Y, text, std::strlen(text), 0, -1, at.Spacing);
  }
}

void FinishFramePicture(uint8_t* pixels, int32_t width, int32_t height, int useChinese) {
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Until the labels are in, the hole waits as the placeholder, so that the
  // only pixels of index 0 are those of the group just drawn.
  ReplaceIndex(pixels, count, 0, Placeholder);
  for (int group = 1; group <= LabelGroupCount; ++group) {
    DrawLabelGroup(pixels, width, height, group, useChinese);
    ReplaceIndex(pixels, count, 0, LabelGroupColour[group]);
  }
  ReplaceIndex(pixels, count, Placeholder, 0);
  for (size_t i = 0; i < count; ++i) pixels[i] = FrameRemapTable[pixels[i]];
}
