#pragma once
// The packer's side of LZHUF: encodes bytes into a PackedBlock that the
// system's decoder (data/lzhuf.h, data/packed_block.h) turns back into the
// same bytes.
//
// Matches are found greedily, longest first and nearest among equals, over
// the whole 4096-byte ring including the spaces it starts with.

#include <cstddef>
#include <cstdint>
#include <vector>

// The whole block: length, stream, zero padding, sum.
std::vector<uint8_t> PackBlock(const uint8_t* data, size_t size);

inline std::vector<uint8_t> PackBlock(const std::vector<uint8_t>& data) {
  return PackBlock(data.data(), data.size());
}

// One symbol of a stream chosen by hand: a literal byte, or a match of
// Length bytes (3..60) from Distance (1..4096) bytes back in the ring.
struct LzToken {
  uint8_t Byte = 0;
  unsigned Length = 1;  // 1 for a literal
  unsigned Distance = 0;
};

// A block whose stream codes exactly `tokens`, with the stated length and
// sum given: for streams no packer would write (matches into the ring's
// unwritten places, lengths that disagree with the stream).
std::vector<uint8_t> PackTokens(const std::vector<LzToken>& tokens, uint32_t length, uint32_t sum);
