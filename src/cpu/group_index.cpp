// The DD and FD groups: the HL instructions that have an IX or IY form, with
// (IX+d) in place of (HL). d is a signed byte read right after the opcode
// byte. Every other byte is invalid, including the forms on the halves of
// IX/IY, a second prefix and 0x76. In LD r,(IX+d) and LD (IX+d),r the
// registers H and L are H and L themselves.

#include <array>
#include <utility>

#include "cpu/alu.h"
#include "cpu/groups.h"

using namespace z80;

namespace {

inline void Charge(int32_t cycles) { CycleBudget -= cycles; }

uint8_t* const Target[8] = {&Z80Regs.B, &Z80Regs.C, &Z80Regs.D, &Z80Regs.E,
                            &Z80Regs.H, &Z80Regs.L, nullptr,    &Z80Regs.A};

// One instantiation per opcode byte and index register; the switch folds
// to the single case.
template <uint8_t op, bool iy>
uint16_t Indexed(uint16_t pc) {
  uint16_t& index = iy ? Z80Regs.IY : Z80Regs.IX;
  switch (op) {
    // ADD IX,rr: 17, ADD16 rule.
    case 0x09: index = Add16(index, R.BC); Charge(17); break;
    case 0x19: index = Add16(index, R.DE); Charge(17); break;
    case 0x29: index = Add16(index, index); Charge(17); break;
    case 0x39: index = Add16(index, R.SP); Charge(17); break;

    case 0x21: index = Fetch16(pc); Charge(16); break;                 // LD IX,nn
    case 0x22: Write16(Fetch16(pc), index); Charge(22); break;         // LD (nn),IX
    case 0x2A: index = Read16(Fetch16(pc)); Charge(22); break;         // LD IX,(nn)
    case 0x23: index = u16(index + 1); Charge(12); break;            // INC IX
    case 0x2B: index = u16(index - 1); Charge(12); break;            // DEC IX

    case 0x34: {  // INC (IX+d): 25
      uint16_t a = FetchIndexed(pc, index);
      MemWrite(a, Inc8(MemRead(a)));
      Charge(25);
      break;
    }
    case 0x35: {  // DEC (IX+d): 25
      uint16_t a = FetchIndexed(pc, index);
      MemWrite(a, Dec8(MemRead(a)));
      Charge(25);
      break;
    }
    case 0x36: {  // LD (IX+d),n: 21, d before n
      uint16_t a = FetchIndexed(pc, index);
      uint8_t n = Fetch8(pc);
      MemWrite(a, n);
      Charge(21);
      break;
    }

    // LD r,(IX+d): 21.
    case 0x46: case 0x4E: case 0x56: case 0x5E: case 0x66: case 0x6E: case 0x7E: {
      uint16_t a = FetchIndexed(pc, index);
      *Target[(op >> 3) & 7] = MemRead(a);
      Charge(21);
      break;
    }
    // LD (IX+d),r: 21.
    case 0x70: case 0x71: case 0x72: case 0x73: case 0x74: case 0x75: case 0x77: {
      uint16_t a = FetchIndexed(pc, index);
      MemWrite(a, *Target[op & 7]);
      Charge(21);
      break;
    }
    // ADD ADC SUB SBC AND XOR OR CP (IX+d): 21.
    case 0x86: case 0x8E: case 0x96: case 0x9E: case 0xA6: case 0xAE: case 0xB6: case 0xBE: {
      uint16_t a = FetchIndexed(pc, index);
      Alu((op >> 3) & 7, MemRead(a));
      Charge(21);
      break;
    }

    case 0xE1: index = Pop(); Charge(16); break;                      // POP IX
    case 0xE5: Push(index); Charge(17); break;                        // PUSH IX
    case 0xE3: {                                                       // EX (SP),IX: 25
      uint16_t top = Read16(R.SP);
      Write16(R.SP, index);
      index = top;
      Charge(25);
      break;
    }
    case 0xE9: pc = index; Charge(10); break;                       // JP (IX)
    case 0xF9: R.SP = index; Charge(12); break;                       // LD SP,IX

    case 0xCB: return ExecuteIndexCb(pc, index);

    default: return Invalid(pc);
  }
  return pc;
}

using Handler = uint16_t (*)(uint16_t);

template <bool iy, std::size_t... Op>
constexpr std::array<Handler, 256> MakeTable(std::index_sequence<Op...>) {
  return {&Indexed<static_cast<uint8_t>(Op), iy>...};
}

constexpr std::array<Handler, 256> IxTable = MakeTable<false>(std::make_index_sequence<256>());
constexpr std::array<Handler, 256> IyTable = MakeTable<true>(std::make_index_sequence<256>());

}  // namespace

uint16_t ExecuteIx(uint16_t pc) {
  const uint8_t op = Fetch8(pc);
  return IxTable[op](pc);
}
uint16_t ExecuteIy(uint16_t pc) {
  const uint8_t op = Fetch8(pc);
  return IyTable[op](pc);
}
