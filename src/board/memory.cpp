/*
 * Handles the bus accesses that the inline MemRead and MemWrite do not settle as a plain byte of
 * Memory. Each function tries the folded scroll range first, then the silent addresses, and
 * reports whatever is left. A reported access still completes: the read gives 0xFF, the write is
 * dropped.
 */
#include "board/memory.h"

#include "cpu/z80.h"
#include "platform/warning.h"

namespace {

// The byte n places below the top of the stack, read without the bus.
uint8_t StackByte(unsigned n) {
  // The cast wraps within 64 KB, so SP 0x0001 with n = 3 reads 0xFFFE. Going through MemRead could
  // recurse without end when SP is itself unmapped.
  return Memory[static_cast<uint16_t>(Z80Regs.SP - n)];
}

}  // namespace

uint8_t MemReadOther(uint16_t address) {
  // The mask clears bits 6 to 8: 0xB1C5 lands on 0xB005.
  if (address >= 0xB000 && address < 0xB800) return Memory[address & ScrollMirrorMask];
  if (address == 0xAA55 || address == 0xBC33 || address == 0xB800) return 0xFF;
  ShowWarning("Invalid Read %04X at %08X sp=%08X %02X %02X %02X %02X",
              address, Z80Regs.PC, Z80Regs.SP,
              StackByte(0), StackByte(1), StackByte(2), StackByte(3));
  return 0xFF;
}

void MemWriteOther(uint16_t address, uint8_t value) {
  if (address >= 0xB000 && address < 0xB800) {
    Memory[address & ScrollMirrorMask] = value;
    return;
  }
  if (address == 0xBC34 || address == 0xB800) return;
  ShowWarning("Invalid Write %04X:%02X at %08X sp=%08X"
              " %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X"
              " %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X",
              address, value, Z80Regs.PC, Z80Regs.SP,
              StackByte(0), StackByte(1), StackByte(2), StackByte(3), StackByte(4),
              StackByte(5), StackByte(6), StackByte(7), StackByte(8), StackByte(9),
              StackByte(10), StackByte(11), StackByte(12), StackByte(13), StackByte(14),
              StackByte(15), StackByte(16), StackByte(17), StackByte(18), StackByte(19));
}
