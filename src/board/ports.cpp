/*
 * Decodes the CPU's port accesses into latches, palette memories and sound generator calls. Both
 * palettes work alike: an index write picks a colour, then data reads and writes share one index
 * that each of them moves on by one component. A data access while the mask is zero leaves index
 * and data untouched.
 */
#include "board/ports.h"

#include "board/psg.h"
#include "cpu/z80.h"
#include "platform/warning.h"

namespace {

// Any component of a colour gives that colour's number: Index 7 reads as 2.
uint8_t PaletteIndexRead(const PaletteRam& ram) {
  return static_cast<uint8_t>(ram.Index / 3);
}

uint8_t PaletteDataRead(PaletteRam& ram) {
  if (ram.Mask == 0) return 0xFF;
  uint8_t value = static_cast<uint8_t>(ram.Data[ram.Index] >> 2);
  ram.Index = (ram.Index + 1) & 0x3FF;
  return value;
}

void PaletteDataWrite(PaletteRam& ram, uint8_t value) {
  if (ram.Mask == 0) return;
  // The shift drops the top two bits: 0xFF is stored as 0xFC and reads back as 0x3F.
  ram.Data[ram.Index] = static_cast<uint8_t>(value << 2);
  PaletteDirty = -1;
  ram.Index = (ram.Index + 1) & 0x3FF;
}

}  // namespace

uint8_t PortIn(uint16_t port) {
  const uint8_t low = static_cast<uint8_t>(port);
  // Bits 2 and 3 are ignored, so 0x04, 0x08 and 0x0C all read as port 0x00.
  switch (low & 0xF3) {
    case 0x00: return InputLatch00;
    case 0x01: return InputLatch01;
    case 0x02: return DipBank02Wiring(DipSetting02);
    case 0x10: return DipSetting10;
    case 0x11: return InputLatch11;
    case 0x12: return InputLatch12;
    default: break;
  }
  if ((low & 0xF1) == 0x31) return PsgReadData();
  switch (low & 0xF3) {
    case 0x52: return PaletteRamB.Mask;
    case 0x50: return PaletteIndexRead(PaletteRamB);
    case 0x51: return PaletteDataRead(PaletteRamB);
    case 0x42: return PaletteRamA.Mask;
    case 0x40: return PaletteIndexRead(PaletteRamA);
    case 0x41: return PaletteDataRead(PaletteRamA);
    default: break;
  }
  ShowWarning("Invalid Input %04X at %08X", port, Z80Regs.PC);
  return 0xFF;
}

void PortOut(uint16_t port, uint8_t value) {
  const uint8_t low = static_cast<uint8_t>(port);
  // 0x20..0x2F drive the cabinet's meters; the PC has none.
  if ((low & 0xF0) == 0x20) return;
  if ((low & 0xF0) == 0x70) {
    // Bit 0 is inverted, bit 4 is not: 0x10 turns both flags on, 0x01 both off.
    ReelSelect = (value & 0x01) == 0;
    NmiEnable = (value & 0x10) != 0;
    return;
  }
  if ((low & 0xF1) == 0x31) return PsgWriteData(value);
  if ((low & 0xF1) == 0x30) return PsgWriteAddress(value);
  switch (low & 0xF3) {
    case 0x52: PaletteRamB.Mask = value; return;
    // Three components per colour: 10 gives Index 30, and 255 gives 765, still inside Data.
    case 0x50: PaletteRamB.Index = static_cast<uint16_t>(value * 3); return;
    case 0x51: return PaletteDataWrite(PaletteRamB, value);
    case 0x42: PaletteRamA.Mask = value; return;
    case 0x40: PaletteRamA.Index = static_cast<uint16_t>(value * 3); return;
    case 0x41: return PaletteDataWrite(PaletteRamA, value);
    default: break;
  }
  // This compares the whole 16-bit port, so 0x0103 is still reported.
  if (port == 0x0003 || port == 0x0013) return;
  ShowWarning("Invalid Output %04X:%02X at %08X", port, value, Z80Regs.PC);
}
