#pragma once
// The board's 64 KB address space and the CPU's two bus operations.
//
//   0x0000-0x7FFF  program ROM: read; writes reported and dropped
//   0x8000-0x87FF  battery-backed RAM (kept in the NVRAM file)
//   0x8800-0x8FFF  tile layer codes, 0x9000-0x97FF their attributes
//   0x9800-0x9FFF  reel layer codes, 0xA000-0xA7FF their attributes
//   0xA800-0xAFFF  unmapped (0xAA55 reads 0xFF silently)
//   0xB000-0xB7FF  reel column scroll bytes, folded by address AND 0xFE3F
//   0xB800         reads 0xFF, writes dropped, both silently
//   0xB801-0xBFFF  unmapped (reads of 0xBC33 and writes to 0xBC34 silent)
//   0xC000-0xFFFF  read-only, holds what the game image put there
// Reports name the access, PC, SP and the stack bytes from Memory[SP] down.
// The game image loader, the NVRAM file and the frame composition use
// Memory directly and bypass all of this.

#include <cstdint>

alignas(64) inline uint8_t Memory[65536];

inline constexpr uint16_t ScrollMirrorMask = 0xFE3F;

// Slow paths: the special addresses, the reports.
[[gnu::cold]] uint8_t MemReadOther(uint16_t address);
[[gnu::cold]] void MemWriteOther(uint16_t address, uint8_t value);

// Addresses whose bus access is the plain byte of Memory. A read: ROM, RAM,
// both video layers and the read-only top quarter, in one compare. A write:
// RAM and both video layers.
constexpr bool MemReadIsPlain(uint16_t address) {
  return static_cast<uint16_t>(address - 0xA800) >= 0x1800;
}
constexpr bool MemWriteIsPlain(uint16_t address) {
  return static_cast<uint16_t>(address - 0x8000) < 0x2800;
}

inline uint8_t MemRead(uint16_t address) {
  if (MemReadIsPlain(address)) return Memory[address];
  return MemReadOther(address);
}

inline void MemWrite(uint16_t address, uint8_t value) {
  if (MemWriteIsPlain(address)) {
    Memory[address] = value;
    return;
  }
  MemWriteOther(address, value);
}
