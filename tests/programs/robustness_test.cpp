// Random byte streams as programs: whatever the bytes, the core must not
// fault, must charge a sane cost for every instruction, and must leave every
// byte the bus does not store untouched. Deterministic: a fixed seed.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "board/memory.h"
#include "board/ports.h"
#include "board/psg.h"
#include "cpu/z80.h"
#include "support/warning_capture.h"

namespace {

constexpr int Rounds = 200;
constexpr int InstructionsPerRound = 20000;
constexpr int SliceCycles = 3000;
// A repeating block instruction that starts with BC = 0.
constexpr int32_t MostExpensive = 23 * 65535 + 18;

// The byte the CPU would fetch at `address`, without raising a report.
uint8_t Peek(uint16_t address) {
  if (address >= 0xB000 && address < 0xB800) return Memory[address & ScrollMirrorMask];
  if (address >= 0xA800 && address < 0xC000) return 0xFF;
  return Memory[address];
}

// Addresses whose byte in Memory the CPU can never change.
bool Unwritable(unsigned address) {
  if (address < 0x8000 || address >= 0xA800) {
    const bool foldedScroll = address >= 0xB000 && address < 0xB800 && (address & ScrollMirrorMask) == address;
    return !foldedScroll;
  }
  return false;
}

bool IsKnownReport(const std::string& text) {
  for (const char* prefix : {"Invalid Ins: ", "Invalid Read ", "Invalid Write ", "Invalid Input ", "Invalid Output "})
    if (text.rfind(prefix, 0) == 0) return true;
  return false;
}

TEST(RandomPrograms, RunWithoutFaultsAndLeaveUnwritableBytesAlone) {
  std::mt19937 random(0x5E1C0DE);
  auto byte = [&random] { return static_cast<uint8_t>(random() >> 24); };
  auto word = [&random] { return static_cast<uint16_t>(random() >> 16); };

  WarningCapture warnings;
  PsgInit(PsgClock);
  PaletteRamA = PaletteRam{};
  PaletteRamB = PaletteRam{};
  static std::array<uint8_t, 65536> before;
  std::size_t reports = 0;

  for (int round = 0; round < Rounds; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    for (uint8_t& b : Memory) b = byte();
    std::memcpy(before.data(), Memory, sizeof Memory);
    Z80Regs.AF = word();
    Z80Regs.BC = word();
    Z80Regs.DE = word();
    Z80Regs.HL = word();
    Z80Regs.IX = word();
    Z80Regs.IY = word();
    Z80Regs.SP = word();
    Z80Regs.PC = word();
    Z80Regs.AF_ = word();
    Z80Regs.BC_ = word();
    Z80Regs.DE_ = word();
    Z80Regs.HL_ = word();
    Z80Regs.I = byte();
    Z80Regs.R = byte();
    Z80Regs.IFF1 = byte() & 1;
    Z80Regs.IFF2 = byte() & 1;
    Z80Regs.IM = static_cast<uint8_t>(byte() % 3);
    RandomSeed = word();
    CycleBudget = SliceCycles;
    warnings.Clear();

    for (int step = 0; step < InstructionsPerRound; ++step) {
      if (CycleBudget <= 0) CycleBudget = SliceCycles;
      const int32_t budget = CycleBudget;
      const std::size_t reported = warnings.Count();
      const uint16_t pc = Z80Regs.PC;
      Z80Execute();
      const int32_t cost = budget - CycleBudget;
      ASSERT_GE(cost, 0) << std::hex << "PC was 0x" << pc;
      ASSERT_LE(cost, MostExpensive) << std::hex << "PC was 0x" << pc;
      // Only HALT and invalid opcodes are free, and the invalid ones say so.
      if (cost == 0 && warnings.Count() == reported) {
        ASSERT_EQ(Peek(pc), 0x76) << std::hex << "free instruction at 0x" << pc;
        ASSERT_EQ(Z80Regs.PC, static_cast<uint16_t>(pc + 1));
      }
      // About one frame's worth of instructions: the frame loop's NMI.
      if (step % 5000 == 4999 && NmiEnable) Z80Nmi();
    }

    for (unsigned a = 0; a < 65536; ++a)
      if (Unwritable(a) && Memory[a] != before[a]) {
        char where[64];
        std::snprintf(where, sizeof where, "byte 0x%04X changed from %02X to %02X", a, before[a], Memory[a]);
        FAIL() << where;
      }
    ASSERT_LT(PaletteRamA.Index, 1024);
    ASSERT_LT(PaletteRamB.Index, 1024);
    ASSERT_LT(PsgState.AddressLatch, 16);
    for (const std::string& text : warnings.Texts()) {
      ASSERT_TRUE(IsKnownReport(text)) << text;
      ASSERT_LT(text.size(), WarningTextSize);
    }
    reports += warnings.Count();
  }
  // Random code touches ROM and unmapped space all the time.
  EXPECT_GT(reports, 0u);
}

// Invalid byte sequences, each repeated through the ROM: every one is
// reported once at the byte that makes it invalid, costs nothing and is
// stepped over whole.
struct InvalidSequence {
  const char* name;
  std::array<uint8_t, 4> bytes;
  unsigned length;
  uint8_t reported;
};

constexpr InvalidSequence InvalidSequences[] = {
    {"ED 00", {0xED, 0x00}, 2, 0x00},
    {"ED 71", {0xED, 0x71}, 2, 0x71},
    {"ED FF", {0xED, 0xFF}, 2, 0xFF},
    {"CB 30", {0xCB, 0x30}, 2, 0x30},
    {"CB 36", {0xCB, 0x36}, 2, 0x36},
    {"DD 76", {0xDD, 0x76}, 2, 0x76},
    {"FD 24", {0xFD, 0x24}, 2, 0x24},
    {"DD 6F", {0xDD, 0x6F}, 2, 0x6F},
    {"DD DD", {0xDD, 0xDD}, 2, 0xDD},
    {"FD ED", {0xFD, 0xED}, 2, 0xED},
    {"DD CB d 36", {0xDD, 0xCB, 0x05, 0x36}, 4, 0x36},
    {"FD CB d 30", {0xFD, 0xCB, 0x80, 0x30}, 4, 0x30},
    {"DD CB d 47", {0xDD, 0xCB, 0x7F, 0x47}, 4, 0x47},
};

TEST(RandomPrograms, RunsOfInvalidSequencesReportEachOnceAndCostNothing) {
  WarningCapture warnings;
  for (const InvalidSequence& sequence : InvalidSequences) {
    SCOPED_TRACE(sequence.name);
    for (unsigned a = 0; a < 0x8000; ++a) Memory[a] = sequence.bytes[a % sequence.length];
    Z80Reset();
    Z80Regs.SP = 0x8800;
    CycleBudget = 100;
    warnings.Clear();
    constexpr unsigned Runs = 500;
    for (unsigned n = 1; n <= Runs; ++n) {
      Z80Execute();
      ASSERT_EQ(Z80Regs.PC, n * sequence.length);
      ASSERT_EQ(warnings.Count(), n);
    }
    EXPECT_EQ(CycleBudget, 100);
    EXPECT_EQ(Z80Regs.SP, 0x8800);
    EXPECT_EQ(Z80Regs.AF | Z80Regs.BC | Z80Regs.DE | Z80Regs.HL | Z80Regs.IX | Z80Regs.IY, 0)
        << "an invalid opcode has no effect besides its report";
    ASSERT_EQ(warnings.Texts().size(), Runs);
    for (unsigned n = 1; n <= Runs; ++n) {
      char expected[40];
      std::snprintf(expected, sizeof expected, "Invalid Ins: %02X at PC=%04X", sequence.reported,
                    n * sequence.length);
      ASSERT_EQ(warnings.Texts()[n - 1], expected);
    }
  }
}

}  // namespace
