// The SDL presenter's row work: which columns of a row changed, and a
// scaled span of a row landing where the whole row's scale-up puts it.
#include "platform/sdl/row_scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct SpanCase {
  const char* Name;
  int Width;
  std::vector<int> Changed;  // the columns that differ
  ColumnSpan Expected;
};

TEST(ChangedColumns, WidenedToWholeGroups) {
  const SpanCase cases[] = {
      {"equal rows", 640, {}, {0, 0}},
      {"the first pixel", 640, {0}, {0, 8}},
      {"the last pixel", 640, {639}, {632, 640}},
      {"inside one group", 640, {13, 14}, {8, 16}},
      {"on a group's edges", 640, {15, 16}, {8, 24}},
      {"far apart: one span over both", 640, {100, 500}, {96, 504}},
      {"a ragged width's last pixel", 21, {20}, {16, 21}},
      {"a ragged width's first pixel", 21, {0}, {0, 8}},
      {"narrower than a group", 5, {4}, {0, 5}},
      {"every pixel", 512, {0, 511}, {0, 512}},
  };
  for (const SpanCase& c : cases) {
    std::vector<uint8_t> before(static_cast<size_t>(c.Width), 7), now = before;
    for (int x : c.Changed) now[static_cast<size_t>(x)] = 9;
    const ColumnSpan span = ChangedColumns(before.data(), now.data(), c.Width);
    EXPECT_EQ(span.First, c.Expected.First) << c.Name;
    EXPECT_EQ(span.End, c.Expected.End) << c.Name;
  }
}

// A span scaled on its own, at its place in the output, writes exactly the
// pixels that the whole row's scale-up writes there and nothing beside it:
// the presenter redraws only changed spans over an older picture.
TEST(RowScaler, SpanLandsWhereTheWholeRowPutsIt) {
  constexpr int Width = 64;
  uint32_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010305);
  RowColours colours{};
  SetRowColours(colours, table);
  std::vector<uint8_t> row(Width);
  for (int x = 0; x < Width; ++x) row[static_cast<size_t>(x)] = static_cast<uint8_t>(x * 37 + 11);

  for (int scale : {1, 2, 3, 5}) {
    std::vector<uint32_t> whole(static_cast<size_t>(Width * scale));
    ScaleRowWhole(row.data(), Width, scale, colours, whole.data());
    for (const ColumnSpan span : {ColumnSpan{0, 8}, ColumnSpan{8, 24}, ColumnSpan{56, 64}, ColumnSpan{0, 64}}) {
      constexpr uint32_t Untouched = 0x12345678;
      // Aligned as a window surface's rows are, so the double scaler takes
      // its stores past the cache.
      alignas(16) uint32_t top[Width * 5 + 4], bottom[Width * 5 + 4];
      std::fill(std::begin(top), std::end(top), Untouched);
      std::fill(std::begin(bottom), std::end(bottom), Untouched);
      const int n = span.End - span.First;
      if (scale == 2)
        ScaleRowDouble(row.data() + span.First, n, colours, top + 2 * span.First, bottom + 2 * span.First);
      else
        ScaleRowWhole(row.data() + span.First, n, scale, colours, top + scale * span.First);
      for (int x = 0; x < Width * scale; ++x) {
        const bool inside = x >= span.First * scale && x < span.End * scale;
        const uint32_t expected = inside ? whole[static_cast<size_t>(x)] : Untouched;
        ASSERT_EQ(top[x], expected) << "scale " << scale << ", span " << span.First << ".." << span.End << ", x " << x;
        if (scale == 2) {
          ASSERT_EQ(bottom[x], expected) << "second row, span " << span.First << ", x " << x;
        }
      }
    }
  }
}

}  // namespace
