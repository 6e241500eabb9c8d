// The ED group: port access through C, 16-bit arithmetic with carry, 16-bit
// loads from and to memory, NEG, RETN/RETI, IM, the I and R registers,
// RRD/RLD and the block instructions. Every byte not handled here is invalid.
//
// Block instructions move HL (and DE for the loads) up for the I forms and
// down for the D forms. The repeating forms run every step inside this one
// call and charge 23 per step that repeats and 18 for the last.

#include <array>
#include <utility>

#include "board/ports.h"
#include "cpu/alu.h"
#include "cpu/groups.h"

using namespace z80;

namespace {

inline void Charge(int32_t cycles) { CycleBudget -= cycles; }

// The pair selected by bits 4..5 of the opcode: BC DE HL SP.
inline uint16_t& Pair(uint8_t op) {
  static uint16_t* const pairs[4] = {&Z80Regs.BC, &Z80Regs.DE, &Z80Regs.HL, &Z80Regs.SP};
  return *pairs[(op >> 4) & 3];
}

// The register selected by bits 3..5: B C D E H L - A (6 is IN (C) / invalid OUT).
inline uint8_t* Reg(uint8_t op) {
  static uint8_t* const regs[8] = {&Z80Regs.B, &Z80Regs.C, &Z80Regs.D, &Z80Regs.E,
                                   &Z80Regs.H, &Z80Regs.L, nullptr,    &Z80Regs.A};
  return regs[(op >> 3) & 7];
}

// INP: SzpFlags of the byte read, C kept.
inline uint8_t InputFlags(uint8_t v) { return u8(SzpFlags[v] | (R.F & FlagC)); }

// LDAIR: S Z of the new A, P/V = IFF2, C kept, all else 0.
inline void LoadAFromSpecial(uint8_t v) {
  R.A = v;
  R.F = u8(SignZero(v) | (R.IFF2 ? FlagP : 0u) | (R.F & FlagC));
}

// One step of each block kind; `step` is +1 or -1.
inline void LoadStep(int step) {
  uint8_t v = MemRead(R.HL);
  MemWrite(R.DE, v);
  R.HL = u16(R.HL + step);
  R.DE = u16(R.DE + step);
  R.BC = u16(R.BC - 1);
}

// Returns the byte compared.
inline uint8_t CompareStep(int step) {
  uint8_t v = MemRead(R.HL);
  R.HL = u16(R.HL + step);
  R.BC = u16(R.BC - 1);
  return v;
}

// CPBLK: the SUB8 rule for A - v (A unchanged), with P/V = BC != 0 in place
// of the overflow.
inline void CompareFlags(uint8_t v) {
  Sub8Flags(R.A, v, 0);
  R.F = u8((R.F & ~FlagP) | (R.BC != 0 ? FlagP : 0u));
}

// The port is BC with B before its decrement. Returns the byte moved.
inline uint8_t InputStep(int step) {
  uint8_t v = PortIn(R.BC);
  MemWrite(R.HL, v);
  R.HL = u16(R.HL + step);
  R.B = u8(R.B - 1);
  return v;
}

inline uint8_t OutputStep(int step) {
  uint8_t v = MemRead(R.HL);
  PortOut(R.BC, v);
  R.HL = u16(R.HL + step);
  R.B = u8(R.B - 1);
  return v;
}

// IOBLK: Z = (B = 0), N = bit 7 of the byte moved; the rest kept.
inline void IoFlags(uint8_t v) {
  R.F = u8((R.F & ~(FlagZ | FlagN)) | (R.B == 0 ? FlagZ : 0u) | ((v & 0x80) ? FlagN : 0u));
}

void LoadRepeat(int step) {
  for (;;) {
    LoadStep(step);
    if (R.BC == 0) break;
    Charge(23);
  }
  R.F &= u8(~FlagP);  // LDREND
  Charge(18);
}

void CompareRepeat(int step) {
  uint8_t v;
  for (;;) {
    v = CompareStep(step);
    if (R.BC == 0 || R.A == v) break;
    Charge(23);
  }
  CompareFlags(v);
  Charge(18);
}

template <uint8_t (*Step)(int)>
void IoRepeat(int step) {
  for (;;) {
    Step(step);
    if (R.B == 0) break;
    Charge(23);
  }
  R.F |= FlagZ;  // IOREND
  Charge(18);
}

// One instantiation per opcode byte; the switch folds to the single case.
template <uint8_t op>
uint16_t Extended(uint16_t pc) {
  switch (op) {
    // IN r,(C): 14, INP rule. ED 70 sets the flags only.
    case 0x40: case 0x48: case 0x50: case 0x58: case 0x60: case 0x68: case 0x70: case 0x78: {
      uint8_t v = PortIn(R.BC);
      R.F = InputFlags(v);
      if (uint8_t* reg = Reg(op)) *reg = v;
      Charge(14);
      break;
    }
    // OUT (C),r: 14.
    case 0x41: case 0x49: case 0x51: case 0x59: case 0x61: case 0x69: case 0x79:
      PortOut(R.BC, *Reg(op));
      Charge(14);
      break;
    // SBC HL,rr / ADC HL,rr: 17.
    case 0x42: case 0x52: case 0x62: case 0x72: Sbc16(Pair(op)); Charge(17); break;
    case 0x4A: case 0x5A: case 0x6A: case 0x7A: Adc16(Pair(op)); Charge(17); break;
    // LD (nn),rr / LD rr,(nn): 22.
    case 0x43: case 0x53: case 0x63: case 0x73: Write16(Fetch16(pc), Pair(op)); Charge(22); break;
    case 0x4B: case 0x5B: case 0x6B: case 0x7B: Pair(op) = Read16(Fetch16(pc)); Charge(22); break;

    case 0x44: R.A = Sub8Flags(0, R.A, 0); Charge(10); break;                  // NEG
    case 0x45: pc = Pop(); R.IFF1 = R.IFF2; Charge(16); break;               // RETN
    case 0x4D: pc = Pop(); Charge(16); break;                                // RETI
    case 0x46: R.IM = 0; Charge(10); break;                                    // IM 0
    case 0x56: R.IM = 1; Charge(10); break;                                    // IM 1
    case 0x5E: R.IM = 2; Charge(10); break;                                    // IM 2
    case 0x47: R.I = R.A; Charge(11); break;                                   // LD I,A
    case 0x4F: R.R = R.A; Charge(11); break;                                   // LD R,A
    case 0x57: LoadAFromSpecial(R.I); Charge(11); break;                       // LD A,I
    case 0x5F: R.R = RandomByte(); LoadAFromSpecial(R.R); Charge(11); break;   // LD A,R

    case 0x67: {  // RRD: 20, RXD rule
      uint16_t a = R.HL;
      uint8_t v = MemRead(a);
      MemWrite(a, u8(R.A << 4 | v >> 4));
      R.A = u8((R.A & 0xF0) | (v & 0x0F));
      R.F = InputFlags(R.A);
      Charge(20);
      break;
    }
    case 0x6F: {  // RLD: 20, RXD rule
      uint16_t a = R.HL;
      uint8_t v = MemRead(a);
      MemWrite(a, u8(v << 4 | (R.A & 0x0F)));
      R.A = u8((R.A & 0xF0) | (v >> 4));
      R.F = InputFlags(R.A);
      Charge(20);
      break;
    }

    // Single block steps: 18.
    case 0xA0: case 0xA8:  // LDI, LDD: LDBLK (P/V = BC != 0)
      LoadStep(op == 0xA0 ? 1 : -1);
      R.F = u8((R.F & ~FlagP) | (R.BC != 0 ? FlagP : 0u));
      Charge(18);
      break;
    case 0xA1: case 0xA9:  // CPI, CPD: CPBLK
      CompareFlags(CompareStep(op == 0xA1 ? 1 : -1));
      Charge(18);
      break;
    case 0xA2: case 0xAA:  // INI, IND: IOBLK
      IoFlags(InputStep(op == 0xA2 ? 1 : -1));
      Charge(18);
      break;
    case 0xA3: case 0xAB:  // OUTI, OUTD: IOBLK
      IoFlags(OutputStep(op == 0xA3 ? 1 : -1));
      Charge(18);
      break;

    // Repeating forms: 23 per repeated step, 18 for the last.
    case 0xB0: LoadRepeat(1); break;                 // LDIR
    case 0xB8: LoadRepeat(-1); break;                // LDDR
    case 0xB1: CompareRepeat(1); break;              // CPIR
    case 0xB9: CompareRepeat(-1); break;             // CPDR
    case 0xB2: IoRepeat<InputStep>(1); break;        // INIR
    case 0xBA: IoRepeat<InputStep>(-1); break;       // INDR
    case 0xB3: IoRepeat<OutputStep>(1); break;       // OTIR
    case 0xBB: IoRepeat<OutputStep>(-1); break;      // OTDR

    default: return Invalid(pc);
  }
  return pc;
}

template <std::size_t... Op>
constexpr std::array<uint16_t (*)(uint16_t), 256> MakeTable(std::index_sequence<Op...>) {
  return {&Extended<static_cast<uint8_t>(Op)>...};
}

constexpr std::array<uint16_t (*)(uint16_t), 256> EdTable = MakeTable(std::make_index_sequence<256>());

}  // namespace

uint16_t ExecuteEd(uint16_t pc) {
  const uint8_t op = Fetch8(pc);
  return EdTable[op](pc);
}
