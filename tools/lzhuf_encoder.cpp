#include "lzhuf_encoder.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "data/lzhuf.h"

namespace {

// Most significant bit first.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}

  void Put(uint32_t value, unsigned bits) {
    for (unsigned b = bits; b-- > 0;) {
      pending_ = static_cast<uint8_t>(pending_ << 1 | (value >> b & 1));
      if (++pendingBits_ == 8) {
        out_.push_back(pending_);
        pending_ = 0;
        pendingBits_ = 0;
      }
    }
  }

  // Puts out the last partial byte, its unused low bits zero.
  void Flush() {
    if (pendingBits_ == 0) return;
    out_.push_back(static_cast<uint8_t>(pending_ << (8 - pendingBits_)));
    pending_ = 0;
    pendingBits_ = 0;
  }

 private:
  std::vector<uint8_t>& out_;
  uint8_t pending_ = 0;
  unsigned pendingBits_ = 0;
};

// The prefix code of each upper-position value, from the decoder's table:
// the first byte that decodes to `upper`, cut to its code length.
struct PositionEncoding {
  uint8_t Code[64];
  uint8_t Bits[64];
};

PositionEncoding MakePositionEncoding() {
  PositionEncoding e{};
  for (unsigned i = 256; i-- > 0;) {
    const unsigned upper = LzPositionCode.Upper[i];
    e.Bits[upper] = LzPositionCode.Length[i];
    e.Code[upper] = static_cast<uint8_t>(i >> (8 - LzPositionCode.Length[i]));
  }
  return e;
}

void PutSymbol(BitWriter& out, LzhufTree& tree, unsigned symbol) {
  // The path from the root is read off from the leaf upwards.
  uint8_t path[LzNodes];
  unsigned depth = 0;
  for (unsigned node = tree.Parent[symbol + LzNodes]; node != LzRoot; node = tree.Parent[node])
    path[depth++] = static_cast<uint8_t>(node & 1);
  while (depth > 0) out.Put(path[--depth], 1);
  LzhufTreeUpdate(tree, symbol);
}

// Longest earlier occurrence of the text at `at`, found through chains of
// positions that share their first three bytes.
class MatchFinder {
 public:
  MatchFinder(const std::vector<uint8_t>& text) : text_(text), previous_(text.size(), None) {
    std::fill(std::begin(head_), std::end(head_), None);
  }

  void Insert(size_t at) {
    if (at + 3 > text_.size()) return;
    const unsigned h = Hash(at);
    previous_[at] = head_[h];
    head_[h] = static_cast<uint32_t>(at);
  }

  // Best match for `at` no longer than `limit`: its length and its distance
  // (1..4096) back from `at`.
  void Find(size_t at, size_t limit, size_t& bestLength, size_t& bestDistance) const {
    bestLength = 0;
    bestDistance = 0;
    if (limit < 3) return;
    unsigned tries = MaxTries;
    for (uint32_t candidate = head_[Hash(at)]; candidate != None && tries-- > 0;
         candidate = previous_[candidate]) {
      const size_t distance = at - candidate;
      if (distance > LzRingSize) break;
      size_t n = 0;
      while (n < limit && text_[candidate + n] == text_[at + n]) ++n;
      if (n > bestLength) {
        bestLength = n;
        bestDistance = distance;
        if (n == limit) break;
      }
    }
  }

 private:
  static constexpr uint32_t None = UINT32_MAX;
  static constexpr unsigned HashBits = 15;
  // Bounds the work on data with many short repeats; past it a match may be
  // shorter than the longest, never wrong.
  static constexpr unsigned MaxTries = 1024;

  unsigned Hash(size_t at) const {
    const uint32_t v = static_cast<uint32_t>(text_[at]) << 16 | static_cast<uint32_t>(text_[at + 1]) << 8 |
                       text_[at + 2];
    return (v * 2654435761u) >> (32 - HashBits);
  }

  const std::vector<uint8_t>& text_;
  std::vector<uint32_t> previous_;
  uint32_t head_[1u << HashBits];
};

const PositionEncoding& Positions() {
  static const PositionEncoding positions = MakePositionEncoding();
  return positions;
}

void PutMatch(BitWriter& out, LzhufTree& tree, size_t length, size_t distance) {
  PutSymbol(out, tree, static_cast<unsigned>(length - LzThreshold - 1 + 256));
  const unsigned position = static_cast<unsigned>(distance - 1);
  out.Put(Positions().Code[position >> 6], Positions().Bits[position >> 6]);
  out.Put(position & 63, 6);
}

void PutLength(std::vector<uint8_t>& block, uint32_t length) {
  for (int b = 0; b < 4; ++b) block[b] = static_cast<uint8_t>(length >> (8 * b));
}

void PutPaddingAndSum(std::vector<uint8_t>& block, uint32_t sum) {
  while (block.size() % 4 != 0) block.push_back(0);
  for (int b = 0; b < 4; ++b) block.push_back(static_cast<uint8_t>(sum >> (8 * b)));
}

}  // namespace

std::vector<uint8_t> PackTokens(const std::vector<LzToken>& tokens, uint32_t length, uint32_t sum) {
  std::vector<uint8_t> block(4);
  PutLength(block, length);
  LzhufTree tree;
  LzhufTreeReset(tree);
  BitWriter out(block);
  for (const LzToken& token : tokens) {
    if (token.Length == 1)
      PutSymbol(out, tree, token.Byte);
    else
      PutMatch(out, tree, token.Length, token.Distance);
  }
  out.Flush();
  PutPaddingAndSum(block, sum);
  return block;
}

std::vector<uint8_t> PackBlock(const uint8_t* data, size_t size) {
  std::vector<uint8_t> block(4);
  PutLength(block, static_cast<uint32_t>(size));

  // The text the decoder's ring sees: the spaces it starts with, then the data.
  std::vector<uint8_t> text(LzRingStart + size, ' ');
  if (size > 0) std::memcpy(text.data() + LzRingStart, data, size);
  auto finder = std::make_unique<MatchFinder>(text);
  for (size_t i = 0; i < LzRingStart; ++i) finder->Insert(i);

  LzhufTree tree;
  LzhufTreeReset(tree);
  BitWriter out(block);
  size_t at = LzRingStart;
  while (at < text.size()) {
    const size_t limit = std::min<size_t>(LzLongestMatch, text.size() - at);
    size_t matchLength, distance;
    finder->Find(at, limit, matchLength, distance);
    if (matchLength > LzThreshold) {
      PutMatch(out, tree, matchLength, distance);
    } else {
      matchLength = 1;
      PutSymbol(out, tree, text[at]);
    }
    for (size_t k = 0; k < matchLength; ++k) finder->Insert(at + k);
    at += matchLength;
  }
  out.Flush();
  PutPaddingAndSum(block, ByteSum(data, size));
  return block;
}
