/*
 * Fills byte vectors from a small xorshift generator created afresh in each call, so equal size
 * and seed give equal bytes. Zero would stay zero through every xorshift step, so seeds are made
 * odd; seeds 2 and 3 therefore give the same data.
 */
#include "sample_data.h"

namespace {

struct Xorshift {
  uint32_t State;
  uint32_t Next() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return State;
  }
  uint32_t Below(uint32_t n) { return Next() % n; }
};

}  // namespace

std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
  Xorshift rng{seed | 1};
  std::vector<uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<uint8_t>(rng.Next() >> 24);
  return bytes;
}

std::vector<uint8_t> LetterBytes(size_t size, uint32_t seed) {
  Xorshift rng{seed | 1};
  std::vector<uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<uint8_t>('A' + rng.Below(32));
  return bytes;
}

std::vector<uint8_t> GraphicsLikeBytes(size_t size, uint32_t seed) {
  constexpr size_t Tile = 64;
  Xorshift rng{seed | 1};
  std::vector<uint8_t> bytes(size, 0);
  for (size_t start = 0; start < size; start += Tile) {
    const size_t n = size - start < Tile ? size - start : Tile;
    uint8_t* tile = &bytes[start];
    const uint32_t kind = rng.Below(10);
    if (kind < 3) continue;  // blank
    // The first tile has nothing earlier to copy, so kinds 3 and 4 fall through to bands there.
    // Elsewhere the source is a whole earlier tile, so a short last tile reads only filled bytes.
    if (kind < 5 && start >= Tile) {
      const size_t from = rng.Below(static_cast<uint32_t>(start / Tile)) * Tile;
      for (size_t i = 0; i < n; ++i) tile[i] = bytes[from + i];
      continue;
    }
    const uint8_t base = static_cast<uint8_t>(16 * rng.Below(12));
    const uint32_t colours = 2 + rng.Below(4);
    for (size_t i = 0; i < n; ++i) {
      const size_t row = i / 8, column = i % 8;
      uint32_t shade;
      // With 5 colours, rows 0 to 7 get band shades 0, 0, 1, 1, 2, 3, 3, 4.
      if (kind < 7)
        shade = static_cast<uint32_t>(row * colours / 8);  // horizontal bands
      else if (kind < 9)
        shade = static_cast<uint32_t>((row + column) / 3 % colours);  // diagonal stripes
      else
        shade = rng.Below(colours);  // speckle
      tile[i] = static_cast<uint8_t>(base + shade);
    }
  }
  return bytes;
}
