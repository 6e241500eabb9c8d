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

// The value after operation o of groups 0, 2 and 3 (rotate, RES, SET).
template <uint8_t op>
[[gnu::always_inline]] inline uint8_t Modify(Core& c, uint8_t v) {
  constexpr unsigned y = (op >> 3) & 7;
  if constexpr ((op >> 6) == 0) return Rotate(c, y, v);
  else if constexpr ((op >> 6) == 2) return u8(v & ~(1u << y));
  else return u8(v | (1u << y));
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
    if constexpr (x == 1) {
      Bit(c, y, Reg8<op & 7>(c));
    } else {
      SetReg8<op & 7>(c, Modify<op>(c, Reg8<op & 7>(c)));
    }
    Charge(c, 10);
  } else {
    const uint16_t address = c.hl;
    const uint8_t v = Read(c, address);
    if constexpr (x == 1) {
      Bit(c, y, v);
      Charge(c, 14);
    } else {
      Write(c, address, Modify<op>(c, v));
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
      Bit(c, (op >> 3) & 7, v);
      Charge(c, 22);
    } else {
      Write(c, address, Modify<op>(c, v));
      Charge(c, 25);
    }
    return false;
  }
}

}  // namespace z80
