#include "video/compose.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "board/memory.h"
#include "board/ports.h"
#include "data/game_image.h"
#include "platform/pixel_copy.h"
#include "runtime/input.h"
#include "shell/shell_state.h"
#include "video/display.h"
#include "video/images.h"

namespace {

constexpr uint16_t TileCodes = 0x8880;       // tile map rows 2..29
constexpr uint16_t AttributeOffset = 0x800;  // attributes sit this far above codes
constexpr int TileRows = 28;
constexpr int TileColumns = 64;
constexpr int LayerLineOffset = 16;          // buffer row 0 shows layer line 16 + scroll

// The rows of 8 bytes of one tile, top row first.
const uint8_t* Tile(unsigned code, unsigned attribute) {
  return TileGraphics + (((attribute & 0x1F) << 8) | code) * 64;
}

// Row (line mod 32) of the second-layer tile in column k at `line` of the
// 256-line map that starts at `mapBase`.
const uint8_t* LayerRow(uint16_t mapBase, int k, unsigned line) {
  const unsigned cell = mapBase + 64 * (line >> 5) + k;
  const unsigned index = ((Memory[cell + AttributeOffset] & 0x07u) << 8) | Memory[cell];
  return ReelGraphics + index * 256 + (line & 31) * 8;
}

// Eight pixels at once, as one packed-byte operation: a destination byte
// of 0 takes the source byte, any other stays.
using Pixels8 = uint8_t __attribute__((vector_size(8)));

inline void Merge8(uint8_t* dest, const uint8_t* src) {
  Pixels8 d, s;
  std::memcpy(&d, dest, 8);
  std::memcpy(&s, src, 8);
  const Pixels8 mask = reinterpret_cast<Pixels8>(d == 0);  // 0xFF where dest is 0
  d |= s & mask;
  std::memcpy(dest, &d, 8);
}

// Down each column in runs that stay inside one tile row of the map: the
// source of a run is contiguous (8 bytes a line), and a new run reads the
// map cell of the next tile row, after line 255 that of tile row 0. The
// same bytes as computing every row from the rule.
void MergeWindow(const LayerWindow& w) {
  const uint16_t mapBase = w.MapBase;
  const int columns = w.Columns;
  const int rows = w.Rows;
  uint8_t* const top = FrameBuffer + w.Y0 * FrameWidth + w.X0;
  for (int k = 0; k < columns; ++k) {
    unsigned line = (w.Y0 + LayerLineOffset + Memory[w.ScrollBase + k]) & 0xFF;
    uint8_t* dest = top + 8 * k;
    for (int left = rows; left > 0;) {
      const int run = std::min(left, static_cast<int>(32 - (line & 31)));
      const uint8_t* src = LayerRow(mapBase, k, line);
      for (int i = 0; i < run; ++i, dest += FrameWidth, src += 8) Merge8(dest, src);
      left -= run;
      line = (line + static_cast<unsigned>(run)) & 0xFF;
    }
  }
}

// --- frame to frame ------------------------------------------------------------
//
// What the last ComposeChangedCells drew from: copies of the video memory,
// the scroll bytes, the layout, the graphics' generation and the strip's
// state. A cell of the picture is drawn again only when one of its inputs
// differs from these copies. Only the parts that the current layout's
// windows read are kept up to date; a change of layout draws everything
// and copies everything again.

constexpr int LayerMapBytes = 0x800;         // the four maps' codes, 0x9800-0x9FFF
constexpr uint16_t LayerMaps = 0x9800;
constexpr uint16_t ScrollBytes = 0xB000;     // four groups of 64 at 0x200 apart
constexpr int ScrollGroups = 4;
constexpr int ScrollGroupStride = 0x200;

struct ComposedFrom {
  bool Valid = false;
  bool Reels = false;
  uint32_t Generation = 0;
  uint8_t TileCodes[TileRows * TileColumns];
  uint8_t TileAttributes[TileRows * TileColumns];
  uint8_t MapCodes[LayerMapBytes];
  uint8_t MapAttributes[LayerMapBytes];
  uint8_t Scroll[ScrollGroups][64];
  int32_t Strip = -1;  // pressed buttons (bit i) and the image set; -1 not drawn
};
ComposedFrom Seen;

// Cells to draw: bit c of row r is the cell at buffer columns 8c..8c + 7,
// rows 8r..8r + 7.
uint64_t DirtyCells[TileRows];

constexpr uint64_t ColumnBits(int first, int count) {
  return count >= 64 ? ~0ull : ((1ull << count) - 1) << first;
}

// Bits of the bytes of a[0..63] that differ from b[0..63].
uint64_t DifferingBytes(const uint8_t* a, const uint8_t* b) {
  if (SameBytes(a, b, 64)) return 0;
  uint64_t bits = 0;
  for (int k = 0; k < 64; ++k) bits |= static_cast<uint64_t>(a[k] != b[k]) << k;
  return bits;
}

// Marking also brings the copies up to date, row by row as they differ:
// most frames change little, and copying everything would cost as much as
// the comparing.
void MarkTileLayer() {
  for (int r = 0; r < TileRows; ++r) {
    const uint8_t* codes = Memory + TileCodes + 64 * r;
    const uint64_t changed = DifferingBytes(codes, Seen.TileCodes + 64 * r) |
                             DifferingBytes(codes + AttributeOffset, Seen.TileAttributes + 64 * r);
    if (!changed) continue;
    DirtyCells[r] |= changed;
    std::memcpy(Seen.TileCodes + 64 * r, codes, 64);
    std::memcpy(Seen.TileAttributes + 64 * r, codes + AttributeOffset, 64);
  }
}

// A window's cells whose column scrolled, or whose rows show a map cell
// that changed. A cell's 8 rows show at most two tile rows of the map.
void MarkWindow(const LayerWindow& w) {
  const int firstColumn = w.X0 / 8, firstRow = w.Y0 / 8, cellRows = w.Rows / 8;
  const unsigned mapOffset = w.MapBase - LayerMaps;  // the window's column 0
  const unsigned scrollGroup = (w.ScrollBase - ScrollBytes) / ScrollGroupStride;
  const unsigned scrollColumn = (w.ScrollBase - ScrollBytes) % ScrollGroupStride;
  uint8_t changedTileRows[64] = {};  // by window column: bit t, map row t changed
  bool anyMapChange = false;
  for (int t = 0; t < 8; ++t) {
    const unsigned at = mapOffset + 64 * t;
    const uint8_t* codes = Memory + LayerMaps + at;
    if (SameBytes(codes, Seen.MapCodes + at, static_cast<size_t>(w.Columns)) &&
        SameBytes(codes + AttributeOffset, Seen.MapAttributes + at, static_cast<size_t>(w.Columns)))
      continue;
    anyMapChange = true;
    for (int k = 0; k < w.Columns; ++k)
      if (codes[k] != Seen.MapCodes[at + k] || codes[k + AttributeOffset] != Seen.MapAttributes[at + k])
        changedTileRows[k] = static_cast<uint8_t>(changedTileRows[k] | 1u << t);
    std::memcpy(Seen.MapCodes + at, codes, static_cast<size_t>(w.Columns));
    std::memcpy(Seen.MapAttributes + at, codes + AttributeOffset, static_cast<size_t>(w.Columns));
  }
  const uint8_t* scroll = Memory + w.ScrollBase;
  uint8_t* seenScroll = Seen.Scroll[scrollGroup] + scrollColumn;
  if (!anyMapChange && SameBytes(scroll, seenScroll, static_cast<size_t>(w.Columns))) return;
  uint64_t scrolled = 0;  // columns whose every cell moved
  for (int k = 0; k < w.Columns; ++k) {
    const uint64_t bit = 1ull << (firstColumn + k);
    if (scroll[k] != seenScroll[k]) {
      scrolled |= bit;
    } else if (changedTileRows[k]) {
      for (int r = firstRow; r < firstRow + cellRows; ++r) {
        const unsigned first = (8 * r + LayerLineOffset + scroll[k]) & 0xFF;
        const unsigned last = (first + 7) & 0xFF;
        if ((changedTileRows[k] >> (first >> 5) | changedTileRows[k] >> (last >> 5)) & 1u) DirtyCells[r] |= bit;
      }
    }
  }
  for (int r = firstRow; r < firstRow + cellRows; ++r) DirtyCells[r] |= scrolled;
  std::memcpy(seenScroll, scroll, static_cast<size_t>(w.Columns));
}

void RememberInputs() {
  for (int r = 0; r < TileRows; ++r) {
    std::memcpy(Seen.TileCodes + 64 * r, Memory + TileCodes + 64 * r, 64);
    std::memcpy(Seen.TileAttributes + 64 * r, Memory + TileCodes + AttributeOffset + 64 * r, 64);
  }
  std::memcpy(Seen.MapCodes, Memory + LayerMaps, LayerMapBytes);
  std::memcpy(Seen.MapAttributes, Memory + LayerMaps + AttributeOffset, LayerMapBytes);
  for (int g = 0; g < ScrollGroups; ++g)
    std::memcpy(Seen.Scroll[g], Memory + ScrollBytes + g * ScrollGroupStride, 64);
  Seen.Reels = ReelSelect != 0;
  Seen.Generation = GraphicsGeneration;
  Seen.Valid = true;
}

// Two tile rows over two layer rows, 16 pixels: the layer shows where the
// tile is 0. Tile rows and layer rows are 8 bytes apart in their graphics,
// the buffer rows FrameWidth.
using Pixels16 = uint8_t __attribute__((vector_size(16)));

inline void Over16(uint8_t* dest, Pixels16 t, Pixels16 l) {
  t |= l & reinterpret_cast<Pixels16>(t == 0);
  using Rows2 = uint64_t __attribute__((vector_size(16)));
  const uint64_t top = reinterpret_cast<Rows2>(t)[0], bottom = reinterpret_cast<Rows2>(t)[1];
  std::memcpy(dest, &top, 8);
  std::memcpy(dest + FrameWidth, &bottom, 8);
}

inline void Over16(uint8_t* dest, const uint8_t* tile, const uint8_t* layer) {
  Pixels16 t, l;
  std::memcpy(&t, tile, 16);
  std::memcpy(&l, layer, 16);
  Over16(dest, t, l);
}

// Cell (r, c) of the tile layer alone, outside every window.
void DrawTileCell(int r, int c) {
  const uint8_t* codes = Memory + TileCodes + 64 * r;
  const uint8_t* tile = Tile(codes[c], codes[c + AttributeOffset]);
  uint8_t* dest = FrameBuffer + 8 * r * FrameWidth + 8 * c;
  for (int row = 0; row < 8; ++row) std::memcpy(dest + row * FrameWidth, tile + row * 8, 8);
}

// Four tile rows over four layer rows, 32 bytes, for code built for hosts
// with 32-byte vectors (only x86 builds have such code: elsewhere this and
// DrawWindowColumnPair go unused).
using Pixels32 = uint8_t __attribute__((vector_size(32)));

[[gnu::always_inline, maybe_unused]] inline void Over32(uint8_t* dest, const uint8_t* tile,
                                                        const uint8_t* layer) {
  Pixels32 t, l;
  std::memcpy(&t, tile, 32);
  std::memcpy(&l, layer, 32);
  t |= l & reinterpret_cast<Pixels32>(t == 0);
  using Rows4 = uint64_t __attribute__((vector_size(32)));
  const Rows4 rows = reinterpret_cast<Rows4>(t);
  for (int row = 0; row < 4; ++row) {
    const uint64_t pixels = rows[row];
    std::memcpy(dest + row * FrameWidth, &pixels, 8);
  }
}

// A whole cell: its 8 tile rows over 8 consecutive layer rows (64 bytes).
// `Wide`: in 32-byte vectors.
template <bool Wide>
[[gnu::always_inline]] inline void Over64(uint8_t* dest, const uint8_t* tile, const uint8_t* layer) {
  if constexpr (Wide) {
    Over32(dest, tile, layer);
    Over32(dest + 4 * FrameWidth, tile + 32, layer + 32);
  } else {
    for (int row = 0; row < 8; row += 2) Over16(dest + row * FrameWidth, tile + 8 * row, layer + 8 * row);
  }
}

// A cell across the seam of two map tiles: rows inTile..31 of `layer`, then
// rows 0.. of `next`. Each pair of layer rows is loaded as two 8-byte rows,
// not gathered through memory first: a 16-byte load of bytes that were just
// stored in other pieces waits for the stores to reach the cache.
[[gnu::always_inline]] inline void OverSeam(uint8_t* dest, const uint8_t* tile, const uint8_t* layer,
                                            const uint8_t* next, unsigned inTile) {
  using Rows2 = uint64_t __attribute__((vector_size(16)));
  const auto row = [&](unsigned line) { return line < 32 ? layer + 8 * line : next + 8 * (line - 32); };
  for (unsigned r = 0; r < 8; r += 2) {
    uint64_t a, b;
    std::memcpy(&a, row(inTile + r), 8);
    std::memcpy(&b, row(inTile + r + 1), 8);
    Pixels16 t;
    std::memcpy(&t, tile + 8 * r, 16);
    Over16(dest + r * FrameWidth, t, reinterpret_cast<Pixels16>(Rows2{a, b}));
  }
}

// Cell rows firstRow..endRow - 1 of column k of window `w`, every cell, as
// after a scroll: one walk down the column, a cell at a time. The layer's
// line moves on 8 a cell; where its 32 lines end, the cell of the next map
// tile row is read (after line 255, tile row 0), and a cell across the seam
// takes its layer rows from both tiles.
template <bool Wide>
[[gnu::always_inline]] inline void DrawWindowColumn(const LayerWindow& w, int k, int firstRow, int endRow) {
  const int c = w.X0 / 8 + k;
  const uint8_t* mapColumn = Memory + w.MapBase + k;
  auto layerTile = [&](unsigned tileRow) {
    const uint8_t* cell = mapColumn + 64 * (tileRow & 7);
    return ReelGraphics + (((cell[AttributeOffset] & 0x07u) << 8) | cell[0]) * 256;
  };
  unsigned line = (8 * firstRow + LayerLineOffset + Memory[w.ScrollBase + k]) & 0xFF;
  const uint8_t* layer = layerTile(line >> 5);
  const uint8_t* codes = Memory + TileCodes + 64 * firstRow + c;
  uint8_t* dest = FrameBuffer + 8 * firstRow * FrameWidth + 8 * c;
  for (int r = firstRow; r < endRow; ++r, codes += 64, dest += 8 * FrameWidth) {
    const uint8_t* tile = Tile(codes[0], codes[AttributeOffset]);
    const unsigned inTile = line & 31;
    line = (line + 8) & 0xFF;
    if (inTile <= 24) [[likely]] {
      Over64<Wide>(dest, tile, layer + inTile * 8);
      if (inTile == 24) layer = layerTile(line >> 5);
      continue;
    }
    const uint8_t* next = layerTile(line >> 5);
    OverSeam(dest, tile, layer, next, inTile);
    layer = next;
  }
}

// Two neighbouring columns walked side by side in 32-byte vectors, their
// merged rows stored 16 bytes at a time (both columns' 8 bytes of a buffer
// row in one store): half the stores of two walks, which bound them.
struct ColumnWalk {
  const uint8_t* MapColumn;
  const uint8_t* Layer;  // the layer tile of the line
  unsigned Line;
};

[[gnu::always_inline]] inline const uint8_t* LayerTileOf(const uint8_t* mapColumn, unsigned tileRow) {
  const uint8_t* cell = mapColumn + 64 * (tileRow & 7);
  return ReelGraphics + (((cell[AttributeOffset] & 0x07u) << 8) | cell[0]) * 256;
}

// The next cell of a walk under `tile`: rows 0-3 in `top`, 4-7 in `bottom`.
[[gnu::always_inline]] inline void NextCell32(ColumnWalk& walk, const uint8_t* tile, Pixels32& top,
                                              Pixels32& bottom) {
  using Rows4 = uint64_t __attribute__((vector_size(32)));
  const unsigned inTile = walk.Line & 31;
  walk.Line = (walk.Line + 8) & 0xFF;
  Pixels32 layerTop, layerBottom;
  if (inTile <= 24) [[likely]] {
    std::memcpy(&layerTop, walk.Layer + 8 * inTile, 32);
    std::memcpy(&layerBottom, walk.Layer + 8 * inTile + 32, 32);
    if (inTile == 24) walk.Layer = LayerTileOf(walk.MapColumn, walk.Line >> 5);
  } else {
    // Across the seam, row by row from both tiles, in registers.
    const uint8_t* next = LayerTileOf(walk.MapColumn, walk.Line >> 5);
    uint64_t rows[8];
    for (unsigned r = 0; r < 8; ++r) {
      const unsigned line = inTile + r;
      std::memcpy(&rows[r], line < 32 ? walk.Layer + 8 * line : next + 8 * (line - 32), 8);
    }
    layerTop = reinterpret_cast<Pixels32>(Rows4{rows[0], rows[1], rows[2], rows[3]});
    layerBottom = reinterpret_cast<Pixels32>(Rows4{rows[4], rows[5], rows[6], rows[7]});
    walk.Layer = next;
  }
  std::memcpy(&top, tile, 32);
  std::memcpy(&bottom, tile + 32, 32);
  top |= layerTop & reinterpret_cast<Pixels32>(top == 0);
  bottom |= layerBottom & reinterpret_cast<Pixels32>(bottom == 0);
}

// Four buffer rows of two neighbouring cells, `left` and `right` (rows
// 0-3 of each).
[[gnu::always_inline]] inline void StorePair(uint8_t* dest, Pixels32 left, Pixels32 right) {
  using Rows4 = uint64_t __attribute__((vector_size(32)));
  const Rows4 a = reinterpret_cast<Rows4>(left), b = reinterpret_cast<Rows4>(right);
  const Rows4 even = __builtin_shufflevector(a, b, 0, 4, 2, 6);  // rows 0 and 2
  const Rows4 odd = __builtin_shufflevector(a, b, 1, 5, 3, 7);   // rows 1 and 3
  std::memcpy(dest, &even, 16);
  std::memcpy(dest + FrameWidth, &odd, 16);
  std::memcpy(dest + 2 * FrameWidth, reinterpret_cast<const uint8_t*>(&even) + 16, 16);
  std::memcpy(dest + 3 * FrameWidth, reinterpret_cast<const uint8_t*>(&odd) + 16, 16);
}

// Columns k and k + 1 of window `w` as DrawWindowColumn draws each.
[[gnu::always_inline, maybe_unused]] inline void DrawWindowColumnPair(const LayerWindow& w, int k,
                                                                      int firstRow, int endRow) {
  const int c = w.X0 / 8 + k;
  ColumnWalk walks[2];
  for (int i = 0; i < 2; ++i) {
    walks[i].MapColumn = Memory + w.MapBase + k + i;
    walks[i].Line = (8 * firstRow + LayerLineOffset + Memory[w.ScrollBase + k + i]) & 0xFF;
    walks[i].Layer = LayerTileOf(walks[i].MapColumn, walks[i].Line >> 5);
  }
  const uint8_t* codes = Memory + TileCodes + 64 * firstRow + c;
  uint8_t* dest = FrameBuffer + 8 * firstRow * FrameWidth + 8 * c;
  for (int r = firstRow; r < endRow; ++r, codes += 64, dest += 8 * FrameWidth) {
    Pixels32 leftTop, leftBottom, rightTop, rightBottom;
    NextCell32(walks[0], Tile(codes[0], codes[AttributeOffset]), leftTop, leftBottom);
    NextCell32(walks[1], Tile(codes[1], codes[1 + AttributeOffset]), rightTop, rightBottom);
    StorePair(dest, leftTop, rightTop);
    StorePair(dest + 4 * FrameWidth, leftBottom, rightBottom);
  }
}

// The dirty cells of window `w`, column by column in bands of cell rows
// (a band's buffer rows stay in the host's first-level cache while its
// columns are walked): each column's line is worked out once at the band's
// top and its map cell read once for each tile row of the map that a dirty
// cell shows. A cell whose 8 lines cross into the next tile row (or past
// line 255 into tile row 0) takes its layer rows from both tiles.
constexpr int BandCellRows = 7;  // 56 buffer rows, 28 KB: one reel

template <bool Wide>
[[gnu::always_inline]] inline void DrawWindowCellsWith(const LayerWindow& w) {
  const int firstColumn = w.X0 / 8, firstRow = w.Y0 / 8, lastRow = firstRow + w.Rows / 8;
  const uint64_t inside = ColumnBits(firstColumn, w.Columns);
  for (int bandTop = firstRow; bandTop < lastRow; bandTop += BandCellRows) {
    const int bandEnd = std::min(bandTop + BandCellRows, lastRow);
    uint64_t columns = 0;  // buffer cell columns with a dirty cell in the band
    uint64_t whole = inside;  // and those with every cell dirty, walked down
    for (int r = bandTop; r < bandEnd; ++r) {
      columns |= DirtyCells[r];
      whole &= DirtyCells[r];
    }
    uint64_t single = whole;
    if constexpr (Wide) {
      // Pairs start at even buffer columns: their 16-byte stores stay
      // inside a cache line.
      const uint64_t pairs = whole & (whole >> 1) & 0x5555555555555555ull;
      for (uint64_t walk = pairs; walk; walk &= walk - 1)
        DrawWindowColumnPair(w, std::countr_zero(walk) - firstColumn, bandTop, bandEnd);
      single &= ~(pairs | pairs << 1);
    }
    for (uint64_t walk = single; walk; walk &= walk - 1)
      DrawWindowColumn<Wide>(w, std::countr_zero(walk) - firstColumn, bandTop, bandEnd);
    for (columns &= inside & ~whole; columns; columns &= columns - 1) {
      const int c = std::countr_zero(columns);
      const int k = c - firstColumn;
      const unsigned top = 8 * bandTop + LayerLineOffset + Memory[w.ScrollBase + k];
      const uint8_t* mapColumn = Memory + w.MapBase + k;
      unsigned shownTileRow = ~0u;  // the map tile row `shown` comes from
      const uint8_t* shown = nullptr;
      auto layerTile = [&](unsigned tileRow) {
        if (tileRow != shownTileRow) {
          const uint8_t* cell = mapColumn + 64 * tileRow;
          shown = ReelGraphics + (((cell[AttributeOffset] & 0x07u) << 8) | cell[0]) * 256;
          shownTileRow = tileRow;
        }
        return shown;
      };
      for (int r = bandTop; r < bandEnd; ++r) {
        if (!((DirtyCells[r] >> c) & 1)) continue;
        const unsigned line = (top + 8 * static_cast<unsigned>(r - bandTop)) & 0xFF;
        const uint8_t* codes = Memory + TileCodes + 64 * r;
        const uint8_t* tile = Tile(codes[c], codes[c + AttributeOffset]);
        uint8_t* dest = FrameBuffer + 8 * r * FrameWidth + 8 * c;
        const unsigned inTile = line & 31;
        if (inTile <= 24) [[likely]] {
          Over64<Wide>(dest, tile, layerTile(line >> 5) + inTile * 8);
          continue;
        }
        const uint8_t* layer = layerTile(line >> 5);
        OverSeam(dest, tile, layer, layerTile(((line >> 5) + 1) & 7), inTile);
      }
    }
  }
}

// The merges take most of a busy frame's composition: where the host has
// 32-byte vectors (checked once, at run time: the build targets the
// baseline), they are built for them. The same bytes either way.
void DrawWindowCellsBaseline(const LayerWindow& w) { DrawWindowCellsWith<false>(w); }

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] void DrawWindowCellsWide(const LayerWindow& w) { DrawWindowCellsWith<true>(w); }

bool HostHasWideVectors() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
const bool WideVectors = HostHasWideVectors();
#endif

void DrawWindowCells(const LayerWindow& w) {
#if defined(__x86_64__) || defined(__i386__)
  if (WideVectors && ComposeWithWideVectors) {
    DrawWindowCellsWide(w);
    return;
  }
#endif
  DrawWindowCellsBaseline(w);
}

void DrawDirtyCells() {
  const LayerWindow* windows = ReelSelect ? ReelLayout : SingleLayout;
  const int windowCount = ReelSelect ? 3 : 1;
  // What lies outside the windows shows the tile layer alone.
  uint64_t outside[TileRows];
  std::memcpy(outside, DirtyCells, sizeof outside);
  for (int i = 0; i < windowCount; ++i) {
    const LayerWindow& w = windows[i];
    const uint64_t inside = ColumnBits(w.X0 / 8, w.Columns);
    for (int r = w.Y0 / 8; r < (w.Y0 + w.Rows) / 8; ++r) outside[r] &= ~inside;
  }
  for (int r = 0; r < TileRows; ++r)
    for (uint64_t bits = outside[r]; bits; bits &= bits - 1) DrawTileCell(r, std::countr_zero(bits));
  for (int i = 0; i < windowCount; ++i) DrawWindowCells(windows[i]);
}

void ReportRows(int top, int bottom) {
  if (lpDDSBuffer) SurfaceRowsChanged(lpDDSBuffer, top, bottom);
}

// The strip's inputs: the pressed buttons and the image set.
int32_t StripState() {
  int32_t state = ButtonImageSet << ButtonCount;
  for (int i = 0; i < ButtonCount; ++i) {
    const KeyRecord& record = KeyTable[i];
    if ((*record.Latch & static_cast<uint8_t>(~record.PressMask)) == 0) state |= 1 << i;
  }
  return state;
}

// Fade step shared by the ring and the exit fade. Returns the brightness
// in 32nds, or -1 when no scaling applies.
int32_t FadeStep() {
  const int32_t a = FadeCounter;
  if (a > 0) {
    FadeCounter = a + 1;
    if (a + 1 > 32) {
      FadeCounter = 0;
      PaletteDirty = 0;
    }
    return 32 - a;
  }
  if (a < 0) {
    FadeCounter = a - 1;
    if (a - 1 < -32) {
      FadeCounter = 0;
      PaletteDirty = 0;
    }
    return -a;
  }
  return -1;
}

uint8_t Scale(unsigned value, int32_t brightness) {
  return brightness < 0 ? static_cast<uint8_t>(value)
                        : static_cast<uint8_t>(value * static_cast<unsigned>(brightness) / 32);
}

// The game's colours, then the reserved entries from FramePalette, whatever
// the game wrote there.
void FillPalette(PaletteEntry* entries, int32_t brightness) {
  const uint8_t* rgb = PaletteRamA.Data;
  for (int e = 0; e < 256; ++e, rgb += 3)
    entries[e] = {Scale(rgb[0], brightness), Scale(rgb[1], brightness), Scale(rgb[2], brightness), 0};
  for (int e = FrameColourFirst; e < 256; ++e) {
    const PaletteEntry& c = FramePalette[e - FrameColourFirst];
    entries[e] = {Scale(c.Red, brightness), Scale(c.Green, brightness), Scale(c.Blue, brightness), 0};
  }
}

void DrawCursor() {
  if (!lpDDSCursor0 || !lpDDSCursor1) return;
  int32_t x = 0, y = 0;
  const Rect source = ClipCursorRect(&x, &y);
  Surface* image = (MouseState.Buttons[0] & 0x80) ? lpDDSCursor1 : lpDDSCursor0;
  SurfaceCopyKeyed(lpDDSBack, ViewportRect.Left + x, ViewportRect.Top + y, image, &source);
}

}  // namespace

void ResetPaletteRing() {
  std::memset(PaletteRing, 0, sizeof PaletteRing);
  std::memset(ExitPalette, 0, sizeof ExitPalette);
  RingIndex = 0;
}

void BuildPaletteSlot(int slot) {
  const int32_t brightness = FadeStep();
  FillPalette(PaletteRing[slot], brightness);
  if (brightness < 0) PaletteDirty = 0;
  SlotReady[slot] = true;
}

void StepExitFade() {
  FillPalette(ExitPalette, FadeStep());
  if (lpDDPalette) PaletteSetEntries(lpDDPalette, 0, 256, ExitPalette);
}

void BeginFadeOut() {
  PaletteDirty = 1;
  FadeCounter = 1;
}

bool FadeOutStep() {
  if (lpDD) DisplayWaitForVerticalBlank(lpDD);
  StepExitFade();
  return FadeCounter != 0;
}

void FadeOutDisplay() {
  BeginFadeOut();
  while (FadeOutStep()) {
  }
}

void DrawTileLayer() {
  ForgetComposedFrame();
  ReportRows(0, PictureRows);
  for (int r = 0; r < TileRows; ++r) {
    const uint8_t* codes = Memory + TileCodes + 64 * r;
    uint8_t* rowBase = FrameBuffer + 8 * r * FrameWidth;
    for (int k = 0; k < TileColumns; ++k) {
      const uint8_t* tile = Tile(codes[k], codes[k + AttributeOffset]);
      uint8_t* dest = rowBase + 8 * k;
      for (int row = 0; row < 8; ++row) std::memcpy(dest + row * FrameWidth, tile + row * 8, 8);
    }
  }
}

void MergeSecondLayer() {
  ForgetComposedFrame();
  ReportRows(0, PictureRows);
  if (ReelSelect) {
    for (const LayerWindow& w : ReelLayout) MergeWindow(w);
  } else {
    MergeWindow(SingleLayout[0]);
  }
}

void DrawButtonStrip() {
  Seen.Strip = -1;
  ReportRows(StripTop, FrameHeight);
  int x = 0;
  for (int i = 0; i < ButtonCount; ++i) {
    const KeyRecord& record = KeyTable[i];
    // Active low: pressed while the bit this row clears is 0.
    const bool pressed = (*record.Latch & static_cast<uint8_t>(~record.PressMask)) == 0;
    const ButtonImagePair& pair = ButtonImages[ButtonImageSet + i];
    const uint8_t* image = pressed ? pair.Pressed : pair.Released;
    const int width = ButtonWidths[i];
    for (int row = 0; row < ButtonHeight; ++row)
      std::memcpy(FrameBuffer + (StripTop + row) * FrameWidth + x, image + row * width, width);
    x += width;
  }
}

void ForgetComposedFrame() {
  Seen.Valid = false;
  Seen.Strip = -1;
}

void ComposeChangedCells() {
  if (!Seen.Valid || Seen.Generation != GraphicsGeneration || Seen.Reels != (ReelSelect != 0)) {
    for (uint64_t& cells : DirtyCells) cells = ~0ull;
    RememberInputs();
  } else {
    MarkTileLayer();
    if (ReelSelect) {
      for (const LayerWindow& w : ReelLayout) MarkWindow(w);
    } else {
      MarkWindow(SingleLayout[0]);
    }
  }
  DrawDirtyCells();
  // The changed cell rows, as runs of buffer rows.
  for (int r = 0; r < TileRows;) {
    if (!DirtyCells[r]) {
      ++r;
      continue;
    }
    const int first = r;
    while (r < TileRows && DirtyCells[r]) DirtyCells[r++] = 0;
    ReportRows(8 * first, 8 * r);
  }
  if (ControlMode == 1) {
    const int32_t strip = StripState();
    if (strip != Seen.Strip) {
      DrawButtonStrip();
      Seen.Strip = strip;
    }
  }
}

Rect ClipCursorRect(int32_t* outX, int32_t* outY) {
  Rect source{};
  int32_t x = CursorX - CursorHotSpotX;
  int32_t y = CursorY;
  if (x < 0) {
    source.Left = -x;
    source.Right = CursorWidth;
    x = 0;
  } else {
    source.Left = 0;
    source.Right = x + CursorWidth <= ViewportWidth ? CursorWidth : ViewportWidth - x;
  }
  if (y < 0) {
    source.Top = -y;
    source.Bottom = CursorHeight;
    y = 0;
  } else {
    source.Top = 0;
    source.Bottom = y + CursorHeight <= ViewportHeight ? CursorHeight : ViewportHeight - y;
  }
  *outX = x;
  *outY = y;
  return source;
}

void ComposeFrame() {
  // Only after a failed rebuild on F2, in the frame that ends the run.
  if (!lpDDSPrimary || !lpDDSBack || !lpDDSBuffer) return;
  if (SurfaceIsLost(lpDDSPrimary)) SurfaceRestore(lpDDSPrimary);
  RingIndex = (RingIndex + 1) % 3;
  // Built one slot ahead: a palette change reaches the screen a frame later.
  if (PaletteDirty) BuildPaletteSlot((RingIndex + 1) % 3);
  if (SlotReady[RingIndex]) {
    if (lpDDPalette) PaletteSetEntries(lpDDPalette, 0, 256, PaletteRing[RingIndex]);
    SlotReady[RingIndex] = false;
  }
  ComposeChangedCells();
  SurfaceStretch(lpDDSBack, ViewportRect, lpDDSBuffer, SourceRect);
  if (ControlMode == 1) DrawCursor();
  SurfaceFlip(lpDDSPrimary);
}
