// Unprefixed instructions: flag bytes in the board's layout (N at bit 5,
// bit 1 and bit 3 per rule), costs, bus order, NMI, reset and R generator.

#include "cpu_fixture.h"

namespace {

// Rows run name, code bytes, registers before, registers after, cost, then, where needed, memory
// before and after. In F, S is 0x80, Z 0x40, N 0x20, H 0x10, P/V 0x04 and C 0x01. Adding 1 to 0xFF
// gives 0x53: Z, H and C, plus bit 1, which the arithmetic, compare and logic rows expect set. The
// INC and DEC rows expect bit 1 clear and C as it was, so INC of 0x7F with C set gives 0x95: S, H,
// P/V and the old C.
TEST(Unprefixed, ArithmeticAndLogicFlags) {
  RunCases({
      {"ADD A,B 1+1", {0x80}, {.A = 0x01, .F = 0x00, .B = 0x01}, {.A = 0x02, .F = 0x02}, 6},
      {"ADD A,B carry and zero", {0x80}, {.A = 0xFF, .F = 0x00, .B = 0x01}, {.A = 0x00, .F = 0x53}, 6},
      {"ADD A,B overflow", {0x80}, {.A = 0x7F, .F = 0x00, .B = 0x01}, {.A = 0x80, .F = 0x96}, 6},
      {"ADC A,n with carry", {0xCE, 0x00}, {.A = 0x7F, .F = 0x01}, {.A = 0x80, .F = 0x96}, 9},
      {"SUB B equal", {0x90}, {.A = 0x01, .F = 0x00, .B = 0x01}, {.A = 0x00, .F = 0x62}, 6},
      {"SBC A,B overflow", {0x98}, {.A = 0x80, .F = 0x00, .B = 0x01}, {.A = 0x7F, .F = 0x36}, 6},
      {"SBC A,B borrow in", {0x98}, {.A = 0x00, .F = 0x01, .B = 0x00}, {.A = 0xFF, .F = 0xB3}, 6},
      {"CP n leaves A", {0xFE, 0x20}, {.A = 0x10, .F = 0x00}, {.A = 0x10, .F = 0xA3}, 9},
      {"XOR A", {0xAF}, {.A = 0x5A, .F = 0xFF}, {.A = 0x00, .F = 0x46}, 6},
      {"AND n", {0xE6, 0x0F}, {.A = 0xFF, .F = 0x00}, {.A = 0x0F, .F = 0x16}, 9},
      {"OR B", {0xB0}, {.A = 0x80, .F = 0xFF, .B = 0x01}, {.A = 0x81, .F = 0x86}, 6},
      {"ADD A,(HL)", {0x86}, {.A = 0x01, .F = 0x00, .HL = 0x8000}, {.A = 0x11, .F = 0x02}, 9,
       {{0x8000, 0x10}}},
      {"INC A 7F keeps C", {0x3C}, {.A = 0x7F, .F = 0x01}, {.A = 0x80, .F = 0x95}, 6},
      {"INC A FF", {0x3C}, {.A = 0xFF, .F = 0x00}, {.A = 0x00, .F = 0x50}, 6},
      {"DEC A 80 keeps C", {0x3D}, {.A = 0x80, .F = 0x01}, {.A = 0x7F, .F = 0x35}, 6},
      {"DEC A 00", {0x3D}, {.A = 0x00, .F = 0x01}, {.A = 0xFF, .F = 0xB1}, 6},
      {"DEC A 10 sets N and H", {0x3D}, {.A = 0x10, .F = 0x00}, {.A = 0x0F, .F = 0x30}, 6},
      {"INC (HL)", {0x34}, {.F = 0x00, .HL = 0x8010}, {.F = 0x50}, 13, {{0x8010, 0xFF}}, {{0x8010, 0x00}}},
      {"DEC (HL)", {0x35}, {.F = 0x00, .HL = 0x8010}, {.F = 0x20}, 13, {{0x8010, 0x02}}, {{0x8010, 0x01}}},
  });
}

// The accumulator rotates clear N and H and keep S, Z, P/V and bits 3 and 1, so RLCA turns F from
// 0xFF into 0xCF. CCF copies the old carry into H before inverting it: 0x01 becomes 0x10. In the
// five DAA rows H ends set exactly when the low digit was corrected by 6: 0x15 with H and C gains
// 0x66 and gives 0x7B with H set, while 0xF0 with N and C loses 0x60 and leaves H clear.
TEST(Unprefixed, RotatesAndFlagOperations) {
  RunCases({
      {"RLCA keeps S Z 3 P/V 1", {0x07}, {.A = 0x81, .F = 0xFF}, {.A = 0x03, .F = 0xCF}, 6},
      {"RRCA", {0x0F}, {.A = 0x01, .F = 0x00}, {.A = 0x80, .F = 0x01}, 6},
      {"RLA through carry", {0x17}, {.A = 0x80, .F = 0x01}, {.A = 0x01, .F = 0x01}, 6},
      {"RRA through carry", {0x1F}, {.A = 0x01, .F = 0x00}, {.A = 0x00, .F = 0x01}, 6},
      {"RRA clears N H", {0x1F}, {.A = 0x02, .F = 0x31}, {.A = 0x81, .F = 0x00}, 6},
      {"CCF", {0x3F}, {.F = 0x01}, {.F = 0x10}, 6},
      {"CCF from clear", {0x3F}, {.F = 0xFE}, {.F = 0xCF}, 6},
      {"SCF", {0x37}, {.F = 0x30}, {.F = 0x01}, 6},
      {"CPL", {0x2F}, {.A = 0x0F, .F = 0x00}, {.A = 0xF0, .F = 0x30}, 6},
      {"DAA after subtraction", {0x27}, {.A = 0x0F, .F = 0x30}, {.A = 0x09, .F = 0x36}, 6},
      {"DAA after addition", {0x27}, {.A = 0x9A, .F = 0x02}, {.A = 0x00, .F = 0x57}, 6},
      {"DAA low digit and carry", {0x27}, {.A = 0x15, .F = 0x11}, {.A = 0x7B, .F = 0x17}, 6},
      {"DAA subtraction borrow", {0x27}, {.A = 0xF0, .F = 0x21}, {.A = 0x90, .F = 0xA7}, 6},
      {"DAA subtraction below 6 borrows", {0x27}, {.A = 0x03, .F = 0x30}, {.A = 0xFD, .F = 0xB3}, 6},
      {"ADD HL,BC wraps", {0x09}, {.F = 0xC4, .BC = 0x0001, .HL = 0xFFFF}, {.F = 0xD5, .HL = 0x0000}, 13},
      {"ADD HL,HL half carry from bit 11", {0x29}, {.F = 0x20, .HL = 0x0800}, {.F = 0x10, .HL = 0x1000}, 13},
  });
}

// Words lie in memory low byte first, so 0x34 at 0x8100 and 0x12 at 0x8101 load as 0x1234. LD
// H,(HL) has to take its address before H changes: it reads 0x8001, then H is 0xAB and L is still
// 0x01. The 16-bit INC leaves the flags alone, which F staying 0xFF shows while BC wraps to 0.
TEST(Unprefixed, LoadsStoresAndExchanges) {
  RunCases({
      {"LD BC,nn", {0x01, 0x34, 0x12}, {}, {.BC = 0x1234, .PC = 3}, 12},
      {"LD SP,nn", {0x31, 0x00, 0x87}, {}, {.SP = 0x8700}, 12},
      {"LD (BC),A", {0x02}, {.A = 0x77, .BC = 0x8100}, {}, 9, {}, {{0x8100, 0x77}}},
      {"LD A,(DE)", {0x1A}, {.DE = 0x8100}, {.A = 0x42}, 9, {{0x8100, 0x42}}},
      {"LD B,n", {0x06, 0x99}, {}, {.B = 0x99, .PC = 2}, 9},
      {"LD (HL),n", {0x36, 0x5A}, {.HL = 0x8200}, {.PC = 2}, 12, {}, {{0x8200, 0x5A}}},
      {"LD B,C", {0x41}, {.B = 0x00, .C = 0x12}, {.B = 0x12}, 6},
      {"LD H,(HL)", {0x66}, {.HL = 0x8001}, {.H = 0xAB, .L = 0x01}, 9, {{0x8001, 0xAB}}},
      {"LD (HL),L", {0x75}, {.HL = 0x8123}, {}, 9, {}, {{0x8123, 0x23}}},
      {"LD (nn),HL low first", {0x22, 0x34, 0x81}, {.HL = 0xBEEF}, {.PC = 3}, 18, {},
       {{0x8134, 0xEF}, {0x8135, 0xBE}}},
      {"LD HL,(nn)", {0x2A, 0x00, 0x81}, {}, {.HL = 0x1234}, 18, {{0x8100, 0x34}, {0x8101, 0x12}}},
      {"LD (nn),A", {0x32, 0x10, 0x80}, {.A = 0x66}, {}, 15, {}, {{0x8010, 0x66}}},
      {"LD A,(nn) from the top quarter", {0x3A, 0x00, 0xC0}, {}, {.A = 0x5E}, 15, {{0xC000, 0x5E}}},
      {"INC BC wraps", {0x03}, {.F = 0xFF, .BC = 0xFFFF}, {.F = 0xFF, .BC = 0x0000}, 8},
      {"DEC SP wraps", {0x3B}, {.SP = 0x0000}, {.SP = 0xFFFF}, 8},
      {"EX DE,HL", {0xEB}, {.DE = 0x1111, .HL = 0x2222}, {.DE = 0x2222, .HL = 0x1111}, 6},
      {"EX (SP),HL", {0xE3}, {.HL = 0xABCD, .SP = 0x8000}, {.HL = 0x1234, .SP = 0x8000}, 21,
       {{0x8000, 0x34}, {0x8001, 0x12}}, {{0x8000, 0xCD}, {0x8001, 0xAB}}},
      {"LD SP,HL", {0xF9}, {.HL = 0x8123}, {.SP = 0x8123}, 8},
      {"PUSH BC", {0xC5}, {.BC = 0x1234, .SP = 0x8800}, {.SP = 0x87FE}, 13, {},
       {{0x87FE, 0x34}, {0x87FF, 0x12}}},
      {"POP AF loads F whole", {0xF1}, {.SP = 0x8000}, {.A = 0x12, .F = 0xFF, .SP = 0x8002}, 12,
       {{0x8000, 0xFF}, {0x8001, 0x12}}},
  });
}

// Relative offsets are signed and count from the address after the two-byte instruction: 0xFE
// gives 2 - 2 = 0, and 0x80 gives 2 - 128, which wraps to 0xFF82. JR, DJNZ, CALL and RET cost more
// when taken, but a conditional JP costs 12 either way. DJNZ decrements before it tests, so B = 0
// becomes 0xFF and jumps. CALL and RST push the address of the next instruction, 0x0003 and 0x0001
// here.
TEST(Unprefixed, ControlFlowCostsBothWays) {
  RunCases({
      {"NOP", {0x00}, {}, {.PC = 1}, 6},
      {"HALT does nothing", {0x76}, {}, {.PC = 1}, 0},
      {"JR e back onto itself", {0x18, 0xFE}, {}, {.PC = 0}, 14},
      {"JR NZ taken", {0x20, 0x05}, {.F = 0x00}, {.PC = 7}, 14},
      {"JR NZ not taken", {0x20, 0x05}, {.F = 0x40}, {.PC = 2}, 9},
      {"JR C taken backwards", {0x38, 0x80}, {.F = 0x01}, {.PC = 0xFF82}, 14},
      {"DJNZ jumps", {0x10, 0xFE}, {.B = 2}, {.B = 1, .PC = 0}, 15},
      {"DJNZ falls through", {0x10, 0xFE}, {.B = 1}, {.B = 0, .PC = 2}, 10},
      {"DJNZ from 0 wraps and jumps", {0x10, 0x10}, {.B = 0}, {.B = 0xFF, .PC = 0x12}, 15},
      {"JP nn", {0xC3, 0x34, 0x12}, {}, {.PC = 0x1234}, 12},
      {"JP PE taken", {0xEA, 0x34, 0x12}, {.F = 0x04}, {.PC = 0x1234}, 12},
      {"JP P not taken", {0xF2, 0x34, 0x12}, {.F = 0x80}, {.PC = 3}, 12},
      {"JP M taken", {0xFA, 0x34, 0x12}, {.F = 0x80}, {.PC = 0x1234}, 12},
      {"JP (HL)", {0xE9}, {.HL = 0x4321}, {.PC = 0x4321}, 6},
      {"CALL nn", {0xCD, 0x34, 0x12}, {.SP = 0x8800}, {.SP = 0x87FE, .PC = 0x1234}, 19, {},
       {{0x87FE, 0x03}, {0x87FF, 0x00}}},
      {"CALL NZ taken", {0xC4, 0x34, 0x12}, {.F = 0x00, .SP = 0x8800}, {.SP = 0x87FE, .PC = 0x1234}, 19},
      {"CALL Z not taken", {0xCC, 0x34, 0x12}, {.F = 0x00, .SP = 0x8800}, {.SP = 0x8800, .PC = 3}, 12},
      {"RET", {0xC9}, {.SP = 0x8000}, {.SP = 0x8002, .PC = 0x1234}, 12, {{0x8000, 0x34}, {0x8001, 0x12}}},
      {"RET Z taken", {0xC8}, {.F = 0x40, .SP = 0x8000}, {.SP = 0x8002, .PC = 0x1234}, 13,
       {{0x8000, 0x34}, {0x8001, 0x12}}},
      {"RET Z not taken", {0xC8}, {.F = 0x00, .SP = 0x8000}, {.SP = 0x8000, .PC = 1}, 7},
      {"RST 38", {0xFF}, {.SP = 0x8800}, {.SP = 0x87FE, .PC = 0x38}, 13, {},
       {{0x87FE, 0x01}, {0x87FF, 0x00}}},
  });
}

TEST(Unprefixed, PortInstructionsUseOnlyTheOperandAsPort) {
  ResetMachine();
  InputLatch00 = 0x5A;
  PlaceCode(0, {0xDB, 0x0C, 0xD3, 0x70});  // IN A,(0x0C); OUT (0x70),A
  // A is 0xFF going into the IN so that it would show if it were used as the upper half of the
  // port address, giving 0xFF0C instead of 0x0C.
  Z80Regs.A = 0xFF;
  Z80Regs.F = 0x00;
  EXPECT_EQ(StepCost(), 13);
  EXPECT_EQ(Z80Regs.A, 0x5A);
  EXPECT_EQ(Z80Regs.F, 0x00) << "IN A,(n) changes no flag";
  // The OUT sends A as data and takes the port from its operand alone; the value 0x10 has to leave
  // both board flags below true.
  Z80Regs.A = 0x10;
  EXPECT_EQ(StepCost(), 13);
  EXPECT_TRUE(NmiEnable);
  EXPECT_TRUE(ReelSelect);
}

TEST(Unprefixed, ExchangesSwapWholePairs) {
  ResetMachine();
  PlaceCode(0, {0x08, 0xD9});
  Z80Regs.AF = 0x1234;
  Z80Regs.AF_ = 0x5678;
  // The six pairs hold different values, so a pair that EXX skipped or swapped with the wrong
  // partner would fail its check.
  Z80Regs.BC = 1; Z80Regs.DE = 2; Z80Regs.HL = 3;
  Z80Regs.BC_ = 4; Z80Regs.DE_ = 5; Z80Regs.HL_ = 6;
  EXPECT_EQ(StepCost(), 6);
  EXPECT_EQ(Z80Regs.AF, 0x5678);
  EXPECT_EQ(Z80Regs.AF_, 0x1234);
  EXPECT_EQ(StepCost(), 6);
  EXPECT_EQ(Z80Regs.BC, 4); EXPECT_EQ(Z80Regs.DE, 5); EXPECT_EQ(Z80Regs.HL, 6);
  EXPECT_EQ(Z80Regs.BC_, 1); EXPECT_EQ(Z80Regs.DE_, 2); EXPECT_EQ(Z80Regs.HL_, 3);
  EXPECT_EQ(Z80Regs.AF, 0x5678) << "EXX leaves AF";
}

// PUSH AF stores F at the lower of its two addresses, 0x87FE, which makes the layout visible to
// the program itself. For SUB B with equal operands that byte is 0x62: Z (0x40), N (0x20) and bit
// 1 (0x02).
TEST(Unprefixed, PushAfShowsTheFlagLayout) {
  struct Row { uint8_t op; uint8_t flags; };
  for (Row row : {Row{0x80, 0x02}, Row{0x90, 0x62}}) {  // ADD A,B / SUB B with A = B = 1
    ResetMachine();
    PlaceCode(0, {row.op, 0xF5});
    Z80Regs.A = 1;
    Z80Regs.B = 1;
    StepCost();
    StepCost();
    EXPECT_EQ(Memory[0x87FE], row.flags) << std::hex << int{row.op};
  }
}

TEST(Unprefixed, HaltLoopSpendsOnlyTheJump) {
  ResetMachine();
  PlaceCode(0, {0x76, 0x18, 0xFD});  // HALT; JR back to the HALT
  // One round costs 0 for the HALT and 14 for the JR, so this budget covers exactly 100 rounds, or
  // 200 instructions. The JR ends at address 3 and its offset 0xFD is -3, which leads back to 0.
  CycleBudget = 14 * 100;
  int instructions = 0;
  // Each call runs one instruction, and only the JR lowers the budget. If HALT held PC on itself
  // at cost 0, this loop would not end.
  while (CycleBudget > 0) {
    Z80Execute();
    ++instructions;
  }
  EXPECT_EQ(CycleBudget, 0);
  EXPECT_EQ(instructions, 200);
  EXPECT_EQ(Z80Regs.PC, 0);
}

TEST(Unprefixed, OperandsAndStackWrapAtTheTop) {
  ResetMachine();
  Memory[0xFFFF] = 0xC3;  // JP nn with its operand at 0x0000, 0x0001
  PlaceCode(0, {0x34, 0x12});
  // PC has to wrap inside the instruction: after the opcode at 0xFFFF the next fetches come from
  // 0x0000 and 0x0001.
  Z80Regs.PC = 0xFFFF;
  EXPECT_EQ(StepCost(), 12);
  EXPECT_EQ(Z80Regs.PC, 0x1234);

  // PUSH at SP = 1 writes at 0xFFFF (low byte) then 0x0000: both read-only,
  // so both writes are reported, in that order, and nothing changes.
  ResetMachine();
  // The capture starts after the reset, so the count below covers the PUSH alone. Code is put
  // straight into the array, which bypasses the CPU's write checks.
  WarningCapture warnings;
  Memory[0x8000] = 0xC5;
  Z80Regs.PC = 0x8000;
  Z80Regs.SP = 0x0001;
  Z80Regs.BC = 0xABCD;
  EXPECT_EQ(StepCost(), 13);
  EXPECT_EQ(Z80Regs.SP, 0xFFFF);
  ASSERT_EQ(warnings.Count(), 2u);
  // Only the first 21 characters, up to the address and the byte, are compared; the rest of the
  // message is left open.
  EXPECT_EQ(warnings.Texts()[0].substr(0, 21), "Invalid Write FFFF:CD");
  EXPECT_EQ(warnings.Texts()[1].substr(0, 21), "Invalid Write 0000:AB");
  // The second ResetMachine has cleared the 0x34 placed at 0x0000 earlier, so a zero here shows
  // that the 0xAB did not land.
  EXPECT_EQ(Memory[0x0000], 0x00);
}

TEST(Unprefixed, UntakenJumpsReadNoOperand) {
  // The opcode is the last RAM byte; its operands would lie in the unmapped
  // block at 0xA800.
  struct Row { uint8_t op; uint8_t flags; std::size_t reports; uint16_t pc; int cost; };
  // An untaken jump still moves PC past its operand, 0xA7FF + 3 = 0xA802, at full cost but without
  // a bus read. The taken JP NZ is the counter-check: each of its two operand reads is reported,
  // and the bytes form the target 0xFFFF.
  for (Row row : {Row{0xCA, 0x00, 0, 0xA802, 12},    // JP Z, not taken
                  Row{0xCC, 0x00, 0, 0xA802, 12},    // CALL Z, not taken
                  Row{0xC2, 0x00, 2, 0xFFFF, 12}}) { // JP NZ, taken: two reads of 0xFF
    ResetMachine();
    WarningCapture warnings;
    Memory[0xA7FF] = row.op;
    Z80Regs.PC = 0xA7FF;
    Z80Regs.F = row.flags;
    EXPECT_EQ(StepCost(), row.cost);
    EXPECT_EQ(Z80Regs.PC, row.pc);
    EXPECT_EQ(warnings.Count(), row.reports) << std::hex << int{row.op};
  }
}

// EI sets both flip-flops. The NMI clears IFF1 but keeps IFF2 as the saved state, and RETN copies
// IFF2 back into IFF1, so interrupts come back as they were before the NMI. If the NMI cleared
// IFF2 too, that state would be lost.
TEST(Unprefixed, InterruptFlipFlopsThroughNmiAndRetn) {
  ResetMachine();
  PlaceCode(0, {0xFB});                   // EI
  PlaceCode(0x0066, {0xED, 0x45});        // RETN
  StepCost();
  EXPECT_TRUE(Z80Regs.IFF1);
  EXPECT_TRUE(Z80Regs.IFF2);

  CycleBudget = 100;
  // The NMI is called directly and charges 8 cycles itself. It pushes 0x0001, the address after
  // the EI, with the low byte at 0x87FE.
  Z80Nmi();
  EXPECT_EQ(CycleBudget, 92);
  EXPECT_EQ(Z80Regs.PC, 0x0066);
  EXPECT_EQ(Z80Regs.SP, 0x87FE);
  EXPECT_EQ(Memory[0x87FE], 0x01);
  EXPECT_EQ(Memory[0x87FF], 0x00);
  EXPECT_FALSE(Z80Regs.IFF1);
  EXPECT_TRUE(Z80Regs.IFF2);

  EXPECT_EQ(StepCost(), 16);
  EXPECT_EQ(Z80Regs.PC, 0x0001);
  EXPECT_TRUE(Z80Regs.IFF1);

  // RETN has returned to address 1, so the DI must be placed there to be the next instruction run.
  PlaceCode(1, {0xF3});  // DI
  StepCost();
  EXPECT_FALSE(Z80Regs.IFF1);
  EXPECT_FALSE(Z80Regs.IFF2);
}

// Everything gets a nonzero value first, so that a register the reset misses shows up. The cycle
// budget, the random seed and memory are not part of the CPU's reset and must come through
// unchanged.
TEST(Unprefixed, ResetClearsRegistersAndKeepsTheRest) {
  ResetMachine();
  Z80Regs.AF = Z80Regs.BC = Z80Regs.DE = Z80Regs.HL = 0x1111;
  Z80Regs.IX = Z80Regs.IY = Z80Regs.SP = Z80Regs.PC = 0x2222;
  Z80Regs.AF_ = Z80Regs.BC_ = Z80Regs.DE_ = Z80Regs.HL_ = 0x3333;
  Z80Regs.I = Z80Regs.R = 0x44;
  Z80Regs.IFF1 = Z80Regs.IFF2 = true;
  Z80Regs.IM = 2;
  CycleBudget = 123;
  RandomSeed = 0x4567;
  Memory[0x8000] = 0x99;
  Z80Reset();
  for (uint16_t pair : {Z80Regs.AF, Z80Regs.BC, Z80Regs.DE, Z80Regs.HL, Z80Regs.IX, Z80Regs.IY,
                        Z80Regs.SP, Z80Regs.PC, Z80Regs.AF_, Z80Regs.BC_, Z80Regs.DE_, Z80Regs.HL_})
    EXPECT_EQ(pair, 0);
  EXPECT_EQ(Z80Regs.I, 0);
  EXPECT_EQ(Z80Regs.R, 0);
  EXPECT_FALSE(Z80Regs.IFF1);
  EXPECT_FALSE(Z80Regs.IFF2);
  EXPECT_EQ(Z80Regs.IM, 0);
  EXPECT_EQ(CycleBudget, 123);
  EXPECT_EQ(RandomSeed, 0x4567);
  EXPECT_EQ(Memory[0x8000], 0x99);
}

// The rows depend on their order, because each call carries on from the seed the last one left. In
// each row the returned byte is the upper half of the new seed: 0xA3AE returns 0xA3.
TEST(Unprefixed, RandomByteSequence) {
  RandomSeed = 0;
  struct Row { uint8_t value; uint16_t seed; };
  for (Row row : {Row{0x00, 0x0029}, Row{0xA3, 0xA3AE}, Row{0xCD, 0xCD1F}}) {
    EXPECT_EQ(RandomByte(), row.value);
    EXPECT_EQ(RandomSeed, row.seed);
  }
}

TEST(Unprefixed, SliceEndsBelowZeroWithoutCarry) {
  ResetMachine();
  PlaceCode(0, {0xCD, 0x00, 0x00});  // CALL 0: 19 cycles, forever
  // An instruction that starts with cycles left runs to its end even if it costs more than
  // remains: 10 - 19 leaves -9, and the overshoot stays in the budget instead of being cut to 0.
  CycleBudget = 10;
  Z80Execute();
  EXPECT_EQ(CycleBudget, -9);
}

}  // namespace
