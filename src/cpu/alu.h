#pragma once
// Internal to the core: the arithmetic with its flag rules. Each rule builds
// F in the board's layout; "kept" bits are carried over from the old F
// through a mask.

#include "cpu/core.h"

namespace z80 {

// S, Z, P/V, bit 3 and bit 1: what ROTA, ADD16, SCF and CCF leave alone.
inline constexpr uint8_t KeepSzp31 = FlagS | FlagZ | Flag3 | FlagP | Flag1;

// Condition field of JP/JR/CALL/RET cc: NZ, Z, NC, C, PO, PE, P, M.
[[gnu::always_inline]] inline bool Condition(const Core& c, unsigned cc) {
  static constexpr uint8_t Mask[4] = {FlagZ, FlagC, FlagP, FlagS};
  bool set = (c.f & Mask[cc >> 1]) != 0;
  return (cc & 1) ? set : !set;
}

constexpr unsigned SignZero(unsigned v) { return (v & FlagS) | (v == 0 ? FlagZ : 0u); }

// ADD8: S Z from the result, N 0, H carry into bit 4, bit 3 0, P/V overflow, bit 1 set, C.
[[gnu::always_inline]] inline void Add8(Core& c, uint8_t operand, unsigned carry) {
  unsigned a = c.a;
  unsigned r = a + operand + carry;
  c.f = u8(SzFlags[r & 0xFF] | CarryFlags[((a ^ operand ^ r) >> 4) & 0x1F]);
  c.a = u8(r);
}

// SUB8: as ADD8 with N set and borrows in place of carries. Returns the result.
[[gnu::always_inline]] inline uint8_t Sub8Flags(Core& c, unsigned a, uint8_t operand,
                                                unsigned carry) {
  unsigned r = a - operand - carry;
  c.f = u8(SzFlags[r & 0xFF] | FlagN | CarryFlags[((a ^ operand ^ r) >> 4) & 0x1F]);
  return u8(r);
}

[[gnu::always_inline]] inline void Sub8(Core& c, uint8_t operand, unsigned carry) {
  c.a = Sub8Flags(c, c.a, operand, carry);
}
[[gnu::always_inline]] inline void Cp8(Core& c, uint8_t operand) { Sub8Flags(c, c.a, operand, 0); }

// AND: H set, bit 1 set, C 0. OR and XOR: H 0, bit 1 set, C 0.
[[gnu::always_inline]] inline void And8(Core& c, uint8_t operand) {
  c.a &= operand;
  c.f = u8(SzpFlags[c.a] | FlagH | Flag1);
}
[[gnu::always_inline]] inline void Xor8(Core& c, uint8_t operand) {
  c.a ^= operand;
  c.f = u8(SzpFlags[c.a] | Flag1);
}
[[gnu::always_inline]] inline void Or8(Core& c, uint8_t operand) {
  c.a |= operand;
  c.f = u8(SzpFlags[c.a] | Flag1);
}

// The eight accumulator operations in opcode order (bits 3..5 of the opcode).
[[gnu::always_inline]] inline void Alu(Core& c, unsigned op, uint8_t operand) {
  switch (op) {
    case 0: Add8(c, operand, 0); break;
    case 1: Add8(c, operand, c.f & FlagC); break;
    case 2: Sub8(c, operand, 0); break;
    case 3: Sub8(c, operand, c.f & FlagC); break;
    case 4: And8(c, operand); break;
    case 5: Xor8(c, operand); break;
    case 6: Or8(c, operand); break;
    default: Cp8(c, operand); break;
  }
}

[[gnu::always_inline]] inline uint8_t Inc8(Core& c, uint8_t v) {
  v = u8(v + 1);
  c.f = u8(IncFlags[v] | (c.f & FlagC));
  return v;
}

[[gnu::always_inline]] inline uint8_t Dec8(Core& c, uint8_t v) {
  v = u8(v - 1);
  c.f = u8(DecFlags[v] | (c.f & FlagC));
  return v;
}

// ADD16: S Z P/V, bits 3 and 1 kept; N 0; H from bit 12; C out of bit 15.
[[gnu::always_inline]] inline uint16_t Add16(Core& c, uint16_t a, uint16_t b) {
  unsigned r = unsigned{a} + b;
  c.f = u8((c.f & KeepSzp31) | (((a ^ b ^ r) >> 8) & FlagH) | (r >> 16));
  return u16(r);
}

// ADC16 and SBC16 on HL: F built anew, bit 3 0, bit 1 set.
[[gnu::always_inline]] inline void Adc16(Core& c, uint16_t operand) {
  unsigned a = c.hl;
  unsigned r = a + operand + (c.f & FlagC);
  c.f = u8(((r >> 8) & FlagS) | ((r & 0xFFFF) == 0 ? FlagZ : 0u) |
           (((a ^ operand ^ r) >> 8) & FlagH) | (((a ^ r) & (operand ^ r) & 0x8000) >> 13) |
           Flag1 | ((r >> 16) & FlagC));
  c.hl = u16(r);
}

[[gnu::always_inline]] inline void Sbc16(Core& c, uint16_t operand) {
  unsigned a = c.hl;
  unsigned r = a - operand - (c.f & FlagC);
  c.f = u8(((r >> 8) & FlagS) | ((r & 0xFFFF) == 0 ? FlagZ : 0u) | FlagN |
           (((a ^ operand ^ r) >> 8) & FlagH) | (((a ^ operand) & (a ^ r) & 0x8000) >> 13) |
           Flag1 | ((r >> 16) & FlagC));
  c.hl = u16(r);
}

// ROT (CB group): F = SzpFlags of the result, C the bit shifted out.
[[gnu::always_inline]] inline uint8_t Rotate(Core& c, unsigned op, uint8_t v) {
  unsigned r;
  unsigned out;
  switch (op) {
    case 0: out = v >> 7; r = (v << 1) | out; break;                 // RLC
    case 1: out = v & 1; r = (v >> 1) | (out << 7); break;           // RRC
    case 2: out = v >> 7; r = (v << 1) | (c.f & FlagC); break;       // RL
    case 3: out = v & 1; r = (v >> 1) | ((c.f & FlagC) << 7); break; // RR
    case 4: out = v >> 7; r = v << 1; break;                         // SLA
    case 5: out = v & 1; r = (v >> 1) | (v & 0x80); break;           // SRA
    default: out = v & 1; r = v >> 1; break;                         // SRL (6 is invalid)
  }
  uint8_t result = u8(r);
  c.f = u8(SzpFlags[result] | out);
  return result;
}

// BIT: Z when the bit is 0, H set, N 0; S, bit 3, P/V, bit 1 and C kept.
[[gnu::always_inline]] inline void Bit(Core& c, unsigned bit, uint8_t v) {
  c.f = u8((c.f & (FlagS | Flag3 | FlagP | Flag1 | FlagC)) | FlagH |
           ((v >> bit) & 1 ? 0u : FlagZ));
}

[[gnu::always_inline]] inline void Daa(Core& c) {
  const unsigned a = c.a;
  const bool subtract = c.f & FlagN;
  unsigned result = a;
  unsigned half = 0;
  unsigned carry = 0;
  if (!subtract) {
    if ((a & 0x0F) > 9 || (c.f & FlagH)) {
      result = a + 6;
      half = FlagH;
    }
    if (a > 0x99 || (c.f & FlagC)) {
      result += 0x60;
      carry = FlagC;
    }
  } else {
    if ((a & 0x0F) > 9 || (c.f & FlagH)) {
      result = a - 6;
      half = FlagH;
      carry = (a < 6 || (c.f & FlagC)) ? FlagC : 0;
    }
    if (a > 0x99 || (c.f & FlagC)) {
      result -= 0x60;
      carry = FlagC;
    }
  }
  c.a = u8(result);
  c.f = u8(SzpFlags[c.a] | (c.f & FlagN) | half | Flag1 | carry);
}

}  // namespace z80
