#pragma once
// LZHUF: LZSS over a 4096-byte ring with adaptive Huffman coding.
//
// A stream is a sequence of symbols, most significant bit of each byte
// first. Symbols 0..255 are literal bytes; 256..313 are matches of 3..60
// bytes, each followed by a match position coded as a fixed prefix code for
// its upper six bits and its lower six bits plain. The symbol code adapts:
// every symbol coded bumps its count and reorders the tree, and when the
// root count reaches 0x8000 all counts are halved and the tree is rebuilt.
// The ring starts with 4036 spaces, and writing starts at index 4036.
//
// The decoder here is the only one the system needs; the packer in tools/
// drives the same tree to encode.

#include <cstddef>
#include <cstdint>

inline constexpr unsigned LzRingSize = 4096;
inline constexpr unsigned LzRingMask = LzRingSize - 1;
inline constexpr unsigned LzLongestMatch = 60;
inline constexpr unsigned LzThreshold = 2;  // matches are longer than this
inline constexpr unsigned LzRingStart = LzRingSize - LzLongestMatch;  // first write index; all below is spaces
inline constexpr unsigned LzSymbols = 256 - LzThreshold + LzLongestMatch;  // 314
inline constexpr unsigned LzNodes = 2 * LzSymbols - 1;                      // 627
inline constexpr unsigned LzRoot = LzNodes - 1;                             // 626
inline constexpr uint32_t LzMaxCount = 0x8000;  // root count that triggers a rebuild

// The adaptive code tree. Nodes are kept in order of count; siblings sit at
// k and k + 1 with k even, so a node's index parity is the bit that leads to
// it from its parent.
struct LzhufTree {
  uint32_t Count[LzNodes + 1];           // Count[LzNodes] is a sentinel above every real count
  uint16_t Child[LzNodes];               // first child; LzNodes + s marks the leaf of symbol s
  uint16_t Parent[LzNodes + LzSymbols];  // of node k (< LzNodes), or of symbol s at LzNodes + s
};

// Every symbol with count 1, paired off in index order.
void LzhufTreeReset(LzhufTree& tree);
// Counts one more `symbol` and restores the order of counts; rebuilds first
// when the root has reached LzMaxCount.
void LzhufTreeUpdate(LzhufTree& tree, unsigned symbol);

// Prefix code of the upper six bits of a match position, indexed by the
// first eight bits that follow the symbol: the code length in bits (3..8)
// and the value it stands for (0..63).
struct LzPositionTables {
  uint8_t Length[256];
  uint8_t Upper[256];
};
extern const LzPositionTables LzPositionCode;

// Sum of the bytes as unsigned values, modulo 2^32.
uint32_t ByteSum(const uint8_t* bytes, size_t count);

// Why a stored block could not be taken as it stands.
enum class BlockFault : uint8_t {
  None,
  LengthCut,     // the data ends inside the 4-byte length field
  TooLong,       // the stated length exceeds the destination
  StreamCut,     // the data ends before the stated length is decoded
  MatchPastEnd,  // a match runs past the stated length
  SumCut,        // the data ends inside the 4-byte sum field
  SumMismatch,   // decoded bytes do not add up to the stored sum
  NoMemory,      // the buffer for the decoded bytes could not be had
};

// Decodes the block at `block`, which has `available` bytes of data after
// it, into `destination`, which has room for `capacity` bytes. Returns the
// offset of the block's sum field from `block` (4 or more): 4 + the stream's
// bytes, rounded up to a multiple of 4. `length` receives the stated length.
//
// Reads nothing at or past block + available and writes nothing at or past
// destination + capacity. `fault` is None, or one of LengthCut, TooLong,
// StreamCut, MatchPastEnd, SumCut; on TooLong nothing is written, on the
// others the destination holds what was decoded before the fault. The sum
// itself is not checked here.
//
// Uses one process-wide decoder state: never call it from two threads at once.
size_t LzhufDecode(const uint8_t* block, size_t available, uint8_t* destination, size_t capacity,
                   uint32_t& length, BlockFault& fault);

// Little-endian 32-bit field.
inline uint32_t ReadLe32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}
