#pragma once
// Internal to the core: the arithmetic with its flag rules. Each rule builds
// F in the board's layout; "kept" bits are carried over from the old F
// through a mask.

#include "cpu/core.h"

namespace z80 {

// S, Z, P/V, bit 3 and bit 1: what ROTA, ADD16, SCF and CCF leave alone.
inline constexpr uint8_t KeepSzp31 = FlagS | FlagZ | Flag3 | FlagP | Flag1;

// Condition field of JP/JR/CALL/RET cc: NZ, Z, NC, C, PO, PE, P, M.
inline bool Condition(unsigned cc) {
  static constexpr uint8_t Mask[4] = {FlagZ, FlagC, FlagP, FlagS};
  bool set = (R.F & Mask[cc >> 1]) != 0;
  return (cc & 1) ? set : !set;
}

constexpr unsigned SignZero(unsigned v) { return (v & FlagS) | (v == 0 ? FlagZ : 0u); }

// ADD8: S Z from the result, N 0, H carry into bit 4, bit 3 0, P/V overflow, bit 1 set, C.
inline void Add8(uint8_t operand, unsigned carry) {
  unsigned a = R.A;
  unsigned r = a + operand + carry;
  R.F = u8(SzFlags[r & 0xFF] | CarryFlags[((a ^ operand ^ r) >> 4) & 0x1F]);
  R.A = u8(r);
}

// SUB8: as ADD8 with N set and borrows in place of carries. Returns the result.
inline uint8_t Sub8Flags(unsigned a, uint8_t operand, unsigned carry) {
  unsigned r = a - operand - carry;
  R.F = u8(SzFlags[r & 0xFF] | FlagN | CarryFlags[((a ^ operand ^ r) >> 4) & 0x1F]);
  return u8(r);
}

inline void Sub8(uint8_t operand, unsigned carry) { R.A = Sub8Flags(R.A, operand, carry); }
inline void Cp8(uint8_t operand) { Sub8Flags(R.A, operand, 0); }

// AND: H set, bit 1 set, C 0. OR and XOR: H 0, bit 1 set, C 0.
inline void And8(uint8_t operand) {
  R.A &= operand;
  R.F = u8(SzpFlags[R.A] | FlagH | Flag1);
}
inline void Xor8(uint8_t operand) {
  R.A ^= operand;
  R.F = u8(SzpFlags[R.A] | Flag1);
}
inline void Or8(uint8_t operand) {
  R.A |= operand;
  R.F = u8(SzpFlags[R.A] | Flag1);
}

// The eight accumulator operations in opcode order (bits 3..5 of the opcode).
inline void Alu(unsigned op, uint8_t operand) {
  switch (op) {
    case 0: Add8(operand, 0); break;
    case 1: Add8(operand, R.F & FlagC); break;
    case 2: Sub8(operand, 0); break;
    case 3: Sub8(operand, R.F & FlagC); break;
    case 4: And8(operand); break;
    case 5: Xor8(operand); break;
    case 6: Or8(operand); break;
    default: Cp8(operand); break;
  }
}

inline uint8_t Inc8(uint8_t v) {
  v = u8(v + 1);
  R.F = u8(IncFlags[v] | (R.F & FlagC));
  return v;
}

inline uint8_t Dec8(uint8_t v) {
  v = u8(v - 1);
  R.F = u8(DecFlags[v] | (R.F & FlagC));
  return v;
}

// ADD16: S Z P/V, bits 3 and 1 kept; N 0; H from bit 12; C out of bit 15.
inline uint16_t Add16(uint16_t a, uint16_t b) {
  unsigned r = unsigned{a} + b;
  R.F = u8((R.F & KeepSzp31) | (((a ^ b ^ r) >> 8) & FlagH) | (r >> 16));
  return u16(r);
}

// ADC16 and SBC16 on HL: F built anew, bit 3 0, bit 1 set.
inline void Adc16(uint16_t operand) {
  unsigned a = R.HL;
  unsigned r = a + operand + (R.F & FlagC);
  R.F = u8(((r >> 8) & FlagS) | ((r & 0xFFFF) == 0 ? FlagZ : 0u) |
           (((a ^ operand ^ r) >> 8) & FlagH) | (((a ^ r) & (operand ^ r) & 0x8000) >> 13) |
           Flag1 | ((r >> 16) & FlagC));
  R.HL = u16(r);
}

inline void Sbc16(uint16_t operand) {
  unsigned a = R.HL;
  unsigned r = a - operand - (R.F & FlagC);
  R.F = u8(((r >> 8) & FlagS) | ((r & 0xFFFF) == 0 ? FlagZ : 0u) | FlagN |
           (((a ^ operand ^ r) >> 8) & FlagH) | (((a ^ operand) & (a ^ r) & 0x8000) >> 13) |
           Flag1 | ((r >> 16) & FlagC));
  R.HL = u16(r);
}

// ROT (CB group): F = SzpFlags of the result, C the bit shifted out.
inline uint8_t Rotate(unsigned op, uint8_t v) {
  unsigned r;
  unsigned out;
  switch (op) {
    case 0: out = v >> 7; r = (v << 1) | out; break;                 // RLC
    case 1: out = v & 1; r = (v >> 1) | (out << 7); break;           // RRC
    case 2: out = v >> 7; r = (v << 1) | (R.F & FlagC); break;       // RL
    case 3: out = v & 1; r = (v >> 1) | ((R.F & FlagC) << 7); break; // RR
    case 4: out = v >> 7; r = v << 1; break;                         // SLA
    case 5: out = v & 1; r = (v >> 1) | (v & 0x80); break;           // SRA
    default: out = v & 1; r = v >> 1; break;                         // SRL (6 is invalid)
  }
  uint8_t result = u8(r);
  R.F = u8(SzpFlags[result] | out);
  return result;
}

// BIT: Z when the bit is 0, H set, N 0; S, bit 3, P/V, bit 1 and C kept.
inline void Bit(unsigned bit, uint8_t v) {
  R.F = u8((R.F & (FlagS | Flag3 | FlagP | Flag1 | FlagC)) | FlagH |
           ((v >> bit) & 1 ? 0u : FlagZ));
}

inline void Daa() {
  const unsigned a = R.A;
  const bool subtract = R.F & FlagN;
  unsigned result = a;
  unsigned half = 0;
  unsigned carry = 0;
  if (!subtract) {
    if ((a & 0x0F) > 9 || (R.F & FlagH)) {
      result = a + 6;
      half = FlagH;
    }
    if (a > 0x99 || (R.F & FlagC)) {
      result += 0x60;
      carry = FlagC;
    }
  } else {
    if ((a & 0x0F) > 9 || (R.F & FlagH)) {
      result = a - 6;
      half = FlagH;
      carry = (a < 6 || (R.F & FlagC)) ? FlagC : 0;
    }
    if (a > 0x99 || (R.F & FlagC)) {
      result -= 0x60;
      carry = FlagC;
    }
  }
  R.A = u8(result);
  R.F = u8(SzpFlags[R.A] | (R.F & FlagN) | half | Flag1 | carry);
}

}  // namespace z80
