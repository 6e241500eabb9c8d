/*
 * Turns rows of 8-bit palette pixels into 32-bit pixels, at whole scales or stretched to any
 * width. SetRowColours has to fill the colour tables before a row is converted, and FillColumns
 * the column map before ScaleRowColumns uses it. OutputRowsOf gives the matching rows of the
 * output, and ChangedColumns narrows a row to the part that differs from an earlier one. Nothing
 * is kept between calls, and the caller provides buffers of sufficient size.
 */
#include "platform/sdl/row_scaler.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void SetRowColours(RowColours& colours, const uint32_t (&pixels)[256]) {
  for (int i = 0; i < 256; ++i) {
    colours.One[i] = pixels[i];
    // Both halves hold the same pixel, so one 8-byte store writes it twice whatever the byte
    // order: 0x00112233 becomes 0x0011223300112233.
    colours.Two[i] = uint64_t{pixels[i]} | uint64_t{pixels[i]} << 32;
  }
}

void ConvertRow(const uint8_t* source, int width, const RowColours& colours, uint32_t* out) {
  for (int x = 0; x < width; ++x) out[x] = colours.One[source[x]];
}

void ScaleRowWhole(const uint8_t* source, int width, int scale, const RowColours& colours, uint32_t* out) {
  switch (scale) {
    case 1:
      ConvertRow(source, width, colours, out);
      return;
    case 2:
      // One table look-up and one 64-bit store per source pixel.
      for (int x = 0; x < width; ++x) std::memcpy(out + 2 * x, &colours.Two[source[x]], 8);
      return;
    case 3:
      for (int x = 0; x < width; ++x) {
        // Copied with memcpy because out + 3 * x is often not 8-byte aligned. For x = 1 this fills
        // pixels 3 and 4, and the next line fills 5.
        std::memcpy(out + 3 * x, &colours.Two[source[x]], 8);
        out[3 * x + 2] = colours.One[source[x]];
      }
      return;
    case 4:
      for (int x = 0; x < width; ++x) {
        const uint64_t two = colours.Two[source[x]];
        std::memcpy(out + 4 * x, &two, 8);
        std::memcpy(out + 4 * x + 2, &two, 8);
      }
      return;
    default:
      for (int x = 0; x < width; ++x) {
        const uint32_t c = colours.One[source[x]];
        for (int k = 0; k < scale; ++k) out[x * scale + k] = c;
      }
  }
}

void ScaleRowDouble(const uint8_t* source, int width, const RowColours& colours, uint32_t* top, uint32_t* bottom) {
  int x = 0;
#if defined(__SSE2__)
  // The streaming stores below fault on an address that is not a multiple of 16; the OR tests both
  // rows at once.
  if (((reinterpret_cast<uintptr_t>(top) | reinterpret_cast<uintptr_t>(bottom)) & 15) == 0) {
    for (; x + 1 < width; x += 2) {
      // The first argument is the high half, so the pixel at x + 1 lands to the right of the one
      // at x.
      const __m128i four = _mm_set_epi64x(static_cast<long long>(colours.Two[source[x + 1]]),
                                          static_cast<long long>(colours.Two[source[x]]));
      _mm_stream_si128(reinterpret_cast<__m128i*>(top + 2 * x), four);
      _mm_stream_si128(reinterpret_cast<__m128i*>(bottom + 2 * x), four);
    }
    // Whoever reads the rows next sees them whole.
    _mm_sfence();
  }
#endif
  // Finishes an odd width (for 5, the pixel at x = 4), or does the whole row where the streaming
  // loop did not run.
  for (; x < width; ++x) {
    std::memcpy(top + 2 * x, &colours.Two[source[x]], 8);
    std::memcpy(bottom + 2 * x, &colours.Two[source[x]], 8);
  }
}

void ScaleRowColumns(const uint8_t* source, const uint16_t* columns, int outWidth, const RowColours& colours,
                     uint32_t* out) {
  for (int x = 0; x < outWidth; ++x) out[x] = colours.One[source[columns[x]]];
}

void FillColumns(int width, int outWidth, uint16_t* columns) {
  // Rounds down, so the last column stays inside the source: 320 to 800 gives 799 * 320 / 800 =
  // 319.
  for (int x = 0; x < outWidth; ++x) columns[x] = static_cast<uint16_t>(int64_t{x} * width / outWidth);
}

RowSpan OutputRowsOf(int row, int height, int outHeight) {
  // Output row y shows source row y * height / outHeight: the first y with
  // y * height >= row * outHeight, up to the first for row + 1.
  auto firstFor = [&](int r) { return static_cast<int>((int64_t{r} * outHeight + height - 1) / height); };
  // The end is exclusive. With 200 rows shown on 480, row 0 covers 0 to 3 and row 1 covers 3 to 5;
  // when shrinking, a span can be empty.
  return {firstFor(row), firstFor(row + 1)};
}

ColumnSpan ChangedColumns(const uint8_t* before, const uint8_t* now, int width) {
  if (width <= 0 || std::memcmp(before, now, static_cast<size_t>(width)) == 0) return {0, 0};
  // The rows differ somewhere: the first and the last differing group.
  static_assert(ColumnGroup == 8, "a group is compared as one 64-bit word");
  auto groupDiffers = [&](int x) {
    // The last group may be short; comparing only what is left keeps the read inside the row.
    if (width - x < ColumnGroup) return std::memcmp(before + x, now + x, static_cast<size_t>(width - x)) != 0;
    uint64_t a, b;
    std::memcpy(&a, before + x, 8);
    std::memcpy(&b, now + x, 8);
    return a != b;
  };
  // Neither search needs a bound, since memcmp has already found a difference. With width 20 and
  // only pixel 18 changed, both stop at 16 and the span is 16 to 20.
  int first = 0;
  while (!groupDiffers(first)) first += ColumnGroup;
  int last = (width - 1) / ColumnGroup * ColumnGroup;
  while (!groupDiffers(last)) last -= ColumnGroup;
  return {first, std::min(width, last + ColumnGroup)};
}
