#pragma once
// Internal to the core: the CB group. CB o with x = o >> 6, y = (o >> 3) & 7,
// r = o & 7 selecting B C D E H L (HL) A.
//
//   x = 0  rotates and shifts by y: RLC RRC RL RR SLA SRA (invalid) SRL
//          10 / 17 for (HL), ROT rule; CB 30-37 are invalid
//   x = 1  BIT y,r   10 / 14, BIT rule; (HL) is only read
//   x = 2  RES y,r   10 / 17, no flags
//   x = 3  SET y,r   10 / 17, no flags

#include "cpu/alu.h"

namespace z80 {

inline constexpr uint8_t* Operand[8] = {&Z80Regs.B, &Z80Regs.C, &Z80Regs.D, &Z80Regs.E,
                                        &Z80Regs.H, &Z80Regs.L, nullptr,    &Z80Regs.A};

// The value after operation o of groups 0, 2 and 3 (rotate, RES, SET).
inline uint8_t Modify(uint8_t op, uint8_t v) {
  const unsigned y = (op >> 3) & 7;
  switch (op >> 6) {
    case 0: return Rotate(y, v);
    case 2: return u8(v & ~(1u << y));
    default: return u8(v | (1u << y));
  }
}

// One instantiation per operation byte, entered with it read. Returns true
// for the free (invalid) bytes.
template <uint8_t op>
[[gnu::always_inline]] inline bool Bits(Core& c) {
  constexpr unsigned x = op >> 6;
  constexpr unsigned y = (op >> 3) & 7;
  if constexpr (op >= 0x30 && op <= 0x37) {
    return Invalid(c);
  } else if constexpr ((op & 7) != 6) {
    uint8_t& reg = *Operand[op & 7];
    if constexpr (x == 1) {
      Bit(y, reg);
    } else {
      reg = Modify(op, reg);
    }
    Charge(c, 10);
  } else {
    const uint16_t address = Z80Regs.HL;
    const uint8_t v = Read(c, address);
    if constexpr (x == 1) {
      Bit(y, v);
      Charge(c, 14);
    } else {
      Write(c, address, Modify(op, v));
      Charge(c, 17);
    }
  }
  return false;
}

// DD CB d o / FD CB d o: the operand is always the byte at index + d; only
// o & 7 = 6 is valid, and o = 0x36 is not; an invalid o has read all four
// bytes and touches no operand. Rotates, RES and SET 25, BIT 22. Entered
// with o read and the operand address; returns true when invalid.
template <uint8_t op>
[[gnu::always_inline]] inline bool IndexedBits(Core& c, uint16_t address) {
  if constexpr ((op & 7) != 6 || op == 0x36) {
    return Invalid(c);
  } else {
    const uint8_t v = Read(c, address);
    if constexpr ((op >> 6) == 1) {
      Bit((op >> 3) & 7, v);
      Charge(c, 22);
    } else {
      Write(c, address, Modify(op, v));
      Charge(c, 25);
    }
    return false;
  }
}

}  // namespace z80
