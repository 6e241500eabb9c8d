// Z80Execute and the unprefixed instructions, the register reset, the NMI
// entry, the R generator and the invalid-opcode report.
//
// Opcode layout of the regular blocks: 0x40-0x7F LD r,r' with r = bits 3..5
// and r' = bits 0..2 in the order B C D E H L (HL) A; 0x80-0xBF the eight
// accumulator operations ADD ADC SUB SBC AND XOR OR CP by bits 3..5.
// Each case charges its own cost (documented T-states + 2) beside its body.

#include "cpu/z80.h"

#include <array>
#include <utility>

#include "board/ports.h"
#include "cpu/alu.h"
#include "cpu/groups.h"
#include "platform/warning.h"

using namespace z80;

namespace {

inline void Charge(int32_t cycles) { CycleBudget -= cycles; }

inline void JumpRelative(uint16_t& pc, uint8_t displacement) {
  pc = u16(pc + static_cast<int8_t>(displacement));
}

}  // namespace

uint8_t RandomByte() {
  RandomSeed = u16(RandomSeed * 1021u + 41u);
  return u8(RandomSeed >> 8);
}

void ReportInvalidOpcode() {
  ShowWarning("Invalid Ins: %02X at PC=%04X", MemRead(u16(R.PC - 1)), R.PC);
}

void Z80Reset() {
  R.AF = R.BC = R.DE = R.HL = 0;
  R.IX = R.IY = R.SP = R.PC = 0;
  R.AF_ = R.BC_ = R.DE_ = R.HL_ = 0;
  R.I = R.R = 0;
  R.IFF1 = R.IFF2 = false;
  R.IM = 0;
}

void Z80Nmi() {
  Push(R.PC);
  R.IFF2 = R.IFF1;
  R.IFF1 = false;
  R.PC = 0x0066;
  Charge(8);
}

// Register operand cases of the regular blocks.
#define LD_R_R(op, dst, src) \
  case op: R.dst = R.src; Charge(6); break;
#define LD_R_HL(op, dst) \
  case op: R.dst = MemRead(R.HL); Charge(9); break;
#define LD_HL_R(op, src) \
  case op: MemWrite(R.HL, R.src); Charge(9); break;
#define ALU_ROW(base, fn)                              \
  case base + 0: fn(R.B); Charge(6); break;            \
  case base + 1: fn(R.C); Charge(6); break;            \
  case base + 2: fn(R.D); Charge(6); break;            \
  case base + 3: fn(R.E); Charge(6); break;            \
  case base + 4: fn(R.H); Charge(6); break;            \
  case base + 5: fn(R.L); Charge(6); break;            \
  case base + 6: fn(MemRead(R.HL)); Charge(9); break;  \
  case base + 7: fn(R.A); Charge(6); break;
#define LD_ROW(base, dst)                                   \
  LD_R_R(base + 0, dst, B) LD_R_R(base + 1, dst, C)         \
  LD_R_R(base + 2, dst, D) LD_R_R(base + 3, dst, E)         \
  LD_R_R(base + 4, dst, H) LD_R_R(base + 5, dst, L)         \
  LD_R_HL(base + 6, dst) LD_R_R(base + 7, dst, A)

namespace {

inline void AddA(uint8_t v) { Add8(v, 0); }
inline void AdcA(uint8_t v) { Add8(v, R.F & FlagC); }
inline void SubA(uint8_t v) { Sub8(v, 0); }
inline void SbcA(uint8_t v) { Sub8(v, R.F & FlagC); }

// Each opcode gets its own instantiation, in which the switch folds down to
// that opcode's case: a handler with no dispatch of its own, reached from
// Z80Execute through one 256-entry table.
template <uint8_t op>
uint16_t Unprefixed(uint16_t pc) {
  switch (op) {
    case 0x00: Charge(6); break;  // NOP
    case 0x01: R.BC = Fetch16(pc); Charge(12); break;  // LD BC,nn
    case 0x11: R.DE = Fetch16(pc); Charge(12); break;  // LD DE,nn
    case 0x21: R.HL = Fetch16(pc); Charge(12); break;  // LD HL,nn
    case 0x31: R.SP = Fetch16(pc); Charge(12); break;  // LD SP,nn
    case 0x02: MemWrite(R.BC, R.A); Charge(9); break;  // LD (BC),A
    case 0x12: MemWrite(R.DE, R.A); Charge(9); break;  // LD (DE),A
    case 0x0A: R.A = MemRead(R.BC); Charge(9); break;  // LD A,(BC)
    case 0x1A: R.A = MemRead(R.DE); Charge(9); break;  // LD A,(DE)
    case 0x03: R.BC = u16(R.BC + 1); Charge(8); break;  // INC BC
    case 0x13: R.DE = u16(R.DE + 1); Charge(8); break;  // INC DE
    case 0x23: R.HL = u16(R.HL + 1); Charge(8); break;  // INC HL
    case 0x33: R.SP = u16(R.SP + 1); Charge(8); break;  // INC SP
    case 0x0B: R.BC = u16(R.BC - 1); Charge(8); break;  // DEC BC
    case 0x1B: R.DE = u16(R.DE - 1); Charge(8); break;  // DEC DE
    case 0x2B: R.HL = u16(R.HL - 1); Charge(8); break;  // DEC HL
    case 0x3B: R.SP = u16(R.SP - 1); Charge(8); break;  // DEC SP

    // INC r / DEC r: 6, INC/DEC rule (C kept). (HL): 13.
    case 0x04: R.B = Inc8(R.B); Charge(6); break;
    case 0x0C: R.C = Inc8(R.C); Charge(6); break;
    case 0x14: R.D = Inc8(R.D); Charge(6); break;
    case 0x1C: R.E = Inc8(R.E); Charge(6); break;
    case 0x24: R.H = Inc8(R.H); Charge(6); break;
    case 0x2C: R.L = Inc8(R.L); Charge(6); break;
    case 0x3C: R.A = Inc8(R.A); Charge(6); break;
    case 0x34: { uint16_t a = R.HL; MemWrite(a, Inc8(MemRead(a))); Charge(13); break; }
    case 0x05: R.B = Dec8(R.B); Charge(6); break;
    case 0x0D: R.C = Dec8(R.C); Charge(6); break;
    case 0x15: R.D = Dec8(R.D); Charge(6); break;
    case 0x1D: R.E = Dec8(R.E); Charge(6); break;
    case 0x25: R.H = Dec8(R.H); Charge(6); break;
    case 0x2D: R.L = Dec8(R.L); Charge(6); break;
    case 0x3D: R.A = Dec8(R.A); Charge(6); break;
    case 0x35: { uint16_t a = R.HL; MemWrite(a, Dec8(MemRead(a))); Charge(13); break; }

    // LD r,n: 9. LD (HL),n: 12.
    case 0x06: R.B = Fetch8(pc); Charge(9); break;
    case 0x0E: R.C = Fetch8(pc); Charge(9); break;
    case 0x16: R.D = Fetch8(pc); Charge(9); break;
    case 0x1E: R.E = Fetch8(pc); Charge(9); break;
    case 0x26: R.H = Fetch8(pc); Charge(9); break;
    case 0x2E: R.L = Fetch8(pc); Charge(9); break;
    case 0x3E: R.A = Fetch8(pc); Charge(9); break;
    case 0x36: { uint8_t n = Fetch8(pc); MemWrite(R.HL, n); Charge(12); break; }

    // RLCA RRCA RLA RRA: 6, ROTA rule (S Z bit 3 P/V bit 1 kept, N H 0, C out).
    case 0x07: {
      unsigned out = R.A >> 7;
      R.A = u8(R.A << 1 | out);
      R.F = u8((R.F & KeepSzp31) | out);
      Charge(6);
      break;
    }
    case 0x0F: {
      unsigned out = R.A & 1u;
      R.A = u8(R.A >> 1 | out << 7);
      R.F = u8((R.F & KeepSzp31) | out);
      Charge(6);
      break;
    }
    case 0x17: {
      unsigned out = R.A >> 7;
      R.A = u8(R.A << 1 | (R.F & FlagC));
      R.F = u8((R.F & KeepSzp31) | out);
      Charge(6);
      break;
    }
    case 0x1F: {
      unsigned out = R.A & 1u;
      R.A = u8(R.A >> 1 | (R.F & FlagC) << 7);
      R.F = u8((R.F & KeepSzp31) | out);
      Charge(6);
      break;
    }

    case 0x08: { uint16_t t = R.AF; R.AF = R.AF_; R.AF_ = t; Charge(6); break; }  // EX AF,AF'

    // ADD HL,rr: 13, ADD16 rule.
    case 0x09: R.HL = Add16(R.HL, R.BC); Charge(13); break;
    case 0x19: R.HL = Add16(R.HL, R.DE); Charge(13); break;
    case 0x29: R.HL = Add16(R.HL, R.HL); Charge(13); break;
    case 0x39: R.HL = Add16(R.HL, R.SP); Charge(13); break;

    case 0x10: {  // DJNZ e: 15 taken, 10 not
      uint8_t e = Fetch8(pc);
      R.B = u8(R.B - 1);
      if (R.B != 0) {
        JumpRelative(pc, e);
        Charge(15);
      } else {
        Charge(10);
      }
      break;
    }
    case 0x18: { uint8_t e = Fetch8(pc); JumpRelative(pc, e); }; Charge(14); break;  // JR e
    // JR cc,e: 14 taken, 9 not; the displacement is always read.
    case 0x20: case 0x28: case 0x30: case 0x38: {
      uint8_t e = Fetch8(pc);
      if (Condition((op >> 3) & 3)) {
        JumpRelative(pc, e);
        Charge(14);
      } else {
        Charge(9);
      }
      break;
    }

    case 0x22: Write16(Fetch16(pc), R.HL); Charge(18); break;  // LD (nn),HL
    case 0x2A: R.HL = Read16(Fetch16(pc)); Charge(18); break;  // LD HL,(nn)
    case 0x32: MemWrite(Fetch16(pc), R.A); Charge(15); break;  // LD (nn),A
    case 0x3A: R.A = MemRead(Fetch16(pc)); Charge(15); break;  // LD A,(nn)

    case 0x27: Daa(); Charge(6); break;  // DAA
    case 0x2F: R.A = u8(~R.A); R.F |= FlagN | FlagH; Charge(6); break;  // CPL
    case 0x37: R.F = u8((R.F & KeepSzp31) | FlagC); Charge(6); break;  // SCF
    case 0x3F:                                                                // CCF
      R.F = u8((R.F & KeepSzp31) | ((R.F & FlagC) << 4) | ((R.F & FlagC) ^ FlagC));
      Charge(6);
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
    case 0x76: break;  // HALT: does nothing, costs nothing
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
      Alu((op >> 3) & 7, Fetch8(pc));
      Charge(9);
      break;

    // RET cc: 13 taken, 7 not (reads nothing then).
    case 0xC0: case 0xC8: case 0xD0: case 0xD8:
    case 0xE0: case 0xE8: case 0xF0: case 0xF8:
      if (Condition((op >> 3) & 7)) {
        pc = Pop();
        Charge(13);
      } else {
        Charge(7);
      }
      break;
    case 0xC9: pc = Pop(); Charge(12); break;  // RET

    case 0xC1: R.BC = Pop(); Charge(12); break;  // POP rr: 12
    case 0xD1: R.DE = Pop(); Charge(12); break;
    case 0xE1: R.HL = Pop(); Charge(12); break;
    case 0xF1: R.AF = Pop(); Charge(12); break;
    case 0xC5: Push(R.BC); Charge(13); break;  // PUSH rr: 13
    case 0xD5: Push(R.DE); Charge(13); break;
    case 0xE5: Push(R.HL); Charge(13); break;
    case 0xF5: Push(R.AF); Charge(13); break;

    // JP cc,nn: 12 either way; not taken reads no operand.
    case 0xC2: case 0xCA: case 0xD2: case 0xDA:
    case 0xE2: case 0xEA: case 0xF2: case 0xFA:
      if (Condition((op >> 3) & 7)) {
        pc = Fetch16(pc);
      } else {
        pc = u16(pc + 2);
      }
      Charge(12);
      break;
    case 0xC3: pc = Fetch16(pc); Charge(12); break;  // JP nn

    // CALL cc,nn: 19 taken, 12 not (reads no operand then).
    case 0xC4: case 0xCC: case 0xD4: case 0xDC:
    case 0xE4: case 0xEC: case 0xF4: case 0xFC:
      if (Condition((op >> 3) & 7)) {
        uint16_t target = Fetch16(pc);
        Push(pc);
        pc = target;
        Charge(19);
      } else {
        pc = u16(pc + 2);
        Charge(12);
      }
      break;
    case 0xCD: {  // CALL nn
      uint16_t target = Fetch16(pc);
      Push(pc);
      pc = target;
      Charge(19);
      break;
    }

    // RST p: 13.
    case 0xC7: case 0xCF: case 0xD7: case 0xDF:
    case 0xE7: case 0xEF: case 0xF7: case 0xFF:
      Push(pc);
      pc = op & 0x38;
      Charge(13);
      break;

    case 0xD3: { uint8_t n = Fetch8(pc); PortOut(n, R.A); Charge(13); break; }  // OUT (n),A
    case 0xDB: { uint8_t n = Fetch8(pc); R.A = PortIn(n); Charge(13); break; }  // IN A,(n)

    case 0xD9: {  // EXX
      uint16_t t = R.BC; R.BC = R.BC_; R.BC_ = t;
      t = R.DE; R.DE = R.DE_; R.DE_ = t;
      t = R.HL; R.HL = R.HL_; R.HL_ = t;
      Charge(6);
      break;
    }
    case 0xE3: {  // EX (SP),HL: 21
      uint16_t top = Read16(R.SP);
      Write16(R.SP, R.HL);
      R.HL = top;
      Charge(21);
      break;
    }
    case 0xE9: pc = R.HL; Charge(6); break;  // JP (HL)
    case 0xEB: { uint16_t t = R.DE; R.DE = R.HL; R.HL = t; Charge(6); break; }  // EX DE,HL
    case 0xF3: R.IFF1 = R.IFF2 = false; Charge(6); break;  // DI
    case 0xFB: R.IFF1 = R.IFF2 = true; Charge(6); break;  // EI
    case 0xF9: R.SP = R.HL; Charge(8); break;  // LD SP,HL

    case 0xCB: return ExecuteCb(pc);
    case 0xED: return ExecuteEd(pc);
    case 0xDD: return ExecuteIx(pc);
    case 0xFD: return ExecuteIy(pc);
  }
  return pc;
}

template <std::size_t... Op>
constexpr std::array<Z80Handler, 256> MakeTable(std::index_sequence<Op...>) {
  return {&Unprefixed<static_cast<uint8_t>(Op)>...};
}

}  // namespace

constinit const std::array<Z80Handler, 256> Z80Unprefixed = MakeTable(std::make_index_sequence<256>());
