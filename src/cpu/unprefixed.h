#pragma once
// Internal to the core: the unprefixed instructions, one handler per opcode.
//
// Opcode layout of the regular blocks: 0x40-0x7F LD r,r' with r = bits 3..5
// and r' = bits 0..2 in the order B C D E H L (HL) A; 0x80-0xBF the eight
// accumulator operations ADD ADC SUB SBC AND XOR OR CP by bits 3..5; below
// 0x40, INC r, DEC r and LD r,n with r = bits 3..5 at bits 0..2 = 4, 5, 6.
// Each case charges its own cost (documented T-states + 2) beside its body.

#include <bit>

#include "cpu/alu.h"

namespace z80 {

// JR and DJNZ: relative to the address after the displacement byte.
[[gnu::always_inline]] inline void JumpRelative(Core& c, uint8_t displacement) {
  Jump(c, u16(After(c) + static_cast<int8_t>(displacement)));
}

// The operand r of the regular blocks: a register, or 6 for the byte at HL.
template <unsigned r>
[[gnu::always_inline]] inline uint8_t Operand8(Core& c) {
  if constexpr (r == 6) return Read(c, c.hl);
  else return Reg8<r>(c);
}

// The instructions that jump on a condition: DJNZ, JR cc, JP cc, CALL cc
// and RET cc. A slice dispatches after each outcome with a jump of its own,
// so that the host predicts the two next instructions apart.
constexpr bool IsConditionalJump(uint8_t op) {
  return op == 0x10 || (op & 0xE7) == 0x20 || (op & 0xC7) == 0xC0 || (op & 0xC7) == 0xC2 ||
         (op & 0xC7) == 0xC4;
}

// Entered with the opcode read; returns whether the jump was taken.
template <uint8_t op>
[[gnu::always_inline]] inline bool ConditionalJump(Core& c) {
  static_assert(IsConditionalJump(op));
  constexpr unsigned y = (op >> 3) & 7;
  if constexpr (op == 0x10) {
    // DJNZ e: 15 taken, 10 not.
    uint8_t e = Fetch8(c);
    c.bc = u16(c.bc - 0x100);  // B less one, C kept
    if (c.bc >= 0x100) {  // B not 0
      JumpRelative(c, e);
      Charge(c, 15);
      return true;
    }
    Charge(c, 10);
    return false;
  } else if constexpr ((op & 0xE7) == 0x20) {
    // JR cc,e: 14 taken, 9 not; the displacement is always read.
    uint8_t e = Fetch8(c);
    if (Condition(c, y & 3)) {
      JumpRelative(c, e);
      Charge(c, 14);
      return true;
    }
    Charge(c, 9);
    return false;
  } else if constexpr ((op & 0xC7) == 0xC0) {
    // RET cc: 13 taken, 7 not (reads nothing then).
    if (Condition(c, y)) {
      Jump(c, Pop(c));
      Charge(c, 13);
      return true;
    }
    Charge(c, 7);
    return false;
  } else if constexpr ((op & 0xC7) == 0xC2) {
    // JP cc,nn: 12 either way; not taken reads no operand.
    if (Condition(c, y)) {
      Jump(c, Fetch16(c));
      Charge(c, 12);
      return true;
    }
    Skip(c, 2);
    Charge(c, 12);
    return false;
  } else {
    // CALL cc,nn: 19 taken, 12 not (reads no operand then).
    if (Condition(c, y)) {
      uint16_t target = Fetch16(c);
      Push(c, After(c));
      Jump(c, target);
      Charge(c, 19);
      return true;
    }
    Skip(c, 2);
    Charge(c, 12);
    return false;
  }
}

// Each opcode gets its own instantiation, in which everything folds down to
// that opcode's case; the run places it at the opcode's entry of its
// dispatch. Entered with the opcode read; returns true for the one free
// instruction, HALT.
template <uint8_t op>
[[gnu::always_inline]] inline bool Unprefixed(Core& c) {
  constexpr unsigned y = (op >> 3) & 7;
  constexpr unsigned z = op & 7;
  if constexpr (op >= 0x40 && op < 0x80 && op != 0x76) {
    // LD r,r': 6; with (HL) 9.
    if constexpr (y == 6) {
      Write(c, c.hl, Reg8<z>(c));
      Charge(c, 9);
    } else {
      SetReg8<y>(c, Operand8<z>(c));
      Charge(c, z == 6 ? 9 : 6);
    }
    return false;
  } else if constexpr (op >= 0x80 && op < 0xC0) {
    // Accumulator operations with r: 6; with (HL): 9.
    Alu(c, y, Operand8<z>(c));
    Charge(c, z == 6 ? 9 : 6);
    return false;
  } else if constexpr (op < 0x40 && (z == 4 || z == 5)) {
    // INC r / DEC r: 6, INC/DEC rule (C kept). (HL): 13.
    if constexpr (y == 6) {
      const uint16_t a = c.hl;
      const uint8_t v = Read(c, a);
      Write(c, a, z == 4 ? Inc8(c, v) : Dec8(c, v));
      Charge(c, 13);
    } else {
      SetReg8<y>(c, z == 4 ? Inc8(c, Reg8<y>(c)) : Dec8(c, Reg8<y>(c)));
      Charge(c, 6);
    }
    return false;
  } else if constexpr (IsConditionalJump(op)) {
    ConditionalJump<op>(c);
    return false;
  } else if constexpr (op < 0x40 && z == 6) {
    // LD r,n: 9. LD (HL),n: 12.
    const uint8_t n = Fetch8(c);
    if constexpr (y == 6) {
      Write(c, c.hl, n);
      Charge(c, 12);
    } else {
      SetReg8<y>(c, n);
      Charge(c, 9);
    }
    return false;
  } else {
    switch (op) {
      case 0x00: Charge(c, 6); break;  // NOP
      case 0x01: c.bc = Fetch16(c); Charge(c, 12); break;  // LD BC,nn
      case 0x11: c.de = Fetch16(c); Charge(c, 12); break;  // LD DE,nn
      case 0x21: c.hl = Fetch16(c); Charge(c, 12); break;  // LD HL,nn
      case 0x31: c.sp = Fetch16(c); Charge(c, 12); break;  // LD SP,nn
      case 0x02: Write(c, c.bc, c.a); Charge(c, 9); break;  // LD (BC),A
      case 0x12: Write(c, c.de, c.a); Charge(c, 9); break;  // LD (DE),A
      case 0x0A: c.a = Read(c, c.bc); Charge(c, 9); break;  // LD A,(BC)
      case 0x1A: c.a = Read(c, c.de); Charge(c, 9); break;  // LD A,(DE)
      case 0x03: c.bc = u16(c.bc + 1); Charge(c, 8); break;  // INC BC
      case 0x13: c.de = u16(c.de + 1); Charge(c, 8); break;  // INC DE
      case 0x23: c.hl = u16(c.hl + 1); Charge(c, 8); break;  // INC HL
      case 0x33: c.sp = u16(c.sp + 1); Charge(c, 8); break;  // INC SP
      case 0x0B: c.bc = u16(c.bc - 1); Charge(c, 8); break;  // DEC BC
      case 0x1B: c.de = u16(c.de - 1); Charge(c, 8); break;  // DEC DE
      case 0x2B: c.hl = u16(c.hl - 1); Charge(c, 8); break;  // DEC HL
      case 0x3B: c.sp = u16(c.sp - 1); Charge(c, 8); break;  // DEC SP

      // RLCA RRCA RLA RRA: 6, ROTA rule (S Z bit 3 P/V bit 1 kept, N H 0, C out).
      case 0x07:
        c.a = std::rotl(c.a, 1);
        c.f = u8((c.f & KeepSzp31) | (c.a & FlagC));
        Charge(c, 6);
        break;
      case 0x0F:
        c.a = std::rotr(c.a, 1);
        c.f = u8((c.f & KeepSzp31) | c.a >> 7);
        Charge(c, 6);
        break;
      case 0x17: {
        unsigned out = c.a >> 7;
        c.a = u8(c.a << 1 | (c.f & FlagC));
        c.f = u8((c.f & KeepSzp31) | out);
        Charge(c, 6);
        break;
      }
      case 0x1F: {
        unsigned out = c.a & 1u;
        c.a = u8(c.a >> 1 | (c.f & FlagC) << 7);
        c.f = u8((c.f & KeepSzp31) | out);
        Charge(c, 6);
        break;
      }

      case 0x08: {  // EX AF,AF'
        const uint16_t t = AF(c);
        SetAF(c, R.AF_);
        R.AF_ = t;
        Charge(c, 6);
        break;
      }

      // ADD HL,rr: 13, ADD16 rule.
      case 0x09: case 0x19: case 0x29: case 0x39:
        c.hl = Add16(c, c.hl, Pair<(op >> 4) & 3>(c));
        Charge(c, 13);
        break;

      case 0x18: { uint8_t e = Fetch8(c); JumpRelative(c, e); }; Charge(c, 14); break;  // JR e
      case 0x22: Write16(c, Fetch16(c), c.hl); Charge(c, 18); break;  // LD (nn),HL
      case 0x2A: c.hl = Read16(c, Fetch16(c)); Charge(c, 18); break;  // LD HL,(nn)
      case 0x32: Write(c, Fetch16(c), c.a); Charge(c, 15); break;  // LD (nn),A
      case 0x3A: c.a = Read(c, Fetch16(c)); Charge(c, 15); break;  // LD A,(nn)

      case 0x27: Daa(c); Charge(c, 6); break;  // DAA
      case 0x2F: c.a = u8(~c.a); c.f |= FlagN | FlagH; Charge(c, 6); break;  // CPL
      case 0x37: c.f = u8((c.f & KeepSzp31) | FlagC); Charge(c, 6); break;  // SCF
      case 0x3F:                                                                // CCF
        c.f = u8((c.f & KeepSzp31) | ((c.f & FlagC) << 4) | ((c.f & FlagC) ^ FlagC));
        Charge(c, 6);
        break;

      case 0x76: return true;  // HALT: does nothing, costs nothing

      // Accumulator operations with n: 9.
      case 0xC6: case 0xCE: case 0xD6: case 0xDE:
      case 0xE6: case 0xEE: case 0xF6: case 0xFE:
        Alu(c, y, Fetch8(c));
        Charge(c, 9);
        break;

      case 0xC9: Jump(c, Pop(c)); Charge(c, 12); break;  // RET

      case 0xC1: c.bc = Pop(c); Charge(c, 12); break;  // POP rr: 12
      case 0xD1: c.de = Pop(c); Charge(c, 12); break;
      case 0xE1: c.hl = Pop(c); Charge(c, 12); break;
      case 0xF1: SetAF(c, Pop(c)); Charge(c, 12); break;
      case 0xC5: Push(c, c.bc); Charge(c, 13); break;  // PUSH rr: 13
      case 0xD5: Push(c, c.de); Charge(c, 13); break;
      case 0xE5: Push(c, c.hl); Charge(c, 13); break;
      case 0xF5: Push(c, AF(c)); Charge(c, 13); break;

      case 0xC3: Jump(c, Fetch16(c)); Charge(c, 12); break;  // JP nn

      case 0xCD: {  // CALL nn
        uint16_t target = Fetch16(c);
        Push(c, After(c));
        Jump(c, target);
        Charge(c, 19);
        break;
      }

      // RST p: 13.
      case 0xC7: case 0xCF: case 0xD7: case 0xDF:
      case 0xE7: case 0xEF: case 0xF7: case 0xFF:
        Push(c, After(c));
        Jump(c, op & 0x38);
        Charge(c, 13);
        break;

      case 0xD3: { uint8_t n = Fetch8(c); Out(c, n, c.a); Charge(c, 13); break; }  // OUT (n),A
      case 0xDB: { uint8_t n = Fetch8(c); c.a = In(c, n); Charge(c, 13); break; }  // IN A,(n)

      case 0xD9: {  // EXX
        uint16_t t = c.bc; c.bc = R.BC_; R.BC_ = t;
        t = c.de; c.de = R.DE_; R.DE_ = t;
        t = c.hl; c.hl = R.HL_; R.HL_ = t;
        Charge(c, 6);
        break;
      }
      case 0xE3: {  // EX (SP),HL: 21
        uint16_t top = Read16(c, c.sp);
        Write16(c, c.sp, c.hl);
        c.hl = top;
        Charge(c, 21);
        break;
      }
      case 0xE9: Jump(c, c.hl); Charge(c, 6); break;  // JP (HL)
      case 0xEB: { uint16_t t = c.de; c.de = c.hl; c.hl = t; Charge(c, 6); break; }  // EX DE,HL
      case 0xF3: R.IFF1 = R.IFF2 = false; Charge(c, 6); break;  // DI
      case 0xFB: R.IFF1 = R.IFF2 = true; Charge(c, 6); break;  // EI
      case 0xF9: c.sp = c.hl; Charge(c, 8); break;  // LD SP,HL

      // 0xCB, 0xED, 0xDD, 0xFD: the prefixes, dispatched by the run itself.
    }
    return false;
  }
}

}  // namespace z80
