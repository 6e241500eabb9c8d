#pragma once
// Keys for the rows of the buffers of a flip chain, for backends that keep
// the chain in memory and hand the visible buffer to a presenter: two rows
// with the same key hold the same pixels, so the presenter compares and
// sends only the rows whose key differs from the one it showed last.
//
// A key is worked out from what wrote the row, never from its pixels. Each
// row has two: one for the columns a stretch from a surface over memory
// writes ("inside"), one for the rest ("outside"). An operation's result in
// a row depends on the operation (its kind, its parameters, the content of
// its source) and, unless it covers every column of a part with opaque
// pixels, on what that part held: the new key mixes the old one with the
// operation's. The stretch from a surface over memory keys its rows by the
// version of the source row each holds (the surface's rows are versioned
// as they are reported written), and leaves alone a row that holds its
// source row's version already.

#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/pixel_copy.h"

// A key no earlier call has given: for content nothing else can match.
uint64_t FreshRowKey();
// Row versions of surfaces over memory come from the same counter.
inline uint64_t FreshRowVersion() { return FreshRowKey(); }

struct ChainRowKeys {
  int Width = 0, Height = 0;
  std::vector<uint64_t> Outside, Inside;
  // The stretch from a surface over memory: its source, rectangles and a
  // key of them, and per row the version of the source row it holds (0
  // none; a row written otherwise holds none).
  const void* Source = nullptr;
  Rect Dest{}, Src{};
  uint64_t Mapping = 0;
  std::vector<uint64_t> Holds;
  // Per row: the key of both parts, kept up to date as they change (the
  // presenter takes every row's each frame), and the version in Holds that
  // Inside was worked out from (0 when Inside came otherwise): a row the
  // stretch leaves alone keeps its keys.
  std::vector<uint64_t> Whole;
  std::vector<uint64_t> Keyed;
};

// A buffer of `width` x `height` zeros.
void ResetRowKeys(ChainRowKeys& keys, int width, int height);

// `area` (clipped to the buffer) was written by the operation keyed `op`;
// `opaque`: every pixel of the area was written, whatever it held.
void RowKeysWritten(ChainRowKeys& keys, Rect area, uint64_t op, bool opaque);

// The stretch of `sourceRect` of `source` (a surface over memory whose row
// versions are `sourceVersions`) onto `destRect` of `destination`, a buffer
// keyed by `keys`: copies the rows that do not hold their source row's
// version yet and keys every row it covers.
void StretchKeyed(ChainRowKeys& keys, const PixelView& destination, const Rect& destRect,
                  const void* source, const PixelView& sourceView, const Rect& sourceRect,
                  const uint64_t* sourceVersions);

// The key of row y: both parts.
inline uint64_t RowKey(const ChainRowKeys& keys, int y) { return keys.Whole[static_cast<size_t>(y)]; }

// A key of several values, for operations.
uint64_t MixKeys(uint64_t a, uint64_t b);
