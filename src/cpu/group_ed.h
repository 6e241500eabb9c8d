#pragma once
// Internal to the core: the ED group: port access through C, 16-bit arithmetic with carry, 16-bit
// loads from and to memory, NEG, RETN/RETI, IM, the I and R registers,
// RRD/RLD and the block instructions. Every byte not handled here is invalid.
//
// Block instructions move HL (and DE for the loads) up for the I forms and
// down for the D forms. The repeating forms run every step inside this one
// call and charge 23 per step that repeats and 18 for the last.

#include "cpu/alu.h"

namespace z80 {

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
[[gnu::always_inline]] inline void LoadStep(const Core& c, int step) {
  uint8_t v = Read(c, R.HL);
  Write(c, R.DE, v);
  R.HL = u16(R.HL + step);
  R.DE = u16(R.DE + step);
  R.BC = u16(R.BC - 1);
}

// Returns the byte compared.
[[gnu::always_inline]] inline uint8_t CompareStep(const Core& c, int step) {
  uint8_t v = Read(c, R.HL);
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
[[gnu::always_inline]] inline uint8_t InputStep(const Core& c, int step) {
  uint8_t v = In(c, R.BC);
  Write(c, R.HL, v);
  R.HL = u16(R.HL + step);
  R.B = u8(R.B - 1);
  return v;
}

[[gnu::always_inline]] inline uint8_t OutputStep(const Core& c, int step) {
  uint8_t v = Read(c, R.HL);
  Out(c, R.BC, v);
  R.HL = u16(R.HL + step);
  R.B = u8(R.B - 1);
  return v;
}

// IOBLK: Z = (B = 0), N = bit 7 of the byte moved; the rest kept.
inline void IoFlags(uint8_t v) {
  R.F = u8((R.F & ~(FlagZ | FlagN)) | (R.B == 0 ? FlagZ : 0u) | ((v & 0x80) ? FlagN : 0u));
}

[[gnu::always_inline]] inline void LoadRepeat(Core& c, int step) {
  for (;;) {
    LoadStep(c, step);
    if (R.BC == 0) break;
    Charge(c, 23);
  }
  R.F &= u8(~FlagP);  // LDREND
  Charge(c, 18);
}

[[gnu::always_inline]] inline void CompareRepeat(Core& c, int step) {
  uint8_t v;
  for (;;) {
    v = CompareStep(c, step);
    if (R.BC == 0 || R.A == v) break;
    Charge(c, 23);
  }
  CompareFlags(v);
  Charge(c, 18);
}

template <uint8_t (*Step)(const Core&, int)>
[[gnu::always_inline]] inline void IoRepeat(Core& c, int step) {
  for (;;) {
    Step(c, step);
    if (R.B == 0) break;
    Charge(c, 23);
  }
  R.F |= FlagZ;  // IOREND
  Charge(c, 18);
}

// One instantiation per opcode byte, entered with it read; the switch
// folds to the single case. Returns true for the free (invalid) bytes.
template <uint8_t op>
[[gnu::always_inline]] inline bool Extended(Core& c) {
  switch (op) {
    // IN r,(C): 14, INP rule. ED 70 sets the flags only.
    case 0x40: case 0x48: case 0x50: case 0x58: case 0x60: case 0x68: case 0x70: case 0x78: {
      uint8_t v = In(c, R.BC);
      R.F = InputFlags(v);
      if (uint8_t* reg = Reg(op)) *reg = v;
      Charge(c, 14);
      break;
    }
    // OUT (C),r: 14.
    case 0x41: case 0x49: case 0x51: case 0x59: case 0x61: case 0x69: case 0x79:
      Out(c, R.BC, *Reg(op));
      Charge(c, 14);
      break;
    // SBC HL,rr / ADC HL,rr: 17.
    case 0x42: case 0x52: case 0x62: case 0x72: Sbc16(Pair(op)); Charge(c, 17); break;
    case 0x4A: case 0x5A: case 0x6A: case 0x7A: Adc16(Pair(op)); Charge(c, 17); break;
    // LD (nn),rr / LD rr,(nn): 22.
    case 0x43: case 0x53: case 0x63: case 0x73: Write16(c, Fetch16(c), Pair(op)); Charge(c, 22); break;
    case 0x4B: case 0x5B: case 0x6B: case 0x7B: Pair(op) = Read16(c, Fetch16(c)); Charge(c, 22); break;

    case 0x44: R.A = Sub8Flags(0, R.A, 0); Charge(c, 10); break;                  // NEG
    case 0x45: Jump(c, Pop(c)); R.IFF1 = R.IFF2; Charge(c, 16); break;               // RETN
    case 0x4D: Jump(c, Pop(c)); Charge(c, 16); break;                                // RETI
    case 0x46: R.IM = 0; Charge(c, 10); break;                                    // IM 0
    case 0x56: R.IM = 1; Charge(c, 10); break;                                    // IM 1
    case 0x5E: R.IM = 2; Charge(c, 10); break;                                    // IM 2
    case 0x47: R.I = R.A; Charge(c, 11); break;                                   // LD I,A
    case 0x4F: R.R = R.A; Charge(c, 11); break;                                   // LD R,A
    case 0x57: LoadAFromSpecial(R.I); Charge(c, 11); break;                       // LD A,I
    case 0x5F: R.R = RandomByte(); LoadAFromSpecial(R.R); Charge(c, 11); break;   // LD A,R

    case 0x67: {  // RRD: 20, RXD rule
      uint16_t a = R.HL;
      uint8_t v = Read(c, a);
      Write(c, a, u8(R.A << 4 | v >> 4));
      R.A = u8((R.A & 0xF0) | (v & 0x0F));
      R.F = InputFlags(R.A);
      Charge(c, 20);
      break;
    }
    case 0x6F: {  // RLD: 20, RXD rule
      uint16_t a = R.HL;
      uint8_t v = Read(c, a);
      Write(c, a, u8(v << 4 | (R.A & 0x0F)));
      R.A = u8((R.A & 0xF0) | (v >> 4));
      R.F = InputFlags(R.A);
      Charge(c, 20);
      break;
    }

    // Single block steps: 18.
    case 0xA0: case 0xA8:  // LDI, LDD: LDBLK (P/V = BC != 0)
      LoadStep(c, op == 0xA0 ? 1 : -1);
      R.F = u8((R.F & ~FlagP) | (R.BC != 0 ? FlagP : 0u));
      Charge(c, 18);
      break;
    case 0xA1: case 0xA9:  // CPI, CPD: CPBLK
      CompareFlags(CompareStep(c, op == 0xA1 ? 1 : -1));
      Charge(c, 18);
      break;
    case 0xA2: case 0xAA:  // INI, IND: IOBLK
      IoFlags(InputStep(c, op == 0xA2 ? 1 : -1));
      Charge(c, 18);
      break;
    case 0xA3: case 0xAB:  // OUTI, OUTD: IOBLK
      IoFlags(OutputStep(c, op == 0xA3 ? 1 : -1));
      Charge(c, 18);
      break;

    // Repeating forms: 23 per repeated step, 18 for the last.
    case 0xB0: LoadRepeat(c, 1); break;                 // LDIR
    case 0xB8: LoadRepeat(c, -1); break;                // LDDR
    case 0xB1: CompareRepeat(c, 1); break;              // CPIR
    case 0xB9: CompareRepeat(c, -1); break;             // CPDR
    case 0xB2: IoRepeat<InputStep>(c, 1); break;        // INIR
    case 0xBA: IoRepeat<InputStep>(c, -1); break;       // INDR
    case 0xB3: IoRepeat<OutputStep>(c, 1); break;       // OTIR
    case 0xBB: IoRepeat<OutputStep>(c, -1); break;      // OTDR

    default: return Invalid(c);
  }
  return false;
}

}  // namespace z80
