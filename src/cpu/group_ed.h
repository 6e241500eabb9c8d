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

// INP: SzpFlags of the byte read, C kept.
[[gnu::always_inline]] inline uint8_t InputFlags(const Core& c, uint8_t v) {
  return u8(SzpFlags[v] | (c.f & FlagC));
}

// LDAIR: S Z of the new A, P/V = IFF2, C kept, all else 0.
[[gnu::always_inline]] inline void LoadAFromSpecial(Core& c, uint8_t v) {
  c.a = v;
  c.f = u8(SignZero(v) | (R.IFF2 ? FlagP : 0u) | (c.f & FlagC));
}

// One step of each block kind; `step` is +1 or -1.
[[gnu::always_inline]] inline void LoadStep(Core& c, int step) {
  uint8_t v = Read(c, c.hl);
  Write(c, c.de, v);
  c.hl = u16(c.hl + step);
  c.de = u16(c.de + step);
  c.bc = u16(c.bc - 1);
}

// Returns the byte compared.
[[gnu::always_inline]] inline uint8_t CompareStep(Core& c, int step) {
  uint8_t v = Read(c, c.hl);
  c.hl = u16(c.hl + step);
  c.bc = u16(c.bc - 1);
  return v;
}

// CPBLK: the SUB8 rule for A - v (A unchanged), with P/V = BC != 0 in place
// of the overflow.
[[gnu::always_inline]] inline void CompareFlags(Core& c, uint8_t v) {
  Sub8Flags(c, c.a, v, 0);
  c.f = u8((c.f & ~FlagP) | (c.bc != 0 ? FlagP : 0u));
}

// The port is BC with B before its decrement. Returns the byte moved.
[[gnu::always_inline]] inline uint8_t InputStep(Core& c, int step) {
  uint8_t v = In(c, c.bc);
  Write(c, c.hl, v);
  c.hl = u16(c.hl + step);
  c.bc = u16(c.bc - 0x100);  // B less one, C kept
  return v;
}

[[gnu::always_inline]] inline uint8_t OutputStep(Core& c, int step) {
  uint8_t v = Read(c, c.hl);
  Out(c, c.bc, v);
  c.hl = u16(c.hl + step);
  c.bc = u16(c.bc - 0x100);  // B less one, C kept
  return v;
}

// IOBLK: Z = (B = 0), N = bit 7 of the byte moved; the rest kept.
[[gnu::always_inline]] inline void IoFlags(Core& c, uint8_t v) {
  c.f = u8((c.f & ~(FlagZ | FlagN)) | (Reg8<0>(c) == 0 ? FlagZ : 0u) | ((v & 0x80) ? FlagN : 0u));
}

[[gnu::always_inline]] inline void LoadRepeat(Core& c, int step) {
  for (;;) {
    LoadStep(c, step);
    if (c.bc == 0) break;
    Charge(c, 23);
  }
  c.f &= u8(~FlagP);  // LDREND
  Charge(c, 18);
}

[[gnu::always_inline]] inline void CompareRepeat(Core& c, int step) {
  uint8_t v;
  for (;;) {
    v = CompareStep(c, step);
    if (c.bc == 0 || c.a == v) break;
    Charge(c, 23);
  }
  CompareFlags(c, v);
  Charge(c, 18);
}

template <uint8_t (*Step)(Core&, int)>
[[gnu::always_inline]] inline void IoRepeat(Core& c, int step) {
  for (;;) {
    Step(c, step);
    if (Reg8<0>(c) == 0) break;
    Charge(c, 23);
  }
  c.f |= FlagZ;  // IOREND
  Charge(c, 18);
}

// One instantiation per opcode byte, entered with it read; the switch
// folds to the single case. Returns true for the free (invalid) bytes.
template <uint8_t op>
[[gnu::always_inline]] inline bool Extended(Core& c) {
  constexpr unsigned y = (op >> 3) & 7;  // a register
  constexpr unsigned p = (op >> 4) & 3;  // a pair
  if constexpr (op >= 0x40 && op < 0x80 && (op & 7) == 0) {
    // IN r,(C): 14, INP rule. ED 70 sets the flags only.
    const uint8_t v = In(c, c.bc);
    c.f = InputFlags(c, v);
    if constexpr (y != 6) SetReg8<y>(c, v);
    Charge(c, 14);
    return false;
  } else if constexpr (op >= 0x40 && op < 0x80 && (op & 7) == 1 && y != 6) {
    // OUT (C),r: 14.
    Out(c, c.bc, Reg8<y>(c));
    Charge(c, 14);
    return false;
  }
  switch (op) {
    // SBC HL,rr / ADC HL,rr: 17.
    case 0x42: case 0x52: case 0x62: case 0x72: Sbc16(c, Pair<p>(c)); Charge(c, 17); break;
    case 0x4A: case 0x5A: case 0x6A: case 0x7A: Adc16(c, Pair<p>(c)); Charge(c, 17); break;
    // LD (nn),rr / LD rr,(nn): 22.
    case 0x43: case 0x53: case 0x63: case 0x73: Write16(c, Fetch16(c), Pair<p>(c)); Charge(c, 22); break;
    case 0x4B: case 0x5B: case 0x6B: case 0x7B: Pair<p>(c) = Read16(c, Fetch16(c)); Charge(c, 22); break;

    case 0x44: c.a = Sub8Flags(c, 0, c.a, 0); Charge(c, 10); break;                  // NEG
    case 0x45: Jump(c, Pop(c)); R.IFF1 = R.IFF2; Charge(c, 16); break;               // RETN
    case 0x4D: Jump(c, Pop(c)); Charge(c, 16); break;                                // RETI
    case 0x46: R.IM = 0; Charge(c, 10); break;                                    // IM 0
    case 0x56: R.IM = 1; Charge(c, 10); break;                                    // IM 1
    case 0x5E: R.IM = 2; Charge(c, 10); break;                                    // IM 2
    case 0x47: R.I = c.a; Charge(c, 11); break;                                   // LD I,A
    case 0x4F: R.R = c.a; Charge(c, 11); break;                                   // LD R,A
    case 0x57: LoadAFromSpecial(c, R.I); Charge(c, 11); break;                       // LD A,I
    case 0x5F: R.R = RandomByte(); LoadAFromSpecial(c, R.R); Charge(c, 11); break;   // LD A,R

    case 0x67: {  // RRD: 20, RXD rule
      uint16_t a = c.hl;
      uint8_t v = Read(c, a);
      Write(c, a, u8(c.a << 4 | v >> 4));
      c.a = u8((c.a & 0xF0) | (v & 0x0F));
      c.f = InputFlags(c, c.a);
      Charge(c, 20);
      break;
    }
    case 0x6F: {  // RLD: 20, RXD rule
      uint16_t a = c.hl;
      uint8_t v = Read(c, a);
      Write(c, a, u8(v << 4 | (c.a & 0x0F)));
      c.a = u8((c.a & 0xF0) | (v >> 4));
      c.f = InputFlags(c, c.a);
      Charge(c, 20);
      break;
    }

    // Single block steps: 18.
    case 0xA0: case 0xA8:  // LDI, LDD: LDBLK (P/V = BC != 0)
      LoadStep(c, op == 0xA0 ? 1 : -1);
      c.f = u8((c.f & ~FlagP) | (c.bc != 0 ? FlagP : 0u));
      Charge(c, 18);
      break;
    case 0xA1: case 0xA9:  // CPI, CPD: CPBLK
      CompareFlags(c, CompareStep(c, op == 0xA1 ? 1 : -1));
      Charge(c, 18);
      break;
    case 0xA2: case 0xAA:  // INI, IND: IOBLK
      IoFlags(c, InputStep(c, op == 0xA2 ? 1 : -1));
      Charge(c, 18);
      break;
    case 0xA3: case 0xAB:  // OUTI, OUTD: IOBLK
      IoFlags(c, OutputStep(c, op == 0xA3 ? 1 : -1));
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
