// The CB, ED, DD, FD, DDCB and FDCB groups: flags, costs, block instructions
// with all their steps in one call, and the invalid path.

#include "cpu_fixture.h"

namespace {

// F is read as S 0x80, Z 0x40, N 0x20, H 0x10, P/V 0x04 and C 0x01. A shift rebuilds F from its
// result and the bit shifted out: SRA of 0x81 gives 0xC0, so S, even parity and C make 0x85, while
// SLA starting from F = 0xFF ends at 0x80 with no old bit left. BIT rewrites only Z, H and N:
// testing a clear bit 7 turns 0x85 into 0xD5, with S, P/V and C carried over. RES and SET leave F
// alone.
TEST(CbGroup, RotatesShiftsAndBits) {
  RunCases({
      {"RLC B", {0xCB, 0x00}, {.F = 0x00, .B = 0x80}, {.F = 0x01, .B = 0x01}, 10},
      {"RRC E", {0xCB, 0x0B}, {.F = 0x00, .E = 0x01}, {.F = 0x81, .E = 0x80}, 10},
      {"RR D through carry", {0xCB, 0x1A}, {.F = 0x01, .D = 0x01}, {.F = 0x81, .D = 0x80}, 10},
      {"SLA C", {0xCB, 0x21}, {.F = 0xFF, .C = 0x40}, {.F = 0x80, .C = 0x80}, 10},
      {"SRA A keeps the sign", {0xCB, 0x2F}, {.A = 0x81, .F = 0x00}, {.A = 0xC0, .F = 0x85}, 10},
      {"SRL A", {0xCB, 0x3F}, {.A = 0x01, .F = 0x00}, {.A = 0x00, .F = 0x45}, 10},
      {"RL (HL)", {0xCB, 0x16}, {.F = 0x00, .HL = 0x8000}, {.F = 0x45}, 17, {{0x8000, 0x80}},
       {{0x8000, 0x00}}},
      {"BIT 7,A", {0xCB, 0x7F}, {.A = 0x7F, .F = 0x85}, {.F = 0xD5}, 10},
      {"BIT 7,A set bit clears Z and N", {0xCB, 0x7F}, {.A = 0x80, .F = 0x60}, {.F = 0x10}, 10},
      {"BIT 0,(HL)", {0xCB, 0x46}, {.F = 0x00, .HL = 0x8000}, {.F = 0x10}, 14, {{0x8000, 0x01}}},
      {"RES 3,(HL)", {0xCB, 0x9E}, {.F = 0xAA, .HL = 0x8000}, {.F = 0xAA}, 17, {{0x8000, 0xFF}},
       {{0x8000, 0xF7}}},
      {"SET 7,H", {0xCB, 0xFC}, {.F = 0x00, .H = 0x00}, {.F = 0x00, .H = 0x80}, 10},
  });
}

// NEG is 0 - A with the flags of a subtraction, including the constant 0x02: for A = 0x01 the
// result 0xFF gives S, N, H, 0x02 and C, which is 0xB3. The 16-bit forms take H from bit 11, so
// 0x1000 - 1 borrows into it and gives 0x32. RRD and RLD rotate three nibbles through A and (HL):
// A = 0x12 with 0x34 in memory becomes 0x14 and 0x23 for RRD, 0x13 and 0x42 for RLD. Their parity
// comes from A, and C is kept.
TEST(EdGroup, PortsArithmeticAndSpecialRegisters) {
  RunCases({
      {"NEG 01", {0xED, 0x44}, {.A = 0x01, .F = 0x00}, {.A = 0xFF, .F = 0xB3}, 10},
      {"NEG 80", {0xED, 0x44}, {.A = 0x80, .F = 0x00}, {.A = 0x80, .F = 0xA7}, 10},
      {"SBC HL,DE", {0xED, 0x52}, {.F = 0x00, .DE = 0x0001, .HL = 0x1000}, {.F = 0x32, .HL = 0x0FFF}, 17},
      {"ADC HL,BC overflow", {0xED, 0x4A}, {.F = 0x01, .BC = 0x0000, .HL = 0x7FFF}, {.F = 0x96, .HL = 0x8000}, 17},
      {"ADC HL,HL to zero", {0xED, 0x6A}, {.F = 0x00, .HL = 0x8000}, {.F = 0x47, .HL = 0x0000}, 17},
      {"LD (nn),DE", {0xED, 0x53, 0x00, 0x81}, {.DE = 0x1234}, {.PC = 4}, 22, {},
       {{0x8100, 0x34}, {0x8101, 0x12}}},
      {"LD SP,(nn)", {0xED, 0x7B, 0x00, 0x81}, {}, {.SP = 0x8642}, 22, {{0x8100, 0x42}, {0x8101, 0x86}}},
      {"LD I,A", {0xED, 0x47}, {.A = 0x9C}, {.I = 0x9C}, 11},
      {"IM 1", {0xED, 0x56}, {.F = 0x00}, {.F = 0x00, .PC = 2}, 10},
      {"RRD", {0xED, 0x67}, {.A = 0x12, .F = 0x01, .HL = 0x8000}, {.A = 0x14, .F = 0x05}, 20,
       {{0x8000, 0x34}}, {{0x8000, 0x23}}},
      {"RLD", {0xED, 0x6F}, {.A = 0x12, .F = 0x00, .HL = 0x8000}, {.A = 0x13, .F = 0x00}, 20,
       {{0x8000, 0x34}}, {{0x8000, 0x42}}},
      {"RETI", {0xED, 0x4D}, {.SP = 0x8000}, {.SP = 0x8002, .PC = 0x1234}, 16,
       {{0x8000, 0x34}, {0x8001, 0x12}}},
  });
  // IN r,(C) uses all of BC as the port; ED 70 only sets the flags.
  RunCases({
      {"IN (C) flags only", {0xED, 0x70}, {.A = 0x77, .F = 0x01, .BC = 0xFF00}, {.A = 0x77, .F = 0x05}, 14},
      {"IN B,(C)", {0xED, 0x40}, {.F = 0x00, .BC = 0x0000}, {.F = 0x04, .B = 0x5A}, 14},
      {"IN A,(C) keeps C", {0xED, 0x78}, {.A = 0x00, .F = 0x01, .BC = 0x0000}, {.A = 0x5A, .F = 0x05}, 14},
  }, [] { InputLatch00 = 0x5A; });
}

// The four instructions run on one machine without a reset between them, so PC, the carry and the
// generator carry over from step to step, and the order of the blocks matters.
TEST(EdGroup, SpecialRegisterLoadsCopyIff2) {
  ResetMachine();
  PlaceCode(0, {0xED, 0x57, 0xED, 0x5F, 0xED, 0x5F, 0xED, 0x4F});
  Z80Regs.I = 0x80;
  Z80Regs.IFF2 = true;
  Z80Regs.F = 0x01;
  EXPECT_EQ(StepCost(), 11);  // LD A,I
  EXPECT_EQ(Z80Regs.A, 0x80);
  // S from 0x80, P/V from IFF2 and the carry kept from before: 0x80 + 0x04 + 0x01.
  EXPECT_EQ(Z80Regs.F, 0x85);

  // With IFF2 off, P/V must stay clear even though 0x00 and 0xA3 both have even parity. This tells
  // a copy of IFF2 apart from a parity flag: the expected values are 0x41 and 0x81, not 0x45 and
  // 0x85.
  Z80Regs.IFF2 = false;
  // The expected bytes 0x00 and 0xA3 hold only for a sequence that starts from seed 0.
  RandomSeed = 0;
  EXPECT_EQ(StepCost(), 11);  // LD A,R: first byte of the sequence, 0x00
  EXPECT_EQ(Z80Regs.A, 0x00);
  EXPECT_EQ(Z80Regs.R, 0x00);
  EXPECT_EQ(Z80Regs.F, 0x41);
  StepCost();  // LD A,R again: the next byte
  EXPECT_EQ(Z80Regs.A, 0xA3);
  EXPECT_EQ(Z80Regs.F, 0x81);
  Z80Regs.A = 0x5C;
  StepCost();  // LD R,A
  EXPECT_EQ(Z80Regs.R, 0x5C);
  EXPECT_EQ(RandomSeed, 0xA3AE) << "LD R,A does not touch the generator";
}

// The two flip-flops start out different so that a copy is visible. RETN restores IFF1 from IFF2
// and ends true; RETI leaves IFF1 false. The expected value is therefore `retn` itself.
TEST(EdGroup, RetnAndRetiTreatIff1Differently) {
  for (bool retn : {true, false}) {
    ResetMachine();
    PlaceCode(0, {0xED, static_cast<uint8_t>(retn ? 0x45 : 0x4D)});
    Z80Regs.IFF1 = false;
    Z80Regs.IFF2 = true;
    StepCost();
    EXPECT_EQ(Z80Regs.IFF1, retn);
  }
}

// P/V tells whether BC is still nonzero, so LDI from BC = 2 sets it and a finished LDIR clears it.
// A repeated step costs 23 and the last one 18: two steps are 41, three are 64. The compares also
// set Z on a match, which is how a match on the last step (0x62) differs from running out (0x22).
// Their C takes the borrow: 0x00 against 0x20 gives 0xA7. In the overlapping LDIR, steps after the
// first read the byte that the step before has just written.
TEST(EdGroup, BlockTransfersAndCompares) {
  RunCases({
      {"LDI", {0xED, 0xA0}, {.F = 0x00, .BC = 2, .DE = 0x8100, .HL = 0x8000},
       {.F = 0x04, .BC = 1, .DE = 0x8101, .HL = 0x8001}, 18, {{0x8000, 0x55}}, {{0x8100, 0x55}}},
      {"LDD last", {0xED, 0xA8}, {.F = 0xFF, .BC = 1, .DE = 0x8100, .HL = 0x8000},
       {.F = 0xFB, .BC = 0, .DE = 0x80FF, .HL = 0x7FFF}, 18},
      {"LDIR BC=1", {0xED, 0xB0}, {.F = 0xFF, .BC = 1, .DE = 0x8100, .HL = 0x8000},
       {.F = 0xFB, .BC = 0, .PC = 2}, 18},
      {"LDIR BC=2 keeps H and N", {0xED, 0xB0}, {.F = 0x34, .BC = 2, .DE = 0x8100, .HL = 0x8000},
       {.F = 0x30, .BC = 0, .DE = 0x8102, .HL = 0x8002, .PC = 2}, 41,
       {{0x8000, 0x11}, {0x8001, 0x22}}, {{0x8100, 0x11}, {0x8101, 0x22}}},
      {"LDIR overlapping replicates", {0xED, 0xB0}, {.BC = 3, .DE = 0x8001, .HL = 0x8000}, {}, 64,
       {{0x8000, 0x7E}}, {{0x8001, 0x7E}, {0x8002, 0x7E}, {0x8003, 0x7E}}},
      {"LDDR", {0xED, 0xB8}, {.BC = 2, .DE = 0x8101, .HL = 0x8001}, {.DE = 0x80FF, .HL = 0x7FFF}, 41,
       {{0x8000, 0x11}, {0x8001, 0x22}}, {{0x8100, 0x11}, {0x8101, 0x22}}},
      {"CPI borrow", {0xED, 0xA1}, {.A = 0x00, .F = 0x00, .BC = 2, .HL = 0x8000},
       {.A = 0x00, .F = 0xA7, .BC = 1, .HL = 0x8001}, 18, {{0x8000, 0x20}}},
      {"CPD", {0xED, 0xA9}, {.A = 0x20, .F = 0x00, .BC = 1, .HL = 0x8000},
       {.F = 0x62, .BC = 0, .HL = 0x7FFF}, 18, {{0x8000, 0x20}}},
      {"CPIR match on third", {0xED, 0xB1}, {.A = 0x03, .F = 0x00, .BC = 5, .HL = 0x8000},
       {.F = 0x66, .BC = 2, .HL = 0x8003}, 64, {{0x8000, 1}, {0x8001, 2}, {0x8002, 3}}},
      {"CPIR runs out", {0xED, 0xB1}, {.A = 0x09, .F = 0x00, .BC = 2, .HL = 0x8000},
       {.F = 0x22, .BC = 0, .HL = 0x8002}, 41, {{0x8000, 1}, {0x8001, 2}}},
      {"CPDR match on last step", {0xED, 0xB9}, {.A = 0x02, .F = 0x00, .BC = 2, .HL = 0x8001},
       {.F = 0x62, .BC = 0, .HL = 0x7FFF}, 41, {{0x8000, 2}, {0x8001, 1}}},
  });
}

// The single-step forms set Z when B reaches 0 and copy bit 7 of the byte moved into N, keeping S
// and C: IND reading 0x80 turns 0x81 into 0xA1. The repeating forms end with N clear even though
// they moved 0x80. B = 0 wraps and means 256 steps, costing 255 * 23 + 18 = 5883, and the last
// byte lands at 0x80FF.
TEST(EdGroup, BlockInputAndOutput) {
  RunCases({
      {"INI", {0xED, 0xA2}, {.F = 0x00, .BC = 0x0100, .HL = 0x8000}, {.F = 0x60, .B = 0, .HL = 0x8001}, 18,
       {}, {{0x8000, 0x80}}},
      {"IND", {0xED, 0xAA}, {.F = 0x81, .BC = 0x0200, .HL = 0x8000}, {.F = 0xA1, .B = 1, .HL = 0x7FFF}, 18,
       {}, {{0x8000, 0x80}}},
      {"OUTI to the latch", {0xED, 0xA3}, {.F = 0x60, .BC = 0x0170, .HL = 0x8000}, {.F = 0x40, .B = 0}, 18,
       {{0x8000, 0x10}}},
      {"INIR with B=0 runs 256 steps", {0xED, 0xB2}, {.F = 0x00, .BC = 0x0000, .HL = 0x8000},
       {.F = 0x40, .B = 0, .HL = 0x8100, .PC = 2}, 5883, {}, {{0x80FF, 0x80}}},
      {"INDR", {0xED, 0xBA}, {.F = 0x01, .BC = 0x0200, .HL = 0x8001}, {.F = 0x41, .B = 0, .HL = 0x7FFF}, 41,
       {}, {{0x8000, 0x80}, {0x8001, 0x80}}},
  }, [] { InputLatch00 = 0x80; });
}

// B is the high half of the port address, so the step order is visible in the reports: BC = 0x0313
// must give ports 0313, 0213 and 0113. Decrementing B first would give 0213, 0113 and 0013.
TEST(EdGroup, BlockOutputPortsCarryBBeforeItsDecrement) {
  // Port 0x13 is undecoded, so each output shows its port in a report.
  ResetMachine();
  WarningCapture warnings;
  PlaceCode(0, {0xED, 0xB3});  // OTIR
  Memory[0x8000] = 0xA1;
  Memory[0x8001] = 0xA2;
  Memory[0x8002] = 0xA3;
  Z80Regs.BC = 0x0313;
  Z80Regs.HL = 0x8000;
  Z80Regs.F = 0x00;
  EXPECT_EQ(StepCost(), 64);
  // A fatal check, because the lines below index the first three texts.
  ASSERT_EQ(warnings.Count(), 3u);
  // Only the first 22 characters, up to the value, are compared; whatever follows them is left
  // open.
  EXPECT_EQ(warnings.Texts()[0].substr(0, 22), "Invalid Output 0313:A1");
  EXPECT_EQ(warnings.Texts()[1].substr(0, 22), "Invalid Output 0213:A2");
  EXPECT_EQ(warnings.Texts()[2].substr(0, 22), "Invalid Output 0113:A3");
  EXPECT_EQ(Z80Regs.F, 0x40) << "only Z";
  EXPECT_EQ(Z80Regs.B, 0);
  EXPECT_EQ(Z80Regs.HL, 0x8003);

  // OTDR into the palette data port fills three components from the top down.
  ResetMachine();
  // Has to come after ResetMachine, which replaces all of PaletteRamA.
  PaletteRamA.Mask = 0xFF;
  PlaceCode(0, {0xED, 0xBB});
  Memory[0x8000] = 0x01;
  Memory[0x8001] = 0x02;
  Memory[0x8002] = 0x03;
  Z80Regs.BC = 0x0341;
  Z80Regs.HL = 0x8002;
  EXPECT_EQ(StepCost(), 64);
  // HL falls while the palette index rises, so the byte at 0x8002 goes out first and lands in
  // Data[0], stored shifted left by two: 0x03 becomes 0x0C.
  EXPECT_EQ(PaletteRamA.Data[0], 0x03 << 2);
  EXPECT_EQ(PaletteRamA.Data[1], 0x02 << 2);
  EXPECT_EQ(PaletteRamA.Data[2], 0x01 << 2);
}

// The displacement is a signed byte: 0xFF on IX = 0x8001 addresses 0x8000. ADD changes only H, N
// and C, so 0xFFFF + 1 turns 0xC4 into 0xD5 with S, Z and P/V carried over, and IY + IY reaching
// zero does not set Z. INC and DEC on memory keep C: 0x7F to 0x80 gives S, H, overflow and the old
// carry, 0x95. H and L under a prefix stay the plain registers, not halves of IX or IY.
TEST(IndexGroups, IxAndIyForms) {
  RunCases({
      {"LD IX,nn", {0xDD, 0x21, 0x34, 0x12}, {}, {.IX = 0x1234, .PC = 4}, 16},
      {"LD IY,(nn)", {0xFD, 0x2A, 0x00, 0x81}, {}, {.IY = 0xBEEF}, 22, {{0x8100, 0xEF}, {0x8101, 0xBE}}},
      {"LD (nn),IX", {0xDD, 0x22, 0x00, 0x81}, {.IX = 0xCAFE}, {}, 22, {}, {{0x8100, 0xFE}, {0x8101, 0xCA}}},
      {"INC IX", {0xDD, 0x23}, {.F = 0x00, .IX = 0xFFFF}, {.F = 0x00, .IX = 0x0000}, 12},
      {"DEC IY", {0xFD, 0x2B}, {.IY = 0x0000}, {.IY = 0xFFFF}, 12},
      {"ADD IX,BC", {0xDD, 0x09}, {.F = 0xC4, .BC = 0x0001, .IX = 0xFFFF}, {.F = 0xD5, .IX = 0x0000}, 17},
      {"ADD IY,IY", {0xFD, 0x29}, {.F = 0x00, .IY = 0x8000}, {.F = 0x01, .IY = 0x0000}, 17},
      {"ADD IX,SP", {0xDD, 0x39}, {.F = 0x00, .IX = 0x0001, .SP = 0x8000}, {.IX = 0x8001}, 17},
      {"LD A,(IX-1)", {0xDD, 0x7E, 0xFF}, {.IX = 0x8001}, {.A = 0x42, .PC = 3}, 21, {{0x8000, 0x42}}},
      {"LD H,(IX+2) is H", {0xDD, 0x66, 0x02}, {.HL = 0x0000, .IX = 0x8000}, {.H = 0x99, .IX = 0x8000}, 21,
       {{0x8002, 0x99}}},
      {"LD (IY+5),L is L", {0xFD, 0x75, 0x05}, {.HL = 0x1234, .IY = 0x8000}, {.IY = 0x8000}, 21, {},
       {{0x8005, 0x34}}},
      {"LD (IX+d),n", {0xDD, 0x36, 0x10, 0x99}, {.IX = 0x8000}, {.PC = 4}, 21, {}, {{0x8010, 0x99}}},
      {"ADD A,(IX+0)", {0xDD, 0x86, 0x00}, {.A = 0x01, .F = 0x00, .IX = 0x8000}, {.A = 0x02, .F = 0x02}, 21,
       {{0x8000, 0x01}}},
      {"CP (IY+1)", {0xFD, 0xBE, 0x01}, {.A = 0x05, .F = 0x00, .IY = 0x8000}, {.A = 0x05, .F = 0x62}, 21,
       {{0x8001, 0x05}}},
      {"XOR (IX+2)", {0xDD, 0xAE, 0x02}, {.A = 0x0F, .F = 0x00, .IX = 0x8000}, {.A = 0x00, .F = 0x46}, 21,
       {{0x8002, 0x0F}}},
      {"INC (IX+3)", {0xDD, 0x34, 0x03}, {.F = 0x01, .IX = 0x8000}, {.F = 0x95}, 25, {{0x8003, 0x7F}},
       {{0x8003, 0x80}}},
      {"DEC (IY-2)", {0xFD, 0x35, 0xFE}, {.F = 0x00, .IY = 0x8002}, {.F = 0x34}, 25, {{0x8000, 0x80}},
       {{0x8000, 0x7F}}},
      {"PUSH IX", {0xDD, 0xE5}, {.IX = 0x1234, .SP = 0x8800}, {.SP = 0x87FE}, 17, {},
       {{0x87FE, 0x34}, {0x87FF, 0x12}}},
      {"POP IY", {0xFD, 0xE1}, {.SP = 0x8000}, {.IY = 0x5678, .SP = 0x8002}, 16, {{0x8000, 0x78}, {0x8001, 0x56}}},
      {"EX (SP),IX", {0xDD, 0xE3}, {.IX = 0xABCD, .SP = 0x8000}, {.IX = 0x1234}, 25,
       {{0x8000, 0x34}, {0x8001, 0x12}}, {{0x8000, 0xCD}, {0x8001, 0xAB}}},
      {"JP (IY)", {0xFD, 0xE9}, {.IY = 0x4321}, {.PC = 0x4321}, 10},
      {"LD SP,IX", {0xDD, 0xF9}, {.IX = 0x8123}, {.SP = 0x8123}, 12},
  });
}

// The displacement sits before the final opcode byte, so PC ends at 4. Forms that write back cost
// 25, while BIT only reads and costs 22. The BIT 0 row sets up no memory and relies on the zeroed
// RAM: Z and H join the kept carry to make 0x51.
TEST(IndexGroups, IndexedBitOperations) {
  RunCases({
      {"RLC (IX+2)", {0xDD, 0xCB, 0x02, 0x06}, {.F = 0x00, .IX = 0x8000}, {.F = 0x01, .PC = 4}, 25,
       {{0x8002, 0x80}}, {{0x8002, 0x01}}},
      {"SRL (IY-1)", {0xFD, 0xCB, 0xFF, 0x3E}, {.F = 0x00, .IY = 0x8001}, {.F = 0x45}, 25,
       {{0x8000, 0x01}}, {{0x8000, 0x00}}},
      {"BIT 0,(IX+2)", {0xDD, 0xCB, 0x02, 0x46}, {.F = 0x01, .IX = 0x8000}, {.F = 0x51}, 22},
      {"BIT 6,(IY+0)", {0xFD, 0xCB, 0x00, 0x76}, {.F = 0x00, .IY = 0x8000}, {.F = 0x10}, 22, {{0x8000, 0x40}}},
      {"RES 0,(IX+2)", {0xDD, 0xCB, 0x02, 0x86}, {.F = 0xFF, .IX = 0x8000}, {.F = 0xFF}, 25,
       {{0x8002, 0xFF}}, {{0x8002, 0xFE}}},
      {"SET 7,(IY-1)", {0xFD, 0xCB, 0xFF, 0xFE}, {.IY = 0x8001}, {}, 25, {}, {{0x8000, 0x80}}},
  });
}

// Swapping the two operand bytes would be noticed: 0x99 as displacement is -0x67, which would
// address 0xFFF0 - 0x67 = 0xFF89 with the value 0x20.
TEST(IndexGroups, DisplacementWrapsAndIsReadBeforeTheImmediate) {
  // IX = 0xFFF0, d = +0x20 reaches 0x0010, in ROM: the write is reported
  // with the immediate read after d, and dropped.
  ResetMachine();
  WarningCapture warnings;
  PlaceCode(0x8000, {0xDD, 0x36, 0x20, 0x99});
  Z80Regs.PC = 0x8000;
  Z80Regs.IX = 0xFFF0;
  EXPECT_EQ(StepCost(), 21);
  ASSERT_EQ(warnings.Count(), 1u);
  EXPECT_EQ(warnings.Texts()[0].substr(0, 21), "Invalid Write 0010:99");
  EXPECT_EQ(Memory[0x0010], 0x00);
  // All four bytes are consumed even though the write was dropped.
  EXPECT_EQ(Z80Regs.PC, 0x8004);
}

// The report names the last opcode byte and the PC just past it, so the two-byte forms show 0002
// and the indexed bit forms, whose displacement is fetched first, show 0004. A second DD or ED
// after a prefix is itself the invalid byte; it does not start a new instruction.
TEST(InvalidOpcodes, ReportedOnceChargedNothingAndSkipped) {
  struct Row {
    const char* name;
    std::vector<uint8_t> code;
    const char* report;
    uint16_t pc;
  };
  const Row rows[] = {
      {"CB 30", {0xCB, 0x30}, "Invalid Ins: 30 at PC=0002", 2},
      {"CB 37", {0xCB, 0x37}, "Invalid Ins: 37 at PC=0002", 2},
      {"ED 00", {0xED, 0x00}, "Invalid Ins: 00 at PC=0002", 2},
      {"ED 71", {0xED, 0x71}, "Invalid Ins: 71 at PC=0002", 2},
      {"ED 4C", {0xED, 0x4C}, "Invalid Ins: 4C at PC=0002", 2},
      {"ED FF", {0xED, 0xFF}, "Invalid Ins: FF at PC=0002", 2},
      {"DD 76", {0xDD, 0x76}, "Invalid Ins: 76 at PC=0002", 2},
      {"DD DD: reported at the second prefix", {0xDD, 0xDD}, "Invalid Ins: DD at PC=0002", 2},
      {"FD ED", {0xFD, 0xED}, "Invalid Ins: ED at PC=0002", 2},
      {"DD 24 (INC IXH)", {0xDD, 0x24}, "Invalid Ins: 24 at PC=0002", 2},
      {"DD CB d 36", {0xDD, 0xCB, 0x05, 0x36}, "Invalid Ins: 36 at PC=0004", 4},
      {"FD CB d 00", {0xFD, 0xCB, 0x05, 0x00}, "Invalid Ins: 00 at PC=0004", 4},
  };
  for (const Row& row : rows) {
    ResetMachine();
    WarningCapture warnings;
    PlaceCode(0, row.code);
    // An invalid DDCB form must not touch its operand: IX + 5 is unmapped.
    Z80Regs.IX = Z80Regs.IY = 0xA800 - 5 + 0x10;
    // Taken after IX and IY are set and just before the step, so any difference in AF or SP comes
    // from the instruction.
    const Z80State before = Z80Regs;
    EXPECT_EQ(StepCost(), 0) << row.name;
    // Exactly one: a stray access to the unmapped operand would add a second report. It also
    // guards the index into Texts below.
    ASSERT_EQ(warnings.Count(), 1u) << row.name;
    EXPECT_EQ(warnings.Texts()[0], row.report) << row.name;
    EXPECT_EQ(Z80Regs.PC, row.pc) << row.name;
    EXPECT_EQ(Z80Regs.AF, before.AF) << row.name;
    EXPECT_EQ(Z80Regs.SP, before.SP) << row.name;
  }
}

// Sets the budget by hand instead of using StepCost, to see how a caller's loop behaves when
// instructions charge nothing.
TEST(InvalidOpcodes, ARunOfInvalidBytesReportsEach) {
  ResetMachine();
  WarningCapture warnings;
  PlaceCode(0, {0xED, 0x00, 0xED, 0x01, 0xED, 0x02, 0x00});
  // Just the cost of one NOP. The three invalid pairs leave it at 6, so the loop goes on until the
  // NOP brings it to 0.
  CycleBudget = 6;
  int calls = 0;
  while (CycleBudget > 0) {
    Z80Execute();
    ++calls;
  }
  EXPECT_EQ(calls, 4) << "three invalid pairs and then the NOP";
  ASSERT_EQ(warnings.Count(), 3u);
  EXPECT_EQ(warnings.Texts()[2], "Invalid Ins: 02 at PC=0006");
  // Three pairs of two bytes and the one-byte NOP.
  EXPECT_EQ(Z80Regs.PC, 7);
}

}  // namespace
