// The CB group: CB o with x = o >> 6, y = (o >> 3) & 7, r = o & 7 selecting
// B C D E H L (HL) A.
//
//   x = 0  rotates and shifts by y: RLC RRC RL RR SLA SRA (invalid) SRL
//          10 / 17 for (HL), ROT rule; CB 30-37 are invalid
//   x = 1  BIT y,r   10 / 14, BIT rule; (HL) is only read
//   x = 2  RES y,r   10 / 17, no flags
//   x = 3  SET y,r   10 / 17, no flags

#include <array>
#include <utility>

#include "cpu/alu.h"
#include "cpu/groups.h"

using namespace z80;

namespace {

constexpr uint8_t* Operand[8] = {&Z80Regs.B, &Z80Regs.C, &Z80Regs.D, &Z80Regs.E,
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

// One instantiation per operation byte.
template <uint8_t op>
uint16_t Bits(uint16_t pc) {
  constexpr unsigned x = op >> 6;
  constexpr unsigned y = (op >> 3) & 7;
  if constexpr (op >= 0x30 && op <= 0x37) {
    return Invalid(pc);
  } else if constexpr ((op & 7) != 6) {
    uint8_t& reg = *Operand[op & 7];
    if constexpr (x == 1) {
      Bit(y, reg);
    } else {
      reg = Modify(op, reg);
    }
    CycleBudget -= 10;
  } else {
    const uint16_t address = Z80Regs.HL;
    const uint8_t v = MemRead(address);
    if constexpr (x == 1) {
      Bit(y, v);
      CycleBudget -= 14;
    } else {
      MemWrite(address, Modify(op, v));
      CycleBudget -= 17;
    }
  }
  return pc;
}

// DD CB d o / FD CB d o, entered with the operand address.
template <uint8_t op>
void IndexedBits(uint16_t address) {
  if ((op & 7) != 6 || op == 0x36) {
    ReportInvalidOpcode();
    return;
  }
  const uint8_t v = MemRead(address);
  if ((op >> 6) == 1) {
    Bit((op >> 3) & 7, v);
    CycleBudget -= 22;
    return;
  }
  MemWrite(address, Modify(op, v));
  CycleBudget -= 25;
}

template <std::size_t... Op>
constexpr std::array<uint16_t (*)(uint16_t), 256> MakeCbTable(std::index_sequence<Op...>) {
  return {&Bits<static_cast<uint8_t>(Op)>...};
}

template <std::size_t... Op>
constexpr std::array<void (*)(uint16_t), 256> MakeIndexCbTable(std::index_sequence<Op...>) {
  return {&IndexedBits<static_cast<uint8_t>(Op)>...};
}

constexpr auto CbTable = MakeCbTable(std::make_index_sequence<256>());
constexpr auto IndexCbTable = MakeIndexCbTable(std::make_index_sequence<256>());

}  // namespace

uint16_t ExecuteCb(uint16_t pc) {
  const uint8_t op = Fetch8(pc);
  return CbTable[op](pc);
}

// DD CB d o / FD CB d o: the operand is always the byte at index + d; only
// o & 7 = 6 is valid, and o = 0x36 is not; an invalid o has read all four
// bytes and touches no operand. Rotates, RES and SET 25, BIT 22.
uint16_t ExecuteIndexCb(uint16_t pc, uint16_t index) {
  const uint16_t address = FetchIndexed(pc, index);
  const uint8_t op = Fetch8(pc);
  Z80Regs.PC = pc;  // the invalid path reports it
  IndexCbTable[op](address);
  return pc;
}
