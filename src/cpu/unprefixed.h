#pragma once
// Internal to the core: the unprefixed instructions, one handler per opcode.
//
// Opcode layout of the regular blocks: 0x40-0x7F LD r,r' with r = bits 3..5
// and r' = bits 0..2 in the order B C D E H L (HL) A; 0x80-0xBF the eight
// accumulator operations ADD ADC SUB SBC AND XOR OR CP by bits 3..5.
// Each case charges its own cost (documented T-states + 2) beside its body.

#include <bit>

#include "cpu/alu.h"

namespace z80 {

// JR and DJNZ: relative to the address after the displacement byte.
[[gnu::always_inline]] inline void JumpRelative(Core& c, uint8_t displacement) {
  Jump(c, u16(After(c) + static_cast<int8_t>(displacement)));
}

// Register operand cases of the regular blocks.
#define LD_R_R(op, dst, src) \
  case op: R.dst = R.src; Charge(c, 6); break;
#define LD_R_HL(op, dst) \
  case op: R.dst = Read(c, R.HL); Charge(c, 9); break;
#define LD_HL_R(op, src) \
  case op: Write(c, R.HL, R.src); Charge(c, 9); break;
#define ALU_ROW(base, fn)                              \
  case base + 0: fn(R.B); Charge(c, 6); break;            \
  case base + 1: fn(R.C); Charge(c, 6); break;            \
  case base + 2: fn(R.D); Charge(c, 6); break;            \
  case base + 3: fn(R.E); Charge(c, 6); break;            \
  case base + 4: fn(R.H); Charge(c, 6); break;            \
  case base + 5: fn(R.L); Charge(c, 6); break;            \
  case base + 6: fn(Read(c, R.HL)); Charge(c, 9); break;  \
  case base + 7: fn(R.A); Charge(c, 6); break;
#define LD_ROW(base, dst)                                   \
  LD_R_R(base + 0, dst, B) LD_R_R(base + 1, dst, C)         \
  LD_R_R(base + 2, dst, D) LD_R_R(base + 3, dst, E)         \
  LD_R_R(base + 4, dst, H) LD_R_R(base + 5, dst, L)         \
  LD_R_HL(base + 6, dst) LD_R_R(base + 7, dst, A)

inline void AddA(uint8_t v) { Add8(v, 0); }
inline void AdcA(uint8_t v) { Add8(v, R.F & FlagC); }
inline void SubA(uint8_t v) { Sub8(v, 0); }
inline void SbcA(uint8_t v) { Sub8(v, R.F & FlagC); }

// Each opcode gets its own instantiation, in which the switch folds down to
// that opcode's case; the run places it at the opcode's entry of its
// dispatch. Entered with the opcode read; returns true for the one free
// instruction, HALT.
template <uint8_t op>
[[gnu::always_inline]] inline bool Unprefixed(Core& c) {
  switch (op) {
    case 0x00: Charge(c, 6); break;  // NOP
    case 0x01: R.BC = Fetch16(c); Charge(c, 12); break;  // LD BC,nn
    case 0x11: R.DE = Fetch16(c); Charge(c, 12); break;  // LD DE,nn
    case 0x21: R.HL = Fetch16(c); Charge(c, 12); break;  // LD HL,nn
    case 0x31: R.SP = Fetch16(c); Charge(c, 12); break;  // LD SP,nn
    case 0x02: Write(c, R.BC, R.A); Charge(c, 9); break;  // LD (BC),A
    case 0x12: Write(c, R.DE, R.A); Charge(c, 9); break;  // LD (DE),A
    case 0x0A: R.A = Read(c, R.BC); Charge(c, 9); break;  // LD A,(BC)
    case 0x1A: R.A = Read(c, R.DE); Charge(c, 9); break;  // LD A,(DE)
    case 0x03: R.BC = u16(R.BC + 1); Charge(c, 8); break;  // INC BC
    case 0x13: R.DE = u16(R.DE + 1); Charge(c, 8); break;  // INC DE
    case 0x23: R.HL = u16(R.HL + 1); Charge(c, 8); break;  // INC HL
    case 0x33: R.SP = u16(R.SP + 1); Charge(c, 8); break;  // INC SP
    case 0x0B: R.BC = u16(R.BC - 1); Charge(c, 8); break;  // DEC BC
    case 0x1B: R.DE = u16(R.DE - 1); Charge(c, 8); break;  // DEC DE
    case 0x2B: R.HL = u16(R.HL - 1); Charge(c, 8); break;  // DEC HL
    case 0x3B: R.SP = u16(R.SP - 1); Charge(c, 8); break;  // DEC SP

    // INC r / DEC r: 6, INC/DEC rule (C kept). (HL): 13.
    case 0x04: R.B = Inc8(R.B); Charge(c, 6); break;
    case 0x0C: R.C = Inc8(R.C); Charge(c, 6); break;
    case 0x14: R.D = Inc8(R.D); Charge(c, 6); break;
    case 0x1C: R.E = Inc8(R.E); Charge(c, 6); break;
    case 0x24: R.H = Inc8(R.H); Charge(c, 6); break;
    case 0x2C: R.L = Inc8(R.L); Charge(c, 6); break;
    case 0x3C: R.A = Inc8(R.A); Charge(c, 6); break;
    case 0x34: { uint16_t a = R.HL; Write(c, a, Inc8(Read(c, a))); Charge(c, 13); break; }
    case 0x05: R.B = Dec8(R.B); Charge(c, 6); break;
    case 0x0D: R.C = Dec8(R.C); Charge(c, 6); break;
    case 0x15: R.D = Dec8(R.D); Charge(c, 6); break;
    case 0x1D: R.E = Dec8(R.E); Charge(c, 6); break;
    case 0x25: R.H = Dec8(R.H); Charge(c, 6); break;
    case 0x2D: R.L = Dec8(R.L); Charge(c, 6); break;
    case 0x3D: R.A = Dec8(R.A); Charge(c, 6); break;
    case 0x35: { uint16_t a = R.HL; Write(c, a, Dec8(Read(c, a))); Charge(c, 13); break; }

    // LD r,n: 9. LD (HL),n: 12.
    case 0x06: R.B = Fetch8(c); Charge(c, 9); break;
    case 0x0E: R.C = Fetch8(c); Charge(c, 9); break;
    case 0x16: R.D = Fetch8(c); Charge(c, 9); break;
    case 0x1E: R.E = Fetch8(c); Charge(c, 9); break;
    case 0x26: R.H = Fetch8(c); Charge(c, 9); break;
    case 0x2E: R.L = Fetch8(c); Charge(c, 9); break;
    case 0x3E: R.A = Fetch8(c); Charge(c, 9); break;
    case 0x36: { uint8_t n = Fetch8(c); Write(c, R.HL, n); Charge(c, 12); break; }

    // RLCA RRCA RLA RRA: 6, ROTA rule (S Z bit 3 P/V bit 1 kept, N H 0, C out).
    case 0x07:
      R.A = std::rotl(R.A, 1);
      R.F = u8((R.F & KeepSzp31) | (R.A & FlagC));
      Charge(c, 6);
      break;
    case 0x0F:
      R.A = std::rotr(R.A, 1);
      R.F = u8((R.F & KeepSzp31) | R.A >> 7);
      Charge(c, 6);
      break;
    case 0x17: {
      unsigned out = R.A >> 7;
      R.A = u8(R.A << 1 | (R.F & FlagC));
      R.F = u8((R.F & KeepSzp31) | out);
      Charge(c, 6);
      break;
    }
    case 0x1F: {
      unsigned out = R.A & 1u;
      R.A = u8(R.A >> 1 | (R.F & FlagC) << 7);
      R.F = u8((R.F & KeepSzp31) | out);
      Charge(c, 6);
      break;
    }

    case 0x08: { uint16_t t = R.AF; R.AF = R.AF_; R.AF_ = t; Charge(c, 6); break; }  // EX AF,AF'

    // ADD HL,rr: 13, ADD16 rule.
    case 0x09: R.HL = Add16(R.HL, R.BC); Charge(c, 13); break;
    case 0x19: R.HL = Add16(R.HL, R.DE); Charge(c, 13); break;
    case 0x29: R.HL = Add16(R.HL, R.HL); Charge(c, 13); break;
    case 0x39: R.HL = Add16(R.HL, R.SP); Charge(c, 13); break;

    case 0x10: {  // DJNZ e: 15 taken, 10 not
      uint8_t e = Fetch8(c);
      R.B = u8(R.B - 1);
      if (R.B != 0) {
        JumpRelative(c, e);
        Charge(c, 15);
      } else {
        Charge(c, 10);
      }
      break;
    }
    case 0x18: { uint8_t e = Fetch8(c); JumpRelative(c, e); }; Charge(c, 14); break;  // JR e
    // JR cc,e: 14 taken, 9 not; the displacement is always read.
    case 0x20: case 0x28: case 0x30: case 0x38: {
      uint8_t e = Fetch8(c);
      if (Condition((op >> 3) & 3)) {
        JumpRelative(c, e);
        Charge(c, 14);
      } else {
        Charge(c, 9);
      }
      break;
    }

    case 0x22: Write16(c, Fetch16(c), R.HL); Charge(c, 18); break;  // LD (nn),HL
    case 0x2A: R.HL = Read16(c, Fetch16(c)); Charge(c, 18); break;  // LD HL,(nn)
    case 0x32: Write(c, Fetch16(c), R.A); Charge(c, 15); break;  // LD (nn),A
    case 0x3A: R.A = Read(c, Fetch16(c)); Charge(c, 15); break;  // LD A,(nn)

    case 0x27: Daa(); Charge(c, 6); break;  // DAA
    case 0x2F: R.A = u8(~R.A); R.F |= FlagN | FlagH; Charge(c, 6); break;  // CPL
    case 0x37: R.F = u8((R.F & KeepSzp31) | FlagC); Charge(c, 6); break;  // SCF
    case 0x3F:                                                                // CCF
      R.F = u8((R.F & KeepSzp31) | ((R.F & FlagC) << 4) | ((R.F & FlagC) ^ FlagC));
      Charge(c, 6);
      break;

    // LD r,r': 6; with (HL) 9.
    LD_ROW(0x40, B)
    LD_ROW(0x48, C)
    LD_ROW(0x50, D)
    LD_ROW(0x58, E)
    LD_ROW(0x60, H)
    LD_ROW(0x68, L)
    LD_HL_R(0x70, B) LD_HL_R(0x71, C) LD_HL_R(0x72, D) LD_HL_R(0x73, E)
    LD_HL_R(0x74, H) LD_HL_R(0x75, L) LD_HL_R(0x77, A)
    case 0x76: return true;  // HALT: does nothing, costs nothing
    LD_ROW(0x78, A)

    // Accumulator operations with r: 6; with (HL): 9.
    ALU_ROW(0x80, AddA)
    ALU_ROW(0x88, AdcA)
    ALU_ROW(0x90, SubA)
    ALU_ROW(0x98, SbcA)
    ALU_ROW(0xA0, And8)
    ALU_ROW(0xA8, Xor8)
    ALU_ROW(0xB0, Or8)
    ALU_ROW(0xB8, Cp8)
    // ... with n: 9.
    case 0xC6: case 0xCE: case 0xD6: case 0xDE:
    case 0xE6: case 0xEE: case 0xF6: case 0xFE:
      Alu((op >> 3) & 7, Fetch8(c));
      Charge(c, 9);
      break;

    // RET cc: 13 taken, 7 not (reads nothing then).
    case 0xC0: case 0xC8: case 0xD0: case 0xD8:
    case 0xE0: case 0xE8: case 0xF0: case 0xF8:
      if (Condition((op >> 3) & 7)) {
        Jump(c, Pop(c));
        Charge(c, 13);
      } else {
        Charge(c, 7);
      }
      break;
    case 0xC9: Jump(c, Pop(c)); Charge(c, 12); break;  // RET

    case 0xC1: R.BC = Pop(c); Charge(c, 12); break;  // POP rr: 12
    case 0xD1: R.DE = Pop(c); Charge(c, 12); break;
    case 0xE1: R.HL = Pop(c); Charge(c, 12); break;
    case 0xF1: R.AF = Pop(c); Charge(c, 12); break;
    case 0xC5: Push(c, R.BC); Charge(c, 13); break;  // PUSH rr: 13
    case 0xD5: Push(c, R.DE); Charge(c, 13); break;
    case 0xE5: Push(c, R.HL); Charge(c, 13); break;
    case 0xF5: Push(c, R.AF); Charge(c, 13); break;

    // JP cc,nn: 12 either way; not taken reads no operand.
    case 0xC2: case 0xCA: case 0xD2: case 0xDA:
    case 0xE2: case 0xEA: case 0xF2: case 0xFA:
      if (Condition((op >> 3) & 7)) {
        Jump(c, Fetch16(c));
      } else {
        Skip(c, 2);
      }
      Charge(c, 12);
      break;
    case 0xC3: Jump(c, Fetch16(c)); Charge(c, 12); break;  // JP nn

    // CALL cc,nn: 19 taken, 12 not (reads no operand then).
    case 0xC4: case 0xCC: case 0xD4: case 0xDC:
    case 0xE4: case 0xEC: case 0xF4: case 0xFC:
      if (Condition((op >> 3) & 7)) {
        uint16_t target = Fetch16(c);
        Push(c, After(c));
        Jump(c, target);
        Charge(c, 19);
      } else {
        Skip(c, 2);
        Charge(c, 12);
      }
      break;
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

    case 0xD3: { uint8_t n = Fetch8(c); Out(c, n, R.A); Charge(c, 13); break; }  // OUT (n),A
    case 0xDB: { uint8_t n = Fetch8(c); R.A = In(c, n); Charge(c, 13); break; }  // IN A,(n)

    case 0xD9: {  // EXX
      uint16_t t = R.BC; R.BC = R.BC_; R.BC_ = t;
      t = R.DE; R.DE = R.DE_; R.DE_ = t;
      t = R.HL; R.HL = R.HL_; R.HL_ = t;
      Charge(c, 6);
      break;
    }
    case 0xE3: {  // EX (SP),HL: 21
      uint16_t top = Read16(c, R.SP);
      Write16(c, R.SP, R.HL);
      R.HL = top;
      Charge(c, 21);
      break;
    }
    case 0xE9: Jump(c, R.HL); Charge(c, 6); break;  // JP (HL)
    case 0xEB: { uint16_t t = R.DE; R.DE = R.HL; R.HL = t; Charge(c, 6); break; }  // EX DE,HL
    case 0xF3: R.IFF1 = R.IFF2 = false; Charge(c, 6); break;  // DI
    case 0xFB: R.IFF1 = R.IFF2 = true; Charge(c, 6); break;  // EI
    case 0xF9: R.SP = R.HL; Charge(c, 8); break;  // LD SP,HL

    // 0xCB, 0xED, 0xDD, 0xFD: the prefixes, dispatched by the run itself.
  }
  return false;
}

#undef LD_R_R
#undef LD_R_HL
#undef LD_HL_R
#undef ALU_ROW
#undef LD_ROW

}  // namespace z80
