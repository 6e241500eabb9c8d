#pragma once
// The processor's part of presenting a picture: rows of palette indices
// turned into 32-bit pixels through a colour table, and for the window
// surface scaled up on the way. Plain C++ over caller's memory; nothing
// here allocates, so the presenter can run it on every picture.

#include <cstdint>

// The colour table of a palette in the output's pixel format, and the same
// colour twice in a 64-bit word, for writing two output pixels at once.
struct RowColours {
  uint32_t One[256];
  uint64_t Two[256];
};
void SetRowColours(RowColours& colours, const uint32_t (&pixels)[256]);

// `width` source pixels into `width` output pixels.
void ConvertRow(const uint8_t* source, int width, const RowColours& colours, uint32_t* out);

// `width` source pixels into `width` x `scale` output pixels, each source
// pixel repeated `scale` times (scale >= 1).
void ScaleRowWhole(const uint8_t* source, int width, int scale, const RowColours& colours, uint32_t* out);

// Twice `width` source pixels into each of the two output rows `top` and
// `bottom`: the common case of a 640-wide picture on a 1280-wide screen,
// written in one pass. Where the rows are 16-byte aligned the stores go
// past the cache: the pixels are for the display server, not for us.
void ScaleRowDouble(const uint8_t* source, int width, const RowColours& colours, uint32_t* top, uint32_t* bottom);

// `outWidth` output pixels, output pixel x showing source pixel
// columns[x]: any scale, also below 1.
void ScaleRowColumns(const uint8_t* source, const uint16_t* columns, int outWidth, const RowColours& colours,
                     uint32_t* out);

// The columns table of ScaleRowColumns for `width` source pixels shown
// `outWidth` wide (nearest column).
void FillColumns(int width, int outWidth, uint16_t* columns);

// The output rows [first, end) that show source row `row` of a picture
// `height` rows tall shown `outHeight` rows tall (nearest row); empty when
// the picture shrinks past it.
struct RowSpan {
  int First, End;
};
RowSpan OutputRowsOf(int row, int height, int outHeight);

// The columns [First, End) of a row `width` pixels wide where `now`
// differs from `before`, widened outward to whole groups of ColumnGroup
// pixels (so that output written from First on stays aligned); empty
// (First == End) where the rows are equal.
inline constexpr int ColumnGroup = 8;
struct ColumnSpan {
  int First, End;
};
ColumnSpan ChangedColumns(const uint8_t* before, const uint8_t* now, int width);
