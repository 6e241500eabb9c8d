// Z80RunSlice against the loop it replaces: the same slice run as single
// Z80Execute steps (while CycleBudget > 0 and fewer steps than the slice has
// cycles) from the same machine must leave the same registers, CycleBudget,
// RandomSeed, Memory, port state and reports, each report naming the same PC.
// Every slice of each program runs both ways and is compared.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "board/memory.h"
#include "board/ports.h"
#include "board/psg.h"
#include "cpu/z80.h"
#include "support/warning_capture.h"

namespace {

// Everything an instruction can change.
struct Machine {
  std::array<uint8_t, 65536> memory;
  Z80State regs;
  int32_t budget;
  uint16_t seed;
  PaletteRam paletteA, paletteB;
  int paletteDirty;
  PsgStateRecord psg;
  bool nmiEnable, reelSelect;
};

Machine Capture() {
  Machine m;
  std::memcpy(m.memory.data(), Memory, sizeof Memory);
  m.regs = Z80Regs;
  m.budget = CycleBudget;
  m.seed = RandomSeed;
  m.paletteA = PaletteRamA;
  m.paletteB = PaletteRamB;
  m.paletteDirty = PaletteDirty;
  m.psg = PsgState;
  m.nmiEnable = NmiEnable;
  m.reelSelect = ReelSelect;
  return m;
}

void Restore(const Machine& m) {
  std::memcpy(Memory, m.memory.data(), sizeof Memory);
  Z80Regs = m.regs;
  CycleBudget = m.budget;
  RandomSeed = m.seed;
  PaletteRamA = m.paletteA;
  PaletteRamB = m.paletteB;
  PaletteDirty = m.paletteDirty;
  PsgState = m.psg;
  NmiEnable = m.nmiEnable;
  ReelSelect = m.reelSelect;
}

bool SamePalette(const PaletteRam& a, const PaletteRam& b) {
  return a.Index == b.Index && a.Mask == b.Mask && std::memcmp(a.Data, b.Data, sizeof a.Data) == 0;
}

// Returns the first difference, or an empty text.
std::string Difference(const Machine& want, const Machine& got) {
  const Z80State& a = want.regs;
  const Z80State& b = got.regs;
  struct Field {
    const char* name;
    unsigned want, got;
  };
  const Field fields[] = {
      {"AF", a.AF, b.AF},     {"BC", a.BC, b.BC},       {"DE", a.DE, b.DE},       {"HL", a.HL, b.HL},
      {"IX", a.IX, b.IX},     {"IY", a.IY, b.IY},       {"SP", a.SP, b.SP},       {"PC", a.PC, b.PC},
      {"AF'", a.AF_, b.AF_},  {"BC'", a.BC_, b.BC_},    {"DE'", a.DE_, b.DE_},    {"HL'", a.HL_, b.HL_},
      {"I", a.I, b.I},        {"R", a.R, b.R},          {"IFF1", a.IFF1, b.IFF1}, {"IFF2", a.IFF2, b.IFF2},
      {"IM", a.IM, b.IM},     {"RandomSeed", want.seed, got.seed},
      {"CycleBudget", static_cast<unsigned>(want.budget), static_cast<unsigned>(got.budget)},
      {"PaletteDirty", static_cast<unsigned>(want.paletteDirty), static_cast<unsigned>(got.paletteDirty)},
      {"NmiEnable", want.nmiEnable, got.nmiEnable},
      {"ReelSelect", want.reelSelect, got.reelSelect},
      {"PSG address latch", want.psg.AddressLatch, got.psg.AddressLatch},
  };
  for (const Field& f : fields)
    if (f.want != f.got)
      return std::string(f.name) + ": " + std::to_string(f.want) + " wanted, " + std::to_string(f.got) + " got";
  for (unsigned n = 0; n < want.memory.size(); ++n)
    if (want.memory[n] != got.memory[n]) return "Memory at " + std::to_string(n);
  if (std::memcmp(want.psg.Regs, got.psg.Regs, sizeof want.psg.Regs) != 0) return "PSG registers";
  if (!SamePalette(want.paletteA, got.paletteA)) return "PaletteRamA";
  if (!SamePalette(want.paletteB, got.paletteB)) return "PaletteRamB";
  return {};
}

// The frame loop's slice before Z80RunSlice existed.
void StepSlice(int32_t cycles) {
  CycleBudget = cycles;
  for (int32_t executed = 0; CycleBudget > 0 && executed < cycles; ++executed) Z80Execute();
}

class SliceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PsgInit(PsgClock);
    PaletteRamA = PaletteRam{};
    PaletteRamB = PaletteRam{};
    PaletteDirty = 0;
    NmiEnable = ReelSelect = false;
    InputLatch00 = InputLatch01 = InputLatch11 = InputLatch12 = 0xFF;
  }

  // Runs one slice both ways from the current machine, compares, and leaves
  // the machine as the slices left it. False after a difference.
  bool CompareSlice(int32_t cycles, const std::string& where) {
    const Machine start = Capture();
    warnings_.Clear();
    StepSlice(cycles);
    const Machine want = Capture();
    const std::vector<std::string> wantTexts = warnings_.Texts();
    const std::size_t wantCount = warnings_.Count();

    Restore(start);
    warnings_.Clear();
    Z80RunSlice(cycles);
    const Machine got = Capture();
    const std::string difference = Difference(want, got);
    EXPECT_EQ(difference, "") << where << ", slice of " << cycles << " from PC " << start.regs.PC;
    EXPECT_EQ(warnings_.Count(), wantCount) << where;
    EXPECT_EQ(warnings_.Texts(), wantTexts) << where;
    ++slices_;
    return difference.empty() && warnings_.Count() == wantCount && warnings_.Texts() == wantTexts;
  }

  // Slices of the given sizes in turn; the NMI after every `nmiEvery`
  // slices while the program has it enabled, as at a frame end.
  void CompareSlices(const std::vector<int32_t>& sizes, int count, const std::string& where,
                     int nmiEvery = 17) {
    for (int n = 0; n < count; ++n) {
      const std::string at = where + ", slice " + std::to_string(n);
      if (!CompareSlice(sizes[n % sizes.size()], at)) return;
      if (n % nmiEvery == nmiEvery - 1 && NmiEnable) Z80Nmi();
    }
  }

  WarningCapture warnings_;
  long slices_ = 0;
};

std::vector<uint8_t> ReadImage(const std::string& name) {
  const std::string path = std::string(PROGRAM_IMAGE_DIR) + "/" + name + ".bin";
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void LoadProgram(const std::vector<uint8_t>& image) {
  std::memset(Memory, 0, sizeof Memory);
  std::memcpy(Memory, image.data(), image.size());
  Z80Reset();
  Z80Regs.SP = 0x8800;
}

// The test programs from reset until they reach `done` (0x0003), and a few
// slices of its loop. The frame loop's sizes, and odd ones that end in the
// middle of everything.
TEST_F(SliceTest, TestProgramsAgreeSliceBySlice) {
  const std::vector<std::vector<int32_t>> sizeSets = {{3000, 3000, 2000}, {1, 7, 6, 250, 13}};
  for (const char* name : {"crc", "sort", "arith"}) {
    const std::vector<uint8_t> image = ReadImage(name);
    ASSERT_FALSE(image.empty()) << name;
    for (const std::vector<int32_t>& sizes : sizeSets) {
      LoadProgram(image);
      long slicesBefore = slices_;
      int extra = 0;
      for (int n = 0; extra < 3; ++n) {
        ASSERT_LT(n, 100000) << name << " did not finish";
        ASSERT_TRUE(CompareSlice(sizes[n % sizes.size()], std::string(name) + ", slice " + std::to_string(n)));
        if (Z80Regs.PC == 0x0003 || Z80Regs.PC == 0x0004) ++extra;
      }
      EXPECT_GT(slices_ - slicesBefore, 20) << name << " is too short to say much";
    }
    EXPECT_EQ(warnings_.Count(), 0u) << name;
  }
}

// Random bytes as programs: every group, invalid opcodes with their reports,
// undecoded memory and ports with theirs, HALT, block instructions, the NMI.
TEST_F(SliceTest, RandomProgramsAgreeSliceBySlice) {
  std::mt19937 random(0x51ACE);
  auto byte = [&random] { return static_cast<uint8_t>(random() >> 24); };
  auto word = [&random] { return static_cast<uint16_t>(random() >> 16); };
  std::size_t reports = 0;
  for (int round = 0; round < 60; ++round) {
    for (uint8_t& b : Memory) b = byte();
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
    RandomSeed = word();
    CycleBudget = static_cast<int32_t>(word()) - 30000;
    const long before = slices_;
    CompareSlices({3000, 2000, 1, 9}, 24, "round " + std::to_string(round), 5);
    ASSERT_EQ(slices_ - before, 24) << "round " << round << " differed";
    reports += warnings_.Count();
  }
  EXPECT_GT(reports, 0u) << "random code should raise reports";
}

// Programs spent mostly or wholly on free instructions, where the count of
// instructions ends the slice: a ROM of one pattern repeated. A slice ends
// after as many instructions as it has cycles, whether the last of them is
// free or not.
TEST_F(SliceTest, FreeInstructionRunsEndTheSliceAtTheSameInstruction) {
  struct Case {
    const char* name;
    std::vector<uint8_t> pattern;
  };
  const std::vector<uint8_t> manyHalts(2990, 0x76);
  std::vector<uint8_t> haltsThenNops = manyHalts;
  haltsThenNops.insert(haltsThenNops.end(), 40, 0x00);
  const Case cases[] = {
      {"HALT only", {0x76}},
      {"HALT, NOP", {0x76, 0x00}},
      {"five HALTs, LD A,n", {0x76, 0x76, 0x76, 0x76, 0x76, 0x3E, 0x12}},
      {"HALT, JR back", {0x76, 0x18, 0xFD}},
      {"2990 HALTs, 40 NOPs", haltsThenNops},
      {"invalid ED 00", {0xED, 0x00}},
      {"invalid CB 30, NOP", {0xCB, 0x30, 0x00}},
      {"invalid DD CB d 47, HALT", {0xDD, 0xCB, 0x10, 0x47, 0x76}},
      {"HALT, LDIR", {0x76, 0xED, 0xB0}},
  };
  for (const Case& c : cases) {
    for (unsigned a = 0; a < 0x8000; ++a) Memory[a] = c.pattern[a % c.pattern.size()];
    Z80Reset();
    Z80Regs.SP = 0x8800;
    Z80Regs.BC = 3;
    Z80Regs.HL = 0x8000;
    Z80Regs.DE = 0x8400;
    CompareSlices({3000, 2000, 3000, 1, 6, 7, 100}, 40, c.name);
  }
}

// Poll loops, whose whole rounds a slice charges at once: LD A,(nn), a test
// of A, JR Z or NZ back to the load, then code that sets the byte back to
// its waiting value and returns to the loop. Between slices the byte is now
// and then set so that the loop ends, as an NMI handler would. Slices end
// before, inside and after whole rounds.
TEST_F(SliceTest, PollLoopsAgreeSliceBySlice) {
  struct Case {
    const char* name;
    std::vector<uint8_t> test;  // the instructions between the load and the jump
    uint8_t jump;               // 0x28 JR Z, 0x20 JR NZ
    uint8_t waiting, ready;     // the byte while the loop waits, and to end it
    uint16_t byte;              // its address
    uint16_t at;                // where the loop starts
    bool enterAtJump = false;   // begin on the jump, Z set and another A: taken whatever the byte
    bool decoded = true;        // false: reads of the loop run into reports
  };
  const Case cases[] = {
      {"OR A, JR Z", {0xB7}, 0x28, 0x00, 0x80, 0x8040, 0x0000},
      {"AND A, JR NZ", {0xA7}, 0x20, 0x01, 0x00, 0x8040, 0x0000},
      {"AND n, JR Z", {0xE6, 0x04}, 0x28, 0xFB, 0x04, 0x8040, 0x0000},
      {"CP n, JR NZ", {0xFE, 0x5A}, 0x20, 0x00, 0x5A, 0x8040, 0x0000},
      {"CP n, JR Z", {0xFE, 0x5A}, 0x28, 0x5A, 0x00, 0x8040, 0x0000},
      {"entered at its jump", {0xB7}, 0x28, 0x00, 0x80, 0x8040, 0x0000, true},
      {"entered at its jump, the byte ready", {0xB7}, 0x28, 0x80, 0x80, 0x8040, 0x0000, true},
      {"the byte in undecoded memory", {0xB7}, 0x20, 0xFF, 0x00, 0xA900, 0x0000, false, false},
      {"the loop running into undecoded memory", {0xB7}, 0x28, 0x00, 0x80, 0x8040, 0xA7FD, false, false},
      {"a NOP in the loop: not a poll loop", {0x00, 0xB7}, 0x28, 0x00, 0x80, 0x8040, 0x0000},
      {"the loop wrapping past 0xFFFF", {0xFE, 0x5A}, 0x20, 0x00, 0x5A, 0x8040, 0xFFFC},
  };
  const std::vector<int32_t> sizes = {3000, 2000, 1, 35, 36, 34, 6, 70, 71, 105, 250, 37};
  for (const Case& c : cases) {
    std::memset(Memory, 0, sizeof Memory);
    std::vector<uint8_t> code = {0x3A, static_cast<uint8_t>(c.byte), static_cast<uint8_t>(c.byte >> 8)};
    code.insert(code.end(), c.test.begin(), c.test.end());
    code.push_back(c.jump);
    code.push_back(static_cast<uint8_t>(-static_cast<int>(code.size() + 1)));
    // LD A,waiting; LD (nn),A; INC BC; JR back to the load.
    for (uint8_t b : {uint8_t{0x3E}, c.waiting, uint8_t{0x32}, static_cast<uint8_t>(c.byte),
                      static_cast<uint8_t>(c.byte >> 8), uint8_t{0x03}, uint8_t{0x18}})
      code.push_back(b);
    code.push_back(static_cast<uint8_t>(-static_cast<int>(code.size() + 1)));
    for (std::size_t i = 0; i < code.size(); ++i) Memory[static_cast<uint16_t>(c.at + i)] = code[i];
    Memory[c.byte] = c.waiting;
    Z80Reset();
    Z80Regs.SP = 0x8800;
    Z80Regs.PC = c.at;
    if (c.enterAtJump) {
      Z80Regs.PC = static_cast<uint16_t>(c.at + 3 + c.test.size());
      Z80Regs.A = 0x77;
      Z80Regs.F = 0x40;  // Z
    }
    for (int n = 0; n < 120; ++n) {
      if (n % 7 == 6) Memory[c.byte] = c.ready;
      ASSERT_TRUE(CompareSlice(sizes[n % sizes.size()], std::string(c.name) + ", slice " + std::to_string(n)));
    }
    if (c.decoded) {
      EXPECT_GT(Z80Regs.BC, 10) << c.name << ": the loop should have ended now and then";
    }
  }
}

// Code right below the undecoded range at 0xA800: instructions of every
// length ending just before it, on its first byte, or running into it, so
// that their operand reads go to the bus. Whatever PC ends up on, RST 38
// (0xFF, as undecoded memory reads) or the NOPs elsewhere lead back round.
TEST_F(SliceTest, InstructionsAtTheUndecodedRangeAgree) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"LD A,n", {0x3E, 0x56}},
      {"LD HL,nn", {0x21, 0x34, 0x12}},
      {"LD IX,nn", {0xDD, 0x21, 0x34, 0x12}},
      {"SET 0,(IX+d)", {0xDD, 0xCB, 0x05, 0xC6}},
      {"LD (nn),HL", {0xED, 0x63, 0x00, 0x84}},
  };
  constexpr uint16_t Loop = 0xA7F0;
  for (const Case& c : cases) {
    for (uint16_t at = 0xA7F8; at < 0xA800; ++at) {
      std::memset(Memory, 0, sizeof Memory);
      const uint8_t jumpBack[] = {0xC3, static_cast<uint8_t>(Loop), static_cast<uint8_t>(Loop >> 8)};
      std::memcpy(&Memory[0x0038], jumpBack, sizeof jumpBack);
      std::memcpy(&Memory[0x4000], jumpBack, sizeof jumpBack);  // the NOPs from 0x0038 on
      for (std::size_t i = 0; i < c.bytes.size(); ++i) Memory[static_cast<uint16_t>(at + i)] = c.bytes[i];
      Z80Reset();
      Z80Regs.SP = 0x8800;
      Z80Regs.IX = 0x8100;
      Z80Regs.PC = Loop;
      char where[64];
      std::snprintf(where, sizeof where, "%s at %04X", c.name, at);
      CompareSlices({3000, 1, 6, 7, 13, 250}, 12, where);
    }
  }
}

// Slices the ledger cannot count (none the frame loop makes) take the plain
// loop and still agree.
TEST_F(SliceTest, VeryLongAndEmptySlicesAgree) {
  const std::vector<uint8_t> image = ReadImage("sort");
  ASSERT_FALSE(image.empty());
  LoadProgram(image);
  CompareSlices({70000, 0, -5, 65535, 65536}, 10, "sort");
}

}  // namespace
