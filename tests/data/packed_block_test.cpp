// The decoder and the block container, against our packer and against
// streams worked out bit by bit.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/packed_block.h"
#include "tools/lzhuf_encoder.h"
#include "tools/sample_data.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Repeat(const Bytes& piece, size_t times) {
  Bytes out;
  for (size_t i = 0; i < times; ++i) out.insert(out.end(), piece.begin(), piece.end());
  return out;
}

// Unpacks `block` from a heap copy of exactly its size, so that AddressSanitizer
// catches any read past it.
struct Unpacked {
  int Result;
  BlockCursor Cursor;
  size_t Consumed;
  Bytes Data;
};

Unpacked Unpack(const Bytes& block, size_t capacity) {
  Bytes stored(block);
  Unpacked u{0, {stored.data(), stored.data() + stored.size()}, 0, Bytes(capacity, 0xEE)};
  u.Result = UnpackBlock(u.Cursor, u.Data.data(), capacity);
  u.Consumed = static_cast<size_t>(u.Cursor.Next - stored.data());
  return u;
}

struct RoundTrip {
  const char* Name;
  Bytes Data;
};

// Every shape of data the game image carries, and some it does not. The text
// and random cases are long enough for the root count to pass 0x8000 several
// times (it gains one per symbol), so the tree is rebuilt mid-stream.
std::vector<RoundTrip> RoundTrips() {
  return {
      {"empty", {}},
      {"one byte", {0x41}},
      {"64 KB of zeros", Bytes(65536, 0)},
      {"spaces only", Bytes(5000, ' ')},
      {"text", Repeat(Text("The reels spin, the lamps flash, and the book-keeping adds up. "), 4000)},
      {"random", RandomBytes(300000, 7)},
      {"graphics", GraphicsLikeBytes(524288, 11)},
      {"all byte values", [] {
         Bytes b;
         for (int round = 0; round < 600; ++round)
           for (int v = 0; v < 256; ++v) b.push_back(static_cast<uint8_t>((v * 7 + round) & 0xFF));
         return b;
       }()},
  };
}

TEST(PackedBlockRoundTrip, DecodesWhatThePackerPacked) {
  for (const RoundTrip& c : RoundTrips()) {
    SCOPED_TRACE(c.Name);
    const Bytes block = PackBlock(c.Data);
    ASSERT_EQ(block.size() % 4, 0u);
    const Unpacked u = Unpack(block, c.Data.size());
    EXPECT_EQ(u.Result, 1);
    EXPECT_EQ(u.Cursor.Fault, BlockFault::None);
    EXPECT_EQ(u.Consumed, block.size());
    EXPECT_TRUE(u.Data == c.Data);
  }
}

TEST(PackedBlock, EmptyBlockIsEightZeroBytes) {
  EXPECT_EQ(PackBlock(Bytes{}), Bytes(8, 0));
  const Unpacked u = Unpack(Bytes(8, 0), 0);
  EXPECT_EQ(u.Result, 1);
  EXPECT_EQ(u.Consumed, 8u);
}

TEST(PackedBlock, BlocksBackToBackShareOneCursor) {
  const Bytes first = Text("first block"), second = Bytes(3000, 0x5A);
  Bytes stored = PackBlock(first);
  const size_t firstSize = stored.size();
  const Bytes packedSecond = PackBlock(second);
  stored.insert(stored.end(), packedSecond.begin(), packedSecond.end());

  BlockCursor cursor{stored.data(), stored.data() + stored.size()};
  Bytes a(first.size()), b(second.size());
  ASSERT_EQ(UnpackBlock(cursor, a.data(), a.size()), 1);
  EXPECT_EQ(cursor.Next, stored.data() + firstSize);
  ASSERT_EQ(UnpackBlock(cursor, b.data(), b.size()), 1);
  EXPECT_EQ(cursor.Next, stored.data() + stored.size());
  EXPECT_EQ(a, first);
  EXPECT_EQ(b, second);
}

TEST(PackedBlock, WrongSumKeepsTheBytesAndMovesPast) {
  const Bytes data = Text("the sum field says otherwise");
  Bytes block = PackBlock(data);
  block[block.size() - 4] ^= 1;
  const Unpacked u = Unpack(block, data.size() + 10);
  EXPECT_EQ(u.Result, 0);
  EXPECT_EQ(u.Cursor.Fault, BlockFault::SumMismatch);
  EXPECT_EQ(u.Consumed, block.size());
  EXPECT_TRUE(std::equal(data.begin(), data.end(), u.Data.begin()));
  EXPECT_EQ(u.Data[data.size()], 0xEE);  // nothing past L
  EXPECT_EQ(u.Cursor.DecodedSum, ByteSum(data.data(), data.size()));
  EXPECT_EQ(u.Cursor.StoredSum, u.Cursor.DecodedSum ^ 1);
}

TEST(PackedBlock, SumOfEveryShortLengthAndStart) {
  // Bytes of 0xFF fill the sum's partial counts fastest; every start and
  // length around its word and group sizes (8 and 1024 bytes).
  Bytes bytes(4200, 0xFF);
  for (size_t i = 0; i < 20; i += 3) bytes[i] = static_cast<uint8_t>(i * 7);
  for (size_t start = 0; start < 9; ++start)
    for (size_t length : {0, 1, 7, 8, 9, 15, 16, 17, 1023, 1024, 1025, 1031, 2048, 4100}) {
      uint32_t plain = 0;
      for (size_t i = start; i < start + length; ++i) plain += bytes[i];
      ASSERT_EQ(ByteSum(bytes.data() + start, length), plain) << "start " << start << " length " << length;
    }
}

TEST(PackedBlock, SumWrapsAt32Bits) {
  // 0xFF × 16843010 = 0x1_0000_00FE
  const Bytes ff(16843010, 0xFF);
  EXPECT_EQ(ByteSum(ff.data(), ff.size()), 0xFEu);
}

// Streams whose bits are written out here, so that the decoder is checked
// against the published coding and not only against our own packer.
//
// In the starting tree node k's parent is 314 + k / 2 and the bit that leads
// to k is k's parity, so a symbol's first code is read off its chain of
// parents: 'H' (72) -> 350 -> 489 -> 558 -> 593 -> 610 -> 619 -> 623 -> 625
// -> root 626 gives, root first, 1 1 1 0 1 0 1 0 0. After each symbol the
// updated tree gives the next code. A position p is coded as the prefix
// code of p >> 6 (3 to 8 bits) and then p & 63 in six bits.
struct Vector {
  const char* Name;
  Bytes Block;
  Bytes Expected;
};

std::vector<Vector> HandVectors() {
  return {
      // 'H' 111010100, 'i' 111110101, '!' 110101101; two padding bits, then
      // padding to a multiple of four and the sum 0xD2 = 72 + 105 + 33.
      {"literals only",
       {0x03, 0x00, 0x00, 0x00, 0xEA, 0x7D, 0x75, 0xA0, 0xD2, 0x00, 0x00, 0x00},
       Text("Hi!")},
      // 'H' 'i' as above: 18 bits, three bytes, one zero byte of padding.
      {"one padding byte",
       {0x02, 0x00, 0x00, 0x00, 0xEA, 0x7D, 0x40, 0x00, 0xB1, 0x00, 0x00, 0x00},
       Text("Hi")},
      // "Hi!" as above and a second '!' 11000011: 35 bits, five bytes,
      // three zero bytes of padding.
      {"three padding bytes",
       {0x04, 0x00, 0x00, 0x00, 0xEA, 0x7D, 0x75, 0xB8, 0x60, 0x00, 0x00, 0x00, 0xF3, 0x00, 0x00, 0x00},
       Text("Hi!!")},
      // Match of 5 (symbol 258) 10001110 at position 100: upper 1 is the
      // 4-bit code 0010, then 100 & 63 = 36 as 100100. Then 'x' 00000100.
      // The five bytes come out of the spaces the ring starts with.
      {"match into the starting spaces",
       {0x06, 0x00, 0x00, 0x00, 0x8E, 0x29, 0x01, 0x00, 0x18, 0x01, 0x00, 0x00},
       Text("     x")},
      // 'a' 111101101; its update swaps its leaf with the last leaf still at
      // count 1, which is symbol 313 (match of 60), so that symbol now has
      // the same code 111101101. Position 0: 000 then 000000. A match at
      // position 0 copies the byte just written, 60 times over.
      {"overlapping match",
       {0x3D, 0x00, 0x00, 0x00, 0xF6, 0xFB, 0x40, 0x00, 0x1D, 0x17, 0x00, 0x00},
       Bytes(61, 'a')},
  };
}

TEST(PackedBlockVectors, DecodeToTheirBytes) {
  for (const Vector& v : HandVectors()) {
    SCOPED_TRACE(v.Name);
    const Unpacked u = Unpack(v.Block, v.Expected.size());
    EXPECT_EQ(u.Result, 1);
    EXPECT_EQ(u.Consumed, v.Block.size());
    EXPECT_EQ(u.Data, v.Expected);
  }
}

TEST(PackedBlockVectors, PackerWritesTheSameBits) {
  // The packer chooses the same symbols for these inputs except for the
  // match into the spaces, where it takes the nearest space.
  const auto vectors = HandVectors();
  EXPECT_EQ(PackBlock(vectors[0].Expected), vectors[0].Block);
  EXPECT_EQ(PackBlock(vectors[1].Expected), vectors[1].Block);
  EXPECT_EQ(PackBlock(vectors[2].Expected), vectors[2].Block);
  EXPECT_EQ(PackBlock(vectors[4].Expected), vectors[4].Block);
}

// What a token stream decodes to by the plain rules: a 4096-byte ring of
// spaces whose last 60 places are zero, written from place 4036 on.
Bytes RingDecode(const std::vector<LzToken>& tokens) {
  uint8_t ring[4096];
  std::memset(ring, ' ', 4036);
  std::memset(ring + 4036, 0, 60);
  unsigned r = 4036;
  Bytes out;
  for (const LzToken& t : tokens) {
    if (t.Length == 1) {
      out.push_back(t.Byte);
      ring[r] = t.Byte;
      r = (r + 1) & 4095;
      continue;
    }
    for (unsigned k = 0, from = (r - t.Distance) & 4095; k < t.Length; ++k, from = (from + 1) & 4095) {
      const uint8_t byte = ring[from];
      out.push_back(byte);
      ring[r] = byte;
      r = (r + 1) & 4095;
    }
  }
  return out;
}

LzToken Literal(uint8_t byte) { return {byte, 1, 0}; }
LzToken Match(unsigned length, unsigned distance) { return {0, length, distance}; }

std::vector<LzToken> Literals(size_t count, unsigned seed) {
  std::vector<LzToken> tokens;
  for (size_t i = 0; i < count; ++i) tokens.push_back(Literal(static_cast<uint8_t>((i * 37 + seed) * 11 + 1)));
  return tokens;
}

struct TokenCase {
  std::string Name;
  std::vector<LzToken> Tokens;
};

// Matches of every shape the copy treats apart: overlapping their own
// output at each short distance, reaching back before the first byte (into
// the spaces and into the zero places a proper packer never reads), across
// the ring's wrap, and a random stream long enough for several rebuilds.
std::vector<TokenCase> TokenCases() {
  std::vector<TokenCase> cases;
  {
    TokenCase c{"every length at distances 1 to 20", Literals(20, 1)};
    for (unsigned distance = 1; distance <= 20; ++distance)
      for (unsigned length = 3; length <= 60; ++length) c.Tokens.push_back(Match(length, distance));
    cases.push_back(c);
  }
  // Each reach back starts a block of its own, so that it lands where it
  // is meant to: `written` bytes in, `distance` back.
  for (unsigned written : {0u, 1u, 5u, 30u, 59u, 60u})
    for (unsigned distance : {1u, 2u, 7u, 8u, 9u, 31u, 60u, 61u, 100u, 4036u, 4037u, 4038u, 4095u, 4096u}) {
      if (distance <= written) continue;
      TokenCase c{"from " + std::to_string(distance) + " back after " + std::to_string(written),
                  Literals(written, 2)};
      for (unsigned length : {60u, 3u, 8u, 9u, 31u}) c.Tokens.push_back(Match(length, distance));
      cases.push_back(c);
    }
  {
    TokenCase c{"across the wrap", Literals(5000, 3)};
    for (unsigned distance : {4096u, 4095u, 4000u, 64u, 9u})
      for (int i = 0; i < 80; ++i) c.Tokens.push_back(Match(3 + (i * 7) % 58, distance));
    cases.push_back(c);
  }
  {
    TokenCase c{"random", {}};
    uint32_t state = 12345;
    auto next = [&] { return state = state * 1103515245u + 12345u, state >> 8; };
    for (int i = 0; i < 120000; ++i) {
      const uint32_t v = next();
      if (v % 3 == 0)
        c.Tokens.push_back(Literal(static_cast<uint8_t>(v >> 4)));
      else
        c.Tokens.push_back(Match(3 + (v >> 2) % 58, v % 5 == 0 ? 1 + (v >> 9) % 16 : 1 + (v >> 9) % 4096));
    }
    cases.push_back(c);
  }
  return cases;
}

TEST(PackedBlockTokens, DecodeAsTheRingDoes) {
  for (const TokenCase& c : TokenCases()) {
    SCOPED_TRACE(c.Name);
    const Bytes expected = RingDecode(c.Tokens);
    const uint32_t length = static_cast<uint32_t>(expected.size());
    const Bytes block = PackTokens(c.Tokens, length, ByteSum(expected.data(), expected.size()));
    const Unpacked u = Unpack(block, expected.size());
    EXPECT_EQ(u.Result, 1);
    EXPECT_EQ(u.Cursor.Fault, BlockFault::None);
    EXPECT_EQ(u.Consumed, block.size());
    EXPECT_TRUE(u.Data == expected);
    // Stated shorter, the stream's bytes still come out up to that length
    // and the match that runs over is cut there.
    if (c.Tokens.back().Length > 1) {
      const uint32_t shorter = length - 1;
      const Unpacked cut = Unpack(PackTokens(c.Tokens, shorter, 0), expected.size());
      EXPECT_EQ(cut.Cursor.Fault, BlockFault::MatchPastEnd);
      EXPECT_TRUE(std::equal(expected.begin(), expected.end() - 1, cut.Data.begin()));
      EXPECT_EQ(cut.Data.back(), 0xEE);
    }
  }
}

// A block with a stated length of `length` and the stream of `source`.
Bytes Restate(const Bytes& source, uint32_t length) {
  Bytes block = PackBlock(source);
  for (int b = 0; b < 4; ++b) block[b] = static_cast<uint8_t>(length >> (8 * b));
  return block;
}

TEST(PackedBlockFaults, RefusedWithoutOverrun) {
  const Bytes text = Text("a block that is cut, stretched or squeezed");
  struct Case {
    const char* Name;
    Bytes Block;
    size_t Capacity;
    BlockFault Fault;
    Bytes Decoded;    // what the destination starts with afterwards
    bool RestUntouched;  // and nothing after that is written
  };
  const Bytes whole = PackBlock(text);
  const Case cases[] = {
      {"no data", {}, 100, BlockFault::LengthCut, {}, true},
      {"half a length field", {0x05, 0x00}, 100, BlockFault::LengthCut, {}, true},
      {"longer than the destination", whole, text.size() - 1, BlockFault::TooLong, {}, true},
      // The padding and the sum are read as stream bits until the data ends.
      {"stated length beyond the stream", Restate(text, 5000), 5000, BlockFault::StreamCut, text, false},
      {"stream cut before the sum", Bytes(whole.begin(), whole.end() - 4), 100, BlockFault::SumCut, text,
       true},
      // "aaaa" is 'a' and a match of 3; stating 2 makes that match run over.
      {"match past the length", Restate(Text("aaaa"), 2), 100, BlockFault::MatchPastEnd, Text("aa"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Unpacked u = Unpack(c.Block, c.Capacity);
    EXPECT_EQ(u.Result, 0);
    EXPECT_EQ(u.Cursor.Fault, c.Fault);
    EXPECT_EQ(u.Consumed, 0u);  // the cursor stays on a broken block
    EXPECT_TRUE(std::equal(c.Decoded.begin(), c.Decoded.end(), u.Data.begin()));
    if (c.RestUntouched) {
      for (size_t i = c.Decoded.size(); i < c.Capacity; ++i) ASSERT_EQ(u.Data[i], 0xEE) << "byte " << i;
    }
  }
}

TEST(PackedBlockFaults, EveryCutOfABlockIsRefused) {
  // Cut a block of each kind at every length short of whole: never a
  // success, never a read past the cut (the copy is exactly that long).
  for (const Bytes& data : {Text("Hi!"), Bytes(2000, 0), GraphicsLikeBytes(4096, 3)}) {
    const Bytes block = PackBlock(data);
    for (size_t cut = 0; cut < block.size(); ++cut) {
      const Unpacked u = Unpack(Bytes(block.begin(), block.begin() + static_cast<long>(cut)), data.size());
      ASSERT_EQ(u.Result, 0) << "cut at " << cut;
      ASSERT_TRUE(u.Cursor.Fault == BlockFault::LengthCut || u.Cursor.Fault == BlockFault::StreamCut ||
                  u.Cursor.Fault == BlockFault::SumCut)
          << "cut at " << cut;
    }
  }
}

TEST(PackedBlockFaults, DescriptionsNameTheNumbers) {
  BlockCursor c{};
  char text[160];
  c.Fault = BlockFault::TooLong;
  c.Length = 600000;
  DescribeBlockFault(c, 524288, text, sizeof text);
  EXPECT_STREQ(text, "states 600000 bytes, room for 524288");
  c.Fault = BlockFault::SumMismatch;
  c.DecodedSum = 0x1234;
  c.StoredSum = 0xABCDEF01;
  DescribeBlockFault(c, 0, text, sizeof text);
  EXPECT_STREQ(text, "is damaged: its bytes sum to 0x00001234, the block says 0xABCDEF01");
}

TEST(UnpackBlockNew, HandsOutABufferOfTheStatedLength) {
  const Bytes data = GraphicsLikeBytes(10000, 5);
  const Bytes block = PackBlock(data);
  BlockCursor cursor{block.data(), block.data() + block.size()};
  std::unique_ptr<uint8_t[]> buffer;
  ASSERT_EQ(UnpackBlockNew(cursor, buffer, 1 << 20), 1);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(cursor.Next, block.data() + block.size());
  EXPECT_EQ(std::memcmp(buffer.get(), data.data(), data.size()), 0);
}

TEST(UnpackBlockNew, KeepsTheBufferOnAWrongSum) {
  Bytes block = PackBlock(Text("frame picture"));
  block.back() ^= 0x80;
  BlockCursor cursor{block.data(), block.data() + block.size()};
  std::unique_ptr<uint8_t[]> buffer;
  EXPECT_EQ(UnpackBlockNew(cursor, buffer, 1 << 20), 0);
  EXPECT_EQ(cursor.Fault, BlockFault::SumMismatch);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(std::memcmp(buffer.get(), "frame picture", 13), 0);
  EXPECT_EQ(cursor.Next, block.data() + block.size());
}

TEST(UnpackBlockNew, RefusesALengthAboveTheLargestWithoutAllocating) {
  const Bytes block = Restate(Text("x"), 0xFFFFFFF0u);
  BlockCursor cursor{block.data(), block.data() + block.size()};
  std::unique_ptr<uint8_t[]> buffer;
  EXPECT_EQ(UnpackBlockNew(cursor, buffer, 1 << 20), 0);
  EXPECT_EQ(cursor.Fault, BlockFault::TooLong);
  EXPECT_FALSE(buffer);
  EXPECT_EQ(cursor.Next, block.data());
}

}  // namespace
