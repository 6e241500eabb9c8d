#include "video/frame_layout.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "video/string_table.h"
#include "video/text.h"

namespace {

constexpr uint8_t Placeholder = 255;

// Labels draw in index 0 and each group's pixels are then found by that
// index, so no group may leave its pixels at 0 for the next one to take.
constexpr bool GroupColoursAreDrawn() {
  for (int group = 1; group <= LabelGroupCount; ++group)
    if (LabelGroupColour[group] == 0) return false;
  return true;
}
static_assert(GroupColoursAreDrawn());

// Every stored index to its palette entry, the placeholder to the hole's.
constexpr std::array<uint8_t, 256> MakeFinalRemap() {
  std::array<uint8_t, 256> table = FrameRemapTable;
  table[Placeholder] = FrameRemapTable[0];
  return table;
}
constexpr std::array<uint8_t, 256> FinalRemap = MakeFinalRemap();

// The stored picture and the labels use only the picture indices 0..7,
// which map to 0 and 249..255: index v (1..7) to 248 + v.
constexpr bool LowIndicesAddUp() {
  if (FinalRemap[0] != 0) return false;
  for (int v = 1; v < 8; ++v)
    if (FinalRemap[v] != 248 + v) return false;
  return true;
}
static_assert(LowIndicesAddUp());

// Remaps every pixel, eight at a time where all eight are below 8.
void RemapPixels(uint8_t* pixels, size_t count) {
  constexpr uint64_t Ones = 0x0101010101010101u;
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t word;
    std::memcpy(&word, pixels + i, 8);
    if ((word & 0xF8 * Ones) != 0) {
      for (size_t k = i; k < i + 8; ++k) pixels[k] = FinalRemap[pixels[k]];
      continue;
    }
    // Bit 7 of each byte of word + 0x7F..7F is set where that byte is not 0
    // (no byte carries into the next: all are below 8).
    const uint64_t notZero = ((word + 0x7F * Ones) & 0x80 * Ones) >> 7;
    word += notZero * 0xF8;
    std::memcpy(pixels + i, &word, 8);
  }
  for (; i < count; ++i) pixels[i] = FinalRemap[pixels[i]];
}

// The rows a label's text can touch: text is drawn in the FontHeight rows
// from its top, clipped to the picture.
struct RowBand {
  int32_t Top, Bottom;
};

RowBand LabelRows(const FrameLabel& label, int32_t height, int useChinese) {
  const LabelLayout at = LayOutLabel(label, useChinese);
  return {std::clamp(at.Y, 0, height), std::clamp(at.Y + FontHeight, 0, height)};
}

void ReplaceInRows(uint8_t* pixels, int32_t width, RowBand rows, uint8_t from, uint8_t to) {
  if (rows.Bottom <= rows.Top) return;
  ReplaceIndex(pixels + static_cast<size_t>(rows.Top) * static_cast<size_t>(width),
               static_cast<size_t>(rows.Bottom - rows.Top) * static_cast<size_t>(width), from, to);
}

}  // namespace

void ReplaceIndex(uint8_t* pixels, size_t count, uint8_t from, uint8_t to) {
  // A select rather than a branch, so that the loop is vectorised.
  for (size_t i = 0; i < count; ++i) pixels[i] = pixels[i] == from ? to : pixels[i];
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
  RowBand rows[FrameLabelCount];
  for (int i = 0; i < FrameLabelCount; ++i) rows[i] = LabelRows(StringTable[i], height, useChinese);
  // Until the labels are in, the hole waits as the placeholder, so that the
  // only pixels of index 0 are those of the group just drawn. Only rows a
  // label touches are searched: elsewhere the hole is 0 already, and the
  // placeholder would become 0 again at the end.
  for (const RowBand& band : rows) ReplaceInRows(pixels, width, band, 0, Placeholder);
  for (int group = 1; group <= LabelGroupCount; ++group) {
    DrawLabelGroup(pixels, width, height, group, useChinese);
    for (int i = 0; i < FrameLabelCount; ++i)
      if (StringTable[i].Group == group) ReplaceInRows(pixels, width, rows[i], 0, LabelGroupColour[group]);
  }
  RemapPixels(pixels, static_cast<size_t>(width) * static_cast<size_t>(height));
}
