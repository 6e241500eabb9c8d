// Every byte of every group is either an instruction with its cost or the
// invalid path (one report, cost 0). Each byte runs from the same state:
// code at 0x8000 followed by the operand bytes 0x41 0x81 (so n = 0x41, a
// harmless palette port, and nn = 0x8141 in RAM), F = 0 (so NZ, NC, PO and P
// hold), BC = 0x0141, HL = IX = IY = 0x8100, DE = 0x8200, SP = 0x8400.

#include "cpu_fixture.h"

namespace {

constexpr int X = -1;  // invalid: reported, costs 0

// Unprefixed costs in opcode-map layout; the four prefixes are tested below.
// With F = 0 the conditional forms go: NZ taken, Z not, NC taken, C not,
// PO taken, PE not, P taken, M not. DJNZ runs with B = 1 and falls through.
constexpr int UnprefixedCost[256] = {
    //  0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
        6, 12,  9,  8,  6,  6,  9,  6,  6, 13,  9,  8,  6,  6,  9,  6,  // 0x00
       10, 12,  9,  8,  6,  6,  9,  6, 14, 13,  9,  8,  6,  6,  9,  6,  // 0x10
       14, 12, 18,  8,  6,  6,  9,  6,  9, 13, 18,  8,  6,  6,  9,  6,  // 0x20
       14, 12, 15,  8, 13, 13, 12,  6,  9, 13, 15,  8,  6,  6,  9,  6,  // 0x30
        6,  6,  6,  6,  6,  6,  9,  6,  6,  6,  6,  6,  6,  6,  9,  6,  // 0x40
        6,  6,  6,  6,  6,  6,  9,  6,  6,  6,  6,  6,  6,  6,  9,  6,  // 0x50
        6,  6,  6,  6,  6,  6,  9,  6,  6,  6,  6,  6,  6,  6,  9,  6,  // 0x60
        9,  9,  9,  9,  9,  9,  0,  9,  6,  6,  6,  6,  6,  6,  9,  6,  // 0x70
        6,  6,  6,  6,  6,  6,  9,  6,  6,  6,  6,  6,  6,  6,  9,  6,  // 0x80
        6,  6,  6,  6,  6,  6,  9,  6,  6,  6,  6,  6,  6,  6,  9,  6,  // 0x90
        6,  6,  6,  6,  6,  6,  9,  6,  6,  6,  6,  6,  6,  6,  9,  6,  // 0xA0
        6,  6,  6,  6,  6,  6,  9,  6,  6,  6,  6,  6,  6,  6,  9,  6,  // 0xB0
       13, 12, 12, 12, 19, 13,  9, 13,  7, 12, 12,  0, 12, 19,  9, 13,  // 0xC0
       13, 12, 12, 13, 19, 13,  9, 13,  7,  6, 12, 13, 12,  0,  9, 13,  // 0xD0
       13, 12, 12, 21, 19, 13,  9, 13,  7,  6, 12,  6, 12,  0,  9, 13,  // 0xE0
       13, 12, 12,  6, 19, 13,  9, 13,  7,  8, 12,  6, 12,  0,  9, 13,  // 0xF0
};

// ED group. LDIR and LDDR run BC = 0x141 steps: 23 * 0x140 + 18 = 7378.
// CPIR and CPDR match A = 0 at once; the I/O repeats have B = 1.
constexpr int EdCost[256] = {
    //  0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
        X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  // 0x00
        X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  // 0x10
        X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  // 0x20
        X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  // 0x30
       14, 14, 17, 22, 10, 16, 10, 11, 14, 14, 17, 22,  X, 16,  X, 11,  // 0x40
       14, 14, 17, 22,  X,  X, 10, 11, 14, 14, 17, 22,  X,  X, 10, 11,  // 0x50
       14, 14, 17, 22,  X,  X,  X, 20, 14, 14, 17, 22,  X,  X,  X, 20,  // 0x60
       14,  X, 17, 22,  X,  X,  X,  X, 14, 14, 17, 22,  X,  X,  X,  X,  // 0x70
        X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  // 0x80
        X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  // 0x90
       18, 18, 18, 18,  X,  X,  X,  X, 18, 18, 18, 18,  X,  X,  X,  X,  // 0xA0
     7378, 18, 18, 18,  X,  X,  X,  X,7378, 18, 18, 18,  X,  X,  X,  X,  // 0xB0
        X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  // 0xC0
        X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  // 0xD0
        X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  // 0xE0
        X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  // 0xF0
};

// DD and FD groups (0xCB, the four-byte forms, is tested separately).
constexpr int IndexCost[256] = {
    //  0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
        X,  X,  X,  X,  X,  X,  X,  X,  X, 17,  X,  X,  X,  X,  X,  X,  // 0x00
        X,  X,  X,  X,  X,  X,  X,  X,  X, 17,  X,  X,  X,  X,  X,  X,  // 0x10
        X, 16, 22, 12,  X,  X,  X,  X,  X, 17, 22, 12,  X,  X,  X,  X,  // 0x20
        X,  X,  X,  X, 25, 25, 21,  X,  X, 17,  X,  X,  X,  X,  X,  X,  // 0x30
        X,  X,  X,  X,  X,  X, 21,  X,  X,  X,  X,  X,  X,  X, 21,  X,  // 0x40
        X,  X,  X,  X,  X,  X, 21,  X,  X,  X,  X,  X,  X,  X, 21,  X,  // 0x50
        X,  X,  X,  X,  X,  X, 21,  X,  X,  X,  X,  X,  X,  X, 21,  X,  // 0x60
       21, 21, 21, 21, 21, 21,  X, 21,  X,  X,  X,  X,  X,  X, 21,  X,  // 0x70
        X,  X,  X,  X,  X,  X, 21,  X,  X,  X,  X,  X,  X,  X, 21,  X,  // 0x80
        X,  X,  X,  X,  X,  X, 21,  X,  X,  X,  X,  X,  X,  X, 21,  X,  // 0x90
        X,  X,  X,  X,  X,  X, 21,  X,  X,  X,  X,  X,  X,  X, 21,  X,  // 0xA0
        X,  X,  X,  X,  X,  X, 21,  X,  X,  X,  X,  X,  X,  X, 21,  X,  // 0xB0
        X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  0,  X,  X,  X,  X,  // 0xC0
        X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  X,  // 0xD0
        X, 16,  X, 25,  X, 17,  X,  X,  X, 10,  X,  X,  X,  X,  X,  X,  // 0xE0
        X,  X,  X,  X,  X,  X,  X,  X,  X, 12,  X,  X,  X,  X,  X,  X,  // 0xF0
};

// CB o: r = o & 7 is (HL) at 6. CB 30-37 are invalid.
int CbCost(unsigned o) {
  if (o >= 0x30 && o <= 0x37) return X;
  if ((o & 7) != 6) return 10;
  return (o >> 6) == 1 ? 14 : 17;
}

// DD CB d o and FD CB d o: only o & 7 = 6 exists, and not 0x36.
int IndexCbCost(unsigned o) {
  if ((o & 7) != 6 || o == 0x36) return X;
  return (o >> 6) == 1 ? 22 : 25;
}

// Runs one instruction made of `prefix` then `op` from the common state.
void ExpectByte(std::vector<uint8_t> code, int expected, const std::string& name) {
  ResetMachine();
  WarningCapture warnings;
  code.push_back(0x41);
  code.push_back(0x81);
  PlaceCode(0x8000, code);
  Z80Regs.PC = 0x8000;
  Z80Regs.SP = 0x8400;
  Z80Regs.BC = 0x0141;
  Z80Regs.DE = 0x8200;
  Z80Regs.HL = Z80Regs.IX = Z80Regs.IY = 0x8100;
  if (code[0] == 0x02) Z80Regs.BC = 0x8141;  // LD (BC),A must store into RAM
  const int cost = StepCost();
  if (expected == X) {
    EXPECT_EQ(cost, 0) << name;
    EXPECT_EQ(warnings.Count(), 1u) << name << " should be invalid";
  } else {
    EXPECT_EQ(cost, expected) << name;
    EXPECT_EQ(warnings.Count(), 0u) << name << ": " << (warnings.Texts().empty() ? "" : warnings.Texts()[0]);
  }
}

std::string Name(std::initializer_list<unsigned> bytes) {
  std::string name;
  char buffer[4];
  for (unsigned b : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X ", b);
    name += buffer;
  }
  return name;
}

TEST(OpcodeSets, Unprefixed) {
  for (unsigned op = 0; op < 256; ++op) {
    if (op == 0xCB || op == 0xDD || op == 0xED || op == 0xFD) continue;
    ExpectByte({static_cast<uint8_t>(op)}, UnprefixedCost[op], Name({op}));
  }
}

TEST(OpcodeSets, Cb) {
  for (unsigned op = 0; op < 256; ++op)
    ExpectByte({0xCB, static_cast<uint8_t>(op)}, CbCost(op), Name({0xCB, op}));
}

TEST(OpcodeSets, Ed) {
  for (unsigned op = 0; op < 256; ++op)
    ExpectByte({0xED, static_cast<uint8_t>(op)}, EdCost[op], Name({0xED, op}));
}

TEST(OpcodeSets, DdAndFd) {
  for (unsigned prefix : {0xDDu, 0xFDu}) {
    for (unsigned op = 0; op < 256; ++op) {
      if (op == 0xCB) continue;
      ExpectByte({static_cast<uint8_t>(prefix), static_cast<uint8_t>(op)}, IndexCost[op], Name({prefix, op}));
    }
  }
}

TEST(OpcodeSets, DdCbAndFdCb) {
  for (unsigned prefix : {0xDDu, 0xFDu}) {
    for (unsigned op = 0; op < 256; ++op) {
      ExpectByte({static_cast<uint8_t>(prefix), 0xCB, 0x41, static_cast<uint8_t>(op)}, IndexCbCost(op),
                 Name({prefix, 0xCB, 0x41, op}));
    }
  }
}

}  // namespace
