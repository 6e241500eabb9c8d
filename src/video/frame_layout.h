#pragma once
// The frame picture's passes over its unpacked pixels: the labels drawn
// group by group in their colours, the transparent hole kept clear of
// them, and the picture indices mapped onto the reserved palette entries.

#include <array>
#include <cstddef>
#include <cstdint>

#include "video/images.h"
#include "video/string_table.h"
#include "video/text.h"

inline constexpr size_t FrameHeaderBytes = 8;  // width and height, 32-bit little-endian
inline constexpr size_t FrameBytes =
    FrameHeaderBytes + size_t{FramePictureWidth} * size_t{FramePictureHeight};

// The stored picture: one PackedBlock of FrameBytes bytes.
extern const uint8_t FramePicture[];
extern const size_t FramePictureSize;

// Picture index -> palette entry, given as runs.
struct RemapRun {
  uint8_t First, Last;  // picture indices
  uint8_t Entry;        // palette entry
};
inline constexpr RemapRun FrameRemapRuns[] = {
    {0, 0, 0},
    {1, 1, 249}, {2, 2, 250}, {3, 3, 251}, {4, 4, 252}, {5, 5, 253}, {6, 6, 254}, {7, 7, 255},
    {8, 55, 251},
    {56, 103, 252},
    {104, 199, 251},
    {200, 244, 249},
    {245, 245, 252},
    {246, 247, 251},
    {248, 248, 249},
    {249, 255, 250},
};

inline constexpr std::array<uint8_t, 256> MakeFrameRemapTable() {
  std::array<uint8_t, 256> table{};
  for (const RemapRun& run : FrameRemapRuns)
    for (int p = run.First; p <= run.Last; ++p) table[p] = run.Entry;
  return table;
}
inline constexpr std::array<uint8_t, 256> FrameRemapTable = MakeFrameRemapTable();

// Every pixel of index `from` becomes `to`.
void ReplaceIndex(uint8_t* pixels, size_t count, uint8_t from, uint8_t to);

// How a label is drawn: its text's top-left corner, its spacing (tight
// where the text is wider than a centred label's box) and its size.
struct LabelLayout {
  int32_t X, Y;
  TextSpacing Spacing;
  TextSize Size;
};
LabelLayout LayOutLabel(const FrameLabel& label, int useChinese);

// Draws one group's labels (1..4) in index 0 on the width x height picture.
void DrawLabelGroup(uint8_t* pixels, int32_t width, int32_t height, int group, int useChinese);

// Where a label's text goes: its top-left corner.
struct LabelPlace {
  int32_t X, Y;
};
LabelPlace PlaceLabel(LabelKind kind, int32_t x, int32_t y, int32_t w, int32_t h, int32_t textWidth,
                      int32_t textHeight);

// From the stored pixels to the finished picture: the labels in their group
// colours, the hole transparent again, every index remapped. Afterwards the
// picture holds only 0 (the hole) and 249..255.
void FinishFramePicture(uint8_t* pixels, int32_t width, int32_t height, int useChinese);
