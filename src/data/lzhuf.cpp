#include "data/lzhuf.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr LzPositionTables MakePositionTables() {
  // Runs of equal code length: how many first-byte values each run covers
  // and how many values of the upper bits share it.
  struct Run {
    unsigned Bits, Entries, Values;
  };
  constexpr Run Runs[] = {{3, 32, 1}, {4, 48, 3}, {5, 64, 8}, {6, 48, 12}, {7, 48, 24}, {8, 16, 16}};
  LzPositionTables tables{};
  unsigned index = 0, upper = 0;
  for (const Run& run : Runs) {
    const unsigned perValue = run.Entries / run.Values;
    for (unsigned v = 0; v < run.Values; ++v, ++upper)
      for (unsigned e = 0; e < perValue; ++e, ++index) {
        tables.Length[index] = static_cast<uint8_t>(run.Bits);
        tables.Upper[index] = static_cast<uint8_t>(upper);
      }
  }
  return tables;
}

// Halves every leaf count (rounding up, so none drops to 0) and pairs the
// nodes off again, keeping them sorted by count.
void Rebuild(LzhufTree& tree) {
  unsigned j = 0;
  for (unsigned i = 0; i < LzNodes; ++i) {
    if (tree.Child[i] >= LzNodes) {
      tree.Count[j] = (tree.Count[i] + 1) / 2;
      tree.Child[j] = tree.Child[i];
      ++j;
    }
  }
  for (unsigned i = 0, node = LzSymbols; node < LzNodes; i += 2, ++node) {
    const uint32_t f = tree.Count[i] + tree.Count[i + 1];
    tree.Count[node] = f;
    unsigned k = node - 1;
    while (f < tree.Count[k]) --k;
    ++k;
    const unsigned moved = node - k;
    std::memmove(&tree.Count[k + 1], &tree.Count[k], moved * sizeof tree.Count[0]);
    std::memmove(&tree.Child[k + 1], &tree.Child[k], moved * sizeof tree.Child[0]);
    tree.Count[k] = f;
    tree.Child[k] = static_cast<uint16_t>(i);
  }
  for (unsigned k = 0; k < LzNodes; ++k) {
    const unsigned i = tree.Child[k];
    tree.Parent[i] = static_cast<uint16_t>(k);
    if (i < LzNodes) tree.Parent[i + 1] = static_cast<uint16_t>(k);
  }
}

// Decoder state between the calls of one block; reset for every block.
// The ring is not kept apart: every byte written in the last LzRingSize
// places is in the destination already, so a match reads it there, and the
// ring's preset bytes (spaces, then zeros in the LzLongestMatch places
// from LzRingStart) are what a match reaches before the first byte.
struct Decoder {
  LzhufTree Tree;
};

Decoder DecoderState;

// The ring's preset byte `behind` places (1..LzRingSize) before the first
// byte written.
inline uint8_t PresetRingByte(size_t behind) {
  return behind > LzRingStart ? uint8_t{0} : uint8_t{' '};
}

// Copies a match of `run` bytes that starts `distance` bytes back in
// `out`, which holds at least `distance` bytes before it. Forward, so that
// a match overlapping its own output repeats bytes.
inline void CopyMatch(uint8_t* out, size_t distance, size_t run) {
  const uint8_t* from = out - distance;
  if (distance >= run) {
    std::memcpy(out, from, run);
    return;
  }
  size_t k = 0;
  if (distance >= 8) {
    // Each 8-byte piece reads only bytes written before it.
    for (; k + 8 <= run; k += 8) std::memcpy(out + k, from + k, 8);
    for (; k < run; ++k) out[k] = from[k];
    return;
  }
  // Closer than 8 bytes, the match repeats its first `distance` bytes: 8
  // of them in a row are put down at every whole number of repeats.
  uint8_t pattern[8];
  if (distance == 1 || distance == 2 || distance == 4) {
    // One copy of the repeat spread over the word by a multiplication: the
    // same bytes in memory on either byte order.
    uint64_t word;
    if (distance == 1) {
      word = from[0] * 0x0101010101010101u;
    } else if (distance == 2) {
      uint16_t two;
      std::memcpy(&two, from, 2);
      word = two * 0x0001000100010001u;
    } else {
      uint32_t four;
      std::memcpy(&four, from, 4);
      word = four * 0x0000000100000001u;
    }
    std::memcpy(pattern, &word, 8);
  } else {
    for (size_t i = 0; i < 8; ++i) pattern[i] = i < distance ? from[i] : pattern[i - distance];
  }
  const size_t step = 8 - 8 % distance;
  for (; k + 8 <= run; k += step) std::memcpy(out + k, pattern, 8);
  for (size_t i = 0; k < run; ++k, ++i) out[k] = pattern[i];
}

// Most significant bit first, from a 64-bit buffer whose top Count bits are
// the next bits of the stream. Past the end of the data it feeds zero bytes
// and counts them, so the caller can tell a stream that ran out.
struct BitReader {
  const uint8_t* Next;
  const uint8_t* End;
  uint64_t Bits = 0;
  unsigned Count = 0;
  size_t ZeroBytes = 0;  // bytes fed from beyond End

  void Refill() {
    if (End - Next >= 8) {
      uint64_t word = 0;
      for (int b = 0; b < 8; ++b) word = word << 8 | Next[b];
      // Bits below the new count are the stream's own following bits, so
      // the next refill ORs the same values in again.
      Bits |= word >> Count;
      const unsigned bytes = (63 - Count) >> 3;
      Next += bytes;
      Count += bytes * 8;
      return;
    }
    while (Count <= 56) {
      uint64_t byte = 0;
      if (Next < End)
        byte = *Next++;
      else
        ++ZeroBytes;
      Bits |= byte << (56 - Count);
      Count += 8;
    }
  }

  unsigned Bit() {
    if (Count == 0) Refill();
    const unsigned bit = static_cast<unsigned>(Bits >> 63);
    Bits <<= 1;
    --Count;
    return bit;
  }

  unsigned Take(unsigned bits) {  // 1..32 bits
    if (Count < bits) Refill();
    const unsigned value = static_cast<unsigned>(Bits >> (64 - bits));
    Bits <<= bits;
    Count -= bits;
    return value;
  }

  // Bits taken so far, counted from `start`.
  size_t Consumed(const uint8_t* start) const {
    return (static_cast<size_t>(Next - start) + ZeroBytes) * 8 - Count;
  }

  // Whether more bits were taken than the `bits` from `start` to End; never
  // before a zero byte has been fed.
  bool Overrun(const uint8_t* start, size_t bits) const { return ZeroBytes != 0 && Consumed(start) > bits; }
};

}  // namespace

const LzPositionTables LzPositionCode = MakePositionTables();

void LzhufTreeReset(LzhufTree& tree) {
  for (unsigned s = 0; s < LzSymbols; ++s) {
    tree.Count[s] = 1;
    tree.Child[s] = static_cast<uint16_t>(s + LzNodes);
    tree.Parent[s + LzNodes] = static_cast<uint16_t>(s);
  }
  for (unsigned i = 0, node = LzSymbols; node < LzNodes; i += 2, ++node) {
    tree.Count[node] = tree.Count[i] + tree.Count[i + 1];
    tree.Child[node] = static_cast<uint16_t>(i);
    tree.Parent[i] = tree.Parent[i + 1] = static_cast<uint16_t>(node);
  }
  tree.Count[LzNodes] = 0xFFFF;
  tree.Parent[LzRoot] = 0;
}

namespace {

// The last node from `first` on whose count is below k, given that
// Count[first] is. Counts never fall from one node to the next and the
// sentinel is above every k, so after a few steps one at a time (the usual
// run of equal counts is short) the search gallops and then halves: the
// run of leaves that all start at 1 is 314 nodes long.
inline unsigned LastBelow(const LzhufTree& tree, unsigned first, uint32_t k) {
  unsigned below = first;
  for (int step = 0; step < 4; ++step) {
    if (tree.Count[below + 1] >= k) return below;
    ++below;
  }
  unsigned notBelow = below + 1, stride = 2;
  while (tree.Count[notBelow] < k) {
    below = notBelow;
    notBelow = below + stride > LzNodes ? LzNodes : below + stride;
    stride *= 2;
  }
  while (notBelow - below > 1) {
    const unsigned middle = below + (notBelow - below) / 2;
    if (tree.Count[middle] < k)
      below = middle;
    else
      notBelow = middle;
  }
  return below;
}

inline void UpdateTree(LzhufTree& tree, unsigned symbol) {
  if (tree.Count[LzRoot] == LzMaxCount) Rebuild(tree);
  unsigned x = tree.Parent[symbol + LzNodes];
  do {
    const uint32_t k = ++tree.Count[x];
    if (k > tree.Count[x + 1]) {
      // Swap x with the last node of the run it has just outgrown.
      const unsigned l = LastBelow(tree, x + 1, k);
      tree.Count[x] = tree.Count[l];
      tree.Count[l] = k;
      const unsigned i = tree.Child[x];
      tree.Parent[i] = static_cast<uint16_t>(l);
      if (i < LzNodes) tree.Parent[i + 1] = static_cast<uint16_t>(l);
      const unsigned j = tree.Child[l];
      tree.Child[l] = static_cast<uint16_t>(i);
      tree.Parent[j] = static_cast<uint16_t>(x);
      if (j < LzNodes) tree.Parent[j + 1] = static_cast<uint16_t>(x);
      tree.Child[x] = static_cast<uint16_t>(j);
      x = l;
    }
    x = tree.Parent[x];
  } while (x != 0);
}

}  // namespace

void LzhufTreeUpdate(LzhufTree& tree, unsigned symbol) { UpdateTree(tree, symbol); }

uint32_t ByteSum(const uint8_t* bytes, size_t count) {
  constexpr uint64_t EvenBytes = 0x00FF00FF00FF00FFu;
  uint32_t sum = 0;
  size_t i = 0;
  // Eight bytes at a time into four 16-bit lanes, two bytes a lane each
  // time; 128 times at most 510 still fits a lane, so they are added up
  // after every 128 words. The order of the bytes in a word does not matter.
  while (count - i >= 8) {
    const size_t words = std::min<size_t>((count - i) / 8, 128);
    uint64_t lanes = 0;
    for (size_t w = 0; w < words; ++w, i += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      lanes += (word & EvenBytes) + (word >> 8 & EvenBytes);
    }
    lanes = (lanes & 0x0000FFFF0000FFFFu) + (lanes >> 16 & 0x0000FFFF0000FFFFu);
    sum += static_cast<uint32_t>(lanes) + static_cast<uint32_t>(lanes >> 32);
  }
  for (; i < count; ++i) sum += bytes[i];
  return sum;
}

size_t LzhufDecode(const uint8_t* block, size_t available, uint8_t* destination, size_t capacity,
                   uint32_t& length, BlockFault& fault) {
  length = 0;
  if (available < 4) {
    fault = BlockFault::LengthCut;
    return 4;
  }
  length = ReadLe32(block);
  if (length > capacity) {
    fault = BlockFault::TooLong;
    return 4;
  }
  fault = BlockFault::None;

  LzhufTree& tree = DecoderState.Tree;
  LzhufTreeReset(tree);

  const uint8_t* stream = block + 4;
  const size_t streamBits = (available - 4) * 8;
  BitReader in{stream, block + available};
  size_t written = 0;

  while (written < length) {
    unsigned n = tree.Child[LzRoot];
    while (n < LzNodes) n = tree.Child[n + in.Bit()];
    const unsigned symbol = n - LzNodes;
    UpdateTree(tree, symbol);

    if (symbol < 256) {
      if (in.Overrun(stream, streamBits)) break;
      destination[written++] = static_cast<uint8_t>(symbol);
      continue;
    }

    unsigned code = in.Take(8);
    const unsigned upper = LzPositionCode.Upper[code];
    const unsigned extra = LzPositionCode.Length[code] - 2u;
    code = code << extra | in.Take(extra);
    const unsigned position = upper << 6 | (code & 63);
    if (in.Overrun(stream, streamBits)) break;

    const size_t distance = size_t{position} + 1;  // 1..LzRingSize
    size_t run = symbol - 256 + LzThreshold + 1;
    if (run > length - written) {
      run = length - written;
      fault = BlockFault::MatchPastEnd;
    }
    // The part of the match that lies before the first byte written.
    while (run > 0 && written < distance) {
      destination[written] = PresetRingByte(distance - written);
      ++written;
      --run;
    }
    if (run > 0) CopyMatch(destination + written, distance, run);
    written += run;
    if (fault != BlockFault::None) break;
  }

  const size_t consumed = in.Consumed(stream);
  if (fault == BlockFault::None && consumed > streamBits) fault = BlockFault::StreamCut;
  const size_t sumOffset = (4 + (consumed + 7) / 8 + 3) & ~static_cast<size_t>(3);
  if (fault == BlockFault::None && sumOffset + 4 > available) fault = BlockFault::SumCut;
  return sumOffset;
}
