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
