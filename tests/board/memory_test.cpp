#include "board/memory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "cpu/z80.h"
#include "support/warning_capture.h"

namespace {

// A byte that is never 0xFF, so a read of unmapped space (0xFF) cannot pass
// for a read of storage, and that differs between neighbouring pages, so a
// wrong fold shows.
uint8_t Pattern(unsigned address) {
  return static_cast<uint8_t>((address ^ (address >> 8) ^ 0x35) & 0x7F);
}

class MemoryMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (unsigned a = 0; a < 65536; ++a) Memory[a] = Pattern(a);
    Z80Regs.PC = 0x1234;
    Z80Regs.SP = 0x8400;
  }

  // Expects Memory to equal the snapshot except at `changed`, which must
  // hold `value` (pass -1 for no change at all).
  void ExpectOnlyChange(const std::array<uint8_t, 65536>& before, int changed, uint8_t value) {
    int differences = 0;
    for (unsigned a = 0; a < 65536; ++a) {
      if (static_cast<int>(a) == changed) {
        EXPECT_EQ(Memory[a], value) << std::hex << "at 0x" << a;
      } else if (Memory[a] != before[a] && ++differences <= 5) {
        ADD_FAILURE() << std::hex << "stray change at 0x" << a;
      }
    }
  }

  std::array<uint8_t, 65536> Snapshot() const {
    std::array<uint8_t, 65536> copy;
    std::memcpy(copy.data(), Memory, sizeof Memory);
    return copy;
  }

  WarningCapture warnings_;
};

struct ReadCase {
  uint16_t address;
  bool reported;
  int source;  // index of Memory the value comes from; -1 for 0xFF
};

constexpr ReadCase ReadCases[] = {
    {0x0000, false, 0x0000}, {0x7FFF, false, 0x7FFF},  // program ROM
    {0x8000, false, 0x8000}, {0x87FF, false, 0x87FF},  // battery-backed RAM
    {0x8800, false, 0x8800}, {0x97FF, false, 0x97FF},  // tile layer
    {0x9800, false, 0x9800}, {0xA7FF, false, 0xA7FF},  // reel layer, last mapped byte
    {0xA800, true, -1},      {0xAA54, true, -1},      {0xAA56, true, -1},
    {0xAFFF, true, -1},      {0xAA55, false, -1},  // the silent one
    {0xB000, false, 0xB000}, {0xB040, false, 0xB000}, {0xB1C0, false, 0xB000},
    {0xB23F, false, 0xB23F}, {0xB7FF, false, 0xB63F}, {0xB1FF, false, 0xB03F},
    {0xB800, false, -1},     {0xBC33, false, -1},
    {0xB801, true, -1},      {0xBC34, true, -1},      {0xBC32, true, -1},
    {0xBFFF, true, -1},
    {0xC000, false, 0xC000}, {0xFFFF, false, 0xFFFF},  // read-only top quarter
};

TEST_F(MemoryMapTest, ReadsFollowTheMap) {
  for (const ReadCase& c : ReadCases) {
    SCOPED_TRACE(testing::Message() << std::hex << "read of 0x" << c.address);
    warnings_.Clear();
    const auto before = Snapshot();
    const uint8_t expected = c.source < 0 ? 0xFF : Pattern(static_cast<unsigned>(c.source));
    EXPECT_EQ(MemRead(c.address), expected);
    EXPECT_EQ(warnings_.Count(), c.reported ? 1u : 0u);
    ExpectOnlyChange(before, -1, 0);
  }
}

struct WriteCase {
  uint16_t address;
  bool reported;
  int target;  // index of Memory that receives the byte; -1 for dropped
};

constexpr WriteCase WriteCases[] = {
    {0x0000, true, -1},      {0x7FFF, true, -1},  // program ROM
    {0x8000, false, 0x8000}, {0x87FF, false, 0x87FF},
    {0x8800, false, 0x8800}, {0x9FFF, false, 0x9FFF},
    {0xA7FF, false, 0xA7FF}, {0xA800, true, -1},
    {0xAA54, true, -1},      {0xAA55, true, -1},  // only its read is silent
    {0xAFFF, true, -1},
    {0xB000, false, 0xB000}, {0xB040, false, 0xB000}, {0xB7FF, false, 0xB63F},
    {0xB5C1, false, 0xB401},
    {0xB800, false, -1},     {0xBC34, false, -1},  // silent, not stored
    {0xB801, true, -1},      {0xBC33, true, -1},      {0xBFFF, true, -1},
    {0xC000, true, -1},      {0xFFFF, true, -1},  // read-only top quarter
};

TEST_F(MemoryMapTest, WritesFollowTheMap) {
  for (const WriteCase& c : WriteCases) {
    SCOPED_TRACE(testing::Message() << std::hex << "write to 0x" << c.address);
    warnings_.Clear();
    const auto before = Snapshot();
    MemWrite(c.address, 0xA5);
    EXPECT_EQ(warnings_.Count(), c.reported ? 1u : 0u);
    ExpectOnlyChange(before, c.target, 0xA5);
  }
}

TEST_F(MemoryMapTest, EveryScrollAddressReachesItsFoldedByte) {
  for (unsigned a = 0xB000; a < 0xB800; ++a)
    ASSERT_EQ(MemRead(static_cast<uint16_t>(a)), Pattern(a & ScrollMirrorMask)) << std::hex << a;
  EXPECT_EQ(warnings_.Count(), 0u);
}

TEST_F(MemoryMapTest, ScrollWriteIsSeenAtAllEightMirrors) {
  MemWrite(0xB03F, 0xEE);
  for (uint16_t a = 0xB03F; a <= 0xB1FF; a = static_cast<uint16_t>(a + 0x40))
    EXPECT_EQ(MemRead(a), 0xEE) << std::hex << a;
  // The next group of 64 is separate storage.
  EXPECT_EQ(MemRead(0xB23F), Pattern(0xB23F));
  EXPECT_EQ(warnings_.Count(), 0u);
}

TEST_F(MemoryMapTest, ReadReportShowsAddressPcSpAndFourStackBytes) {
  Z80Regs.PC = 0x1234;
  Z80Regs.SP = 0xF000;
  Memory[0xF000] = 0x11;
  Memory[0xEFFF] = 0x22;
  Memory[0xEFFE] = 0x33;
  Memory[0xEFFD] = 0x44;
  MemRead(0xA800);
  ASSERT_EQ(warnings_.Texts().size(), 1u);
  EXPECT_EQ(warnings_.Texts()[0], "Invalid Read A800 at 00001234 sp=0000F000 11 22 33 44");
}

TEST_F(MemoryMapTest, WriteReportShowsAddressValuePcSpAndTwentyStackBytes) {
  Z80Regs.PC = 0x1234;
  Z80Regs.SP = 0xF000;
  for (unsigned n = 0; n < 20; ++n) Memory[0xF000 - n] = static_cast<uint8_t>(0xE0 + n);
  MemWrite(0x0100, 0x12);
  ASSERT_EQ(warnings_.Texts().size(), 1u);
  EXPECT_EQ(warnings_.Texts()[0],
            "Invalid Write 0100:12 at 00001234 sp=0000F000 "
            "E0 E1 E2 E3 E4 E5 E6 E7 E8 E9 EA EB EC ED EE EF F0 F1 F2 F3");
}

// Bytes n places below `sp`, as a report must print them.
std::string StackBytes(uint16_t sp, unsigned count) {
  std::string text;
  char byte[4];
  for (unsigned n = 0; n < count; ++n) {
    std::snprintf(byte, sizeof byte, " %02X", Memory[static_cast<uint16_t>(sp - n)]);
    text += byte;
  }
  return text;
}

TEST_F(MemoryMapTest, StackBytesWrapBelowZero) {
  Z80Regs.PC = 0xFFFF;
  Z80Regs.SP = 0x0001;
  // 0x0001 gets 0x30, 0x0000 0x31, 0xFFFF 0x32, ..., 0xFFEE 0x43.
  for (unsigned n = 0; n < 20; ++n) Memory[static_cast<uint16_t>(1 - n)] = static_cast<uint8_t>(0x30 + n);
  MemRead(0xBFFF);
  MemWrite(0xC000, 0x9C);
  ASSERT_EQ(warnings_.Texts().size(), 2u);
  EXPECT_EQ(warnings_.Texts()[0], "Invalid Read BFFF at 0000FFFF sp=00000001 30 31 32 33");
  EXPECT_EQ(warnings_.Texts()[1],
            "Invalid Write C000:9C at 0000FFFF sp=00000001 "
            "30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F 40 41 42 43");
}

// The stack bytes come from Memory itself: a stack in the scroll block
// shows the unfolded bytes, and one in unmapped space raises no report of
// its own.
TEST_F(MemoryMapTest, StackBytesBypassTheBus) {
  Z80Regs.SP = 0xB041;
  MemRead(0xA900);
  Z80Regs.SP = 0xA802;
  MemWrite(0x4000, 0x01);
  ASSERT_EQ(warnings_.Count(), 2u);
  EXPECT_EQ(warnings_.Texts()[0], "Invalid Read A900 at 00001234 sp=0000B041" + StackBytes(0xB041, 4));
  EXPECT_EQ(warnings_.Texts()[1],
            "Invalid Write 4000:01 at 00001234 sp=0000A802" + StackBytes(0xA802, 20));
}

}  // namespace
