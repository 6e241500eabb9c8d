// The three flag tables against their definitions, bit by bit.

#include <gtest/gtest.h>

#include "cpu/flags.h"

namespace {

bool EvenParity(unsigned v) {
  unsigned ones = 0;
  for (unsigned bit = 0; bit < 8; ++bit) ones += (v >> bit) & 1;
  return ones % 2 == 0;
}

TEST(FlagTables, EveryEntryFollowsItsRule) {
  for (unsigned v = 0; v < 256; ++v) {
    const unsigned sz = (v & 0x80) | (v == 0 ? 0x40 : 0);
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
  };
  for (const Row& row : rows) EXPECT_EQ(row.table[row.index], row.flags) << row.index;
}

}  // namespace
