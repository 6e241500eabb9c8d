#pragma once
// The board's I/O bus: input latches, fixed DIP switches, two palette
// memories with RAMDAC-like port triples, the sound generator's ports, the
// meter outputs and the NMI/layout latch.
//
// Decoding looks only at the low byte of the port, and mostly at some of its
// bits (port AND 0xF3 for inputs and palettes, AND 0xF1 for the sound
// generator, AND 0xF0 for the two output latches), so most ports answer at
// several addresses. Undecoded accesses are reported and read 0xFF.

#include <cstdint>

// Active low: 0xFF means nothing pressed.
inline uint8_t InputLatch00 = 0xFF;
inline uint8_t InputLatch01 = 0xFF;
inline uint8_t InputLatch11 = 0xFF;
inline uint8_t InputLatch12 = 0xFF;

// Fixed DIP switch settings of the board (as set, before any wiring).
inline constexpr uint8_t DipSetting02 = 7;
inline constexpr uint8_t DipSetting10 = 11;
inline constexpr uint8_t DipSettingPsgA = 135;
inline constexpr uint8_t DipSettingPsgB = 7;

// The bank at port 0x02 is wired with its low nibble reversed into the high
// nibble and its high nibble moved down unchanged.
constexpr uint8_t DipBank02Wiring(uint8_t setting) {
  uint8_t reversed = 0;
  for (int bit = 0; bit < 4; ++bit)
    if (setting & (1u << bit)) reversed |= static_cast<uint8_t>(0x80u >> bit);
  return static_cast<uint8_t>(reversed | (setting >> 4));
}

struct PaletteRam {
  uint8_t Data[1024];  // components, stored as the written 6-bit value << 2
  uint16_t Index;      // next data access, 0..1023, wraps to 0
  uint8_t Mask;        // data accesses happen only while non-zero
};

inline PaletteRam PaletteRamA;  // displayed: colour n at Data[3n..3n+2], R, G, B
inline PaletteRam PaletteRamB;  // only read back by the program

// Set to -1 by every stored palette write; the composition rebuilds the
// display palette while it is non-zero.
inline int PaletteDirty;

inline bool ReelSelect;  // true: three-reel layout; false: single layout
inline bool NmiEnable;   // one NMI at the end of every frame while true

uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);
