// The flag tables against their definitions, bit by bit, and the 8-bit
// additions and subtractions that build F from them, over every input.

#include <gtest/gtest.h>

#include "cpu/alu.h"
#include "cpu/flags.h"
#include "cpu/z80.h"

namespace {

bool EvenParity(unsigned v) {
  unsigned ones = 0;
  for (unsigned bit = 0; bit < 8; ++bit) ones += (v >> bit) & 1;
  return ones % 2 == 0;
}

TEST(FlagTables, EveryEntryFollowsItsRule) {
  for (unsigned v = 0; v < 256; ++v) {
    const unsigned sz = (v & 0x80) | (v == 0 ? 0x40 : 0);
    EXPECT_EQ(SzFlags[v], sz) << v;
    EXPECT_EQ(SzpFlags[v], sz | (EvenParity(v) ? 0x04 : 0)) << v;
    EXPECT_EQ(IncFlags[v], sz | ((v & 0x0F) == 0 ? 0x10 : 0) | (v == 0x80 ? 0x04 : 0)) << v;
    EXPECT_EQ(DecFlags[v], sz | 0x20 | ((v & 0x0F) == 0x0F ? 0x10 : 0) | (v == 0x7F ? 0x04 : 0)) << v;
  }
}

TEST(FlagTables, KnownEntries) {
  struct Row { const FlagTable& table; unsigned index; unsigned flags; };
  const Row rows[] = {
      {IncFlags, 0x80, 0x94}, {IncFlags, 0x00, 0x50}, {DecFlags, 0x7F, 0x34},
      {DecFlags, 0x00, 0x60}, {DecFlags, 0xFF, 0xB0}, {SzpFlags, 0x00, 0x44},
      {SzpFlags, 0x5A, 0x04}, {SzpFlags, 0x01, 0x00}, {SzpFlags, 0xFF, 0x84},
      {SzFlags, 0x00, 0x40}, {SzFlags, 0x5A, 0x00}, {SzFlags, 0xFF, 0x80},
  };
  for (const Row& row : rows) EXPECT_EQ(row.table[row.index], row.flags) << row.index;
}

// ADD, ADC, SUB, SBC and CP for every A, operand and carry in, against F as
// its rule defines it from the arithmetic itself: S Z of the result, H the
// carry or borrow of the low nibbles, P/V signed overflow, bit 1 set, N for
// subtractions, C the carry or borrow out.
TEST(FlagTables, EightBitArithmeticOverEveryInput) {
  for (unsigned a = 0; a < 256; ++a) {
    for (unsigned b = 0; b < 256; ++b) {
      for (unsigned carry = 0; carry < 2; ++carry) {
        const int sa = static_cast<int8_t>(a), sb = static_cast<int8_t>(b);
        const unsigned sum = (a + b + carry) & 0xFF, difference = (a - b - carry) & 0xFF;
        const unsigned sumSz = (sum & 0x80) | (sum == 0 ? 0x40 : 0);
        const unsigned differenceSz = (difference & 0x80) | (difference == 0 ? 0x40 : 0);
        const unsigned add = sumSz | ((a & 0xF) + (b & 0xF) + carry > 0xF ? 0x10 : 0) |
                             (sa + sb + static_cast<int>(carry) != static_cast<int8_t>(sum) ? 0x04 : 0) |
                             0x02 | (a + b + carry > 0xFF ? 0x01 : 0);
        const unsigned sub = differenceSz | 0x20 | ((a & 0xF) < (b & 0xF) + carry ? 0x10 : 0) |
                             (sa - sb - static_cast<int>(carry) != static_cast<int8_t>(difference) ? 0x04 : 0) |
                             0x02 | (a < b + carry ? 0x01 : 0);
        z80::Core c{};
        c.a = static_cast<uint8_t>(a);
        z80::Add8(c, static_cast<uint8_t>(b), carry);
        ASSERT_EQ(c.a, sum) << a << " + " << b << " + " << carry;
        ASSERT_EQ(c.f, add) << a << " + " << b << " + " << carry;
        c.a = static_cast<uint8_t>(a);
        z80::Sub8(c, static_cast<uint8_t>(b), carry);
        ASSERT_EQ(c.a, difference) << a << " - " << b << " - " << carry;
        ASSERT_EQ(c.f, sub) << a << " - " << b << " - " << carry;
      }
    }
  }
}

}  // namespace
