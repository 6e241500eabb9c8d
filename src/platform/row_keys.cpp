#include "platform/row_keys.h"

#include <algorithm>

namespace {

// Fresh keys have the top bit set, mixed ones never: the two kinds cannot
// meet.
constexpr uint64_t FreshBit = 1ull << 63;
// The display layer is used by one thread at a time (start-up, then the
// emulation thread, then shutdown, kept apart by the thread's start and
// join), so the counter needs no lock.
uint64_t LastFresh = 0;

uint64_t Scramble(uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Which part of a row a key stands for.
constexpr uint64_t OutsidePart = 0x4F;
constexpr uint64_t InsidePart = 0x49;
constexpr uint64_t Zeros = 0x5A;

// The columns the stretch writes, as clipped to the buffer.
void InsideColumns(const ChainRowKeys& keys, int& left, int& right) {
  left = std::clamp(keys.Dest.Left, 0, keys.Width);
  right = std::clamp(keys.Dest.Right, left, keys.Width);
}

uint64_t RectKey(const Rect& r) {
  return MixKeys(MixKeys(static_cast<uint32_t>(r.Left), static_cast<uint32_t>(r.Top)),
                 MixKeys(static_cast<uint32_t>(r.Right), static_cast<uint32_t>(r.Bottom)));
}

bool SameRect(const Rect& a, const Rect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

}  // namespace

uint64_t FreshRowKey() { return FreshBit | ++LastFresh; }

uint64_t MixKeys(uint64_t a, uint64_t b) { return Scramble(Scramble(a) + 0x9E3779B97F4A7C15ull * (b + 1)) & ~FreshBit; }

void ResetRowKeys(ChainRowKeys& keys, int width, int height) {
  keys = ChainRowKeys{};
  keys.Width = width;
  keys.Height = height;
  const auto rows = static_cast<size_t>(std::max(height, 0));
  keys.Outside.assign(rows, MixKeys(Zeros, OutsidePart));
  keys.Inside.assign(rows, MixKeys(Zeros, InsidePart));
  keys.Holds.assign(rows, 0);
  keys.Whole.assign(rows, MixKeys(MixKeys(Zeros, OutsidePart), MixKeys(Zeros, InsidePart)));
  keys.Keyed.assign(rows, 0);
}

void RowKeysWritten(ChainRowKeys& keys, Rect area, uint64_t op, bool opaque) {
  area.Left = std::max(area.Left, 0);
  area.Top = std::max(area.Top, 0);
  area.Right = std::min(area.Right, keys.Width);
  area.Bottom = std::min(area.Bottom, keys.Height);
  if (area.Left >= area.Right || area.Top >= area.Bottom) return;
  int left = 0, right = 0;
  InsideColumns(keys, left, right);
  const bool outside = area.Left < left || area.Right > right;
  const bool wholeOutside = opaque && area.Left == 0 && area.Right == keys.Width;
  const bool inside = area.Left < right && area.Right > left;
  const bool wholeInside = opaque && area.Left <= left && area.Right >= right;
  const uint64_t outsideOp = MixKeys(op, OutsidePart), insideOp = MixKeys(op, InsidePart);
  for (int y = area.Top; y < area.Bottom; ++y) {
    const auto at = static_cast<size_t>(y);
    if (outside) keys.Outside[at] = wholeOutside ? outsideOp : MixKeys(keys.Outside[at], outsideOp);
    if (inside) {
      keys.Inside[at] = wholeInside ? insideOp : MixKeys(keys.Inside[at], insideOp);
      keys.Holds[at] = 0;
      keys.Keyed[at] = 0;
    }
    keys.Whole[at] = MixKeys(keys.Outside[at], keys.Inside[at]);
  }
}

void StretchKeyed(ChainRowKeys& keys, const PixelView& destination, const Rect& destRect,
                  const void* source, const PixelView& sourceView, const Rect& sourceRect,
                  const uint64_t* sourceVersions) {
  if (keys.Source != source || !SameRect(keys.Dest, destRect) || !SameRect(keys.Src, sourceRect)) {
    // The columns the parts stand for move: each part's key comes from the
    // whole row's, and no row holds a source row.
    const uint64_t partition = MixKeys(RectKey(destRect), 0x50);
    for (size_t y = 0; y < keys.Outside.size(); ++y) {
      const uint64_t whole = MixKeys(keys.Outside[y], keys.Inside[y]);
      keys.Outside[y] = MixKeys(whole, MixKeys(partition, OutsidePart));
      keys.Inside[y] = MixKeys(whole, MixKeys(partition, InsidePart));
      keys.Holds[y] = 0;
      keys.Keyed[y] = 0;
      keys.Whole[y] = MixKeys(keys.Outside[y], keys.Inside[y]);
    }
    keys.Source = source;
    keys.Dest = destRect;
    keys.Src = sourceRect;
    // Row versions name their surface's content, so the rectangles are all
    // a row's key needs besides.
    keys.Mapping = MixKeys(RectKey(destRect), RectKey(sourceRect));
  }
  StretchPixels(destination, destRect, sourceView, sourceRect, keys.Holds.data(), sourceVersions);
  const int top = std::max(destRect.Top, 0), bottom = std::min(destRect.Bottom, keys.Height);
  for (int y = top; y < bottom; ++y) {
    const auto at = static_cast<size_t>(y);
    const uint64_t holds = keys.Holds[at];
    if (holds == 0 || holds == keys.Keyed[at]) continue;
    keys.Inside[at] = MixKeys(keys.Mapping, holds);
    keys.Keyed[at] = holds;
    keys.Whole[at] = MixKeys(keys.Outside[at], keys.Inside[at]);
  }
}
