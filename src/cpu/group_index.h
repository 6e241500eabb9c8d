#pragma once
// Internal to the core: the DD and FD groups, the HL instructions that have
// an IX or IY form, with (IX+d) in place of (HL). d is a signed byte read
// right after the opcode byte. Every other byte is invalid, including the forms on the halves of
// IX/IY, a second prefix and 0x76. In LD r,(IX+d) and LD (IX+d),r the
// registers H and L are H and L themselves.

#include "cpu/alu.h"

namespace z80 {

// One instantiation per opcode byte and index register, entered with the byte
// read; the switch folds to the single case. Returns true for the free
// (invalid) bytes. 0xCB, the DD CB / FD CB forms, is dispatched by the run.
template <uint8_t op, bool iy>
[[gnu::always_inline]] inline bool Indexed(Core& c) {
  uint16_t& index = iy ? Z80Regs.IY : Z80Regs.IX;
  if constexpr (op >= 0x40 && op < 0x80 && (op & 7) == 6 && op != 0x76) {
    // LD r,(IX+d): 21.
    const uint16_t a = FetchIndexed(c, index);
    SetReg8<(op >> 3) & 7>(c, Read(c, a));
    Charge(c, 21);
    return false;
  } else if constexpr (op >= 0x70 && op < 0x78 && op != 0x76) {
    // LD (IX+d),r: 21.
    const uint16_t a = FetchIndexed(c, index);
    Write(c, a, Reg8<op & 7>(c));
    Charge(c, 21);
    return false;
  }
  switch (op) {
    // ADD IX,rr: 17, ADD16 rule.
    case 0x09: index = Add16(c, index, c.bc); Charge(c, 17); break;
    case 0x19: index = Add16(c, index, c.de); Charge(c, 17); break;
    case 0x29: index = Add16(c, index, index); Charge(c, 17); break;
    case 0x39: index = Add16(c, index, c.sp); Charge(c, 17); break;

    case 0x21: index = Fetch16(c); Charge(c, 16); break;                 // LD IX,nn
    case 0x22: Write16(c, Fetch16(c), index); Charge(c, 22); break;         // LD (nn),IX
    case 0x2A: index = Read16(c, Fetch16(c)); Charge(c, 22); break;         // LD IX,(nn)
    case 0x23: index = u16(index + 1); Charge(c, 12); break;            // INC IX
    case 0x2B: index = u16(index - 1); Charge(c, 12); break;            // DEC IX

    case 0x34: {  // INC (IX+d): 25
      uint16_t a = FetchIndexed(c, index);
      Write(c, a, Inc8(c, Read(c, a)));
      Charge(c, 25);
      break;
    }
    case 0x35: {  // DEC (IX+d): 25
      uint16_t a = FetchIndexed(c, index);
      Write(c, a, Dec8(c, Read(c, a)));
      Charge(c, 25);
      break;
    }
    case 0x36: {  // LD (IX+d),n: 21, d before n
      uint16_t a = FetchIndexed(c, index);
      uint8_t n = Fetch8(c);
      Write(c, a, n);
      Charge(c, 21);
      break;
    }

    // ADD ADC SUB SBC AND XOR OR CP (IX+d): 21.
    case 0x86: case 0x8E: case 0x96: case 0x9E: case 0xA6: case 0xAE: case 0xB6: case 0xBE: {
      uint16_t a = FetchIndexed(c, index);
      Alu(c, (op >> 3) & 7, Read(c, a));
      Charge(c, 21);
      break;
    }

    case 0xE1: index = Pop(c); Charge(c, 16); break;                      // POP IX
    case 0xE5: Push(c, index); Charge(c, 17); break;                        // PUSH IX
    case 0xE3: {                                                       // EX (SP),IX: 25
      uint16_t top = Read16(c, c.sp);
      Write16(c, c.sp, index);
      index = top;
      Charge(c, 25);
      break;
    }
    case 0xE9: Jump(c, index); Charge(c, 10); break;                       // JP (IX)
    case 0xF9: c.sp = index; Charge(c, 12); break;                       // LD SP,IX

    default: return Invalid(c);
  }
  return false;
}

}  // namespace z80
