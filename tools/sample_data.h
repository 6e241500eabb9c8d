#pragma once
// Deterministic data shaped like what the packer is fed, for tests,
// benchmarks and fuzz seeds.

#include <cstddef>
#include <cstdint>
#include <vector>

// Bytes from a fixed-seed generator: no structure at all.
std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed);

// Bytes drawn at random from 32 letters: few repeats of three bytes within
// the ring, so the packer codes nearly every byte as a symbol of its own and
// a block holds about as many code-tree updates as bytes, in 5 to 6 bits each.
std::vector<uint8_t> LetterBytes(size_t size, uint32_t seed);

// Palette-index pictures cut into 64-byte tiles: blank tiles, tiles repeated
// from earlier, runs and bands of a few colours, some speckle.
std::vector<uint8_t> GraphicsLikeBytes(size_t size, uint32_t seed);
