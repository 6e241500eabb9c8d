#pragma once
// The NVRAM file: the board's 2048 bytes of battery-backed RAM
// (Memory[0x8000..0x87FF]) kept between runs, each byte stored through a
// fixed substitution. Loaded once after the game image, saved once at
// shutdown, and only saved if it was loaded in this run.

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr char NvramName[] = "SLVR52_F.DAT";
inline constexpr uint16_t NvramBase = 0x8000;  // first NVRAM address in Memory
inline constexpr size_t NvramSize = 2048;      // bytes, also the file's size

// Stored byte for each NVRAM value: a permutation of 0..255 that moves
// every value, so a blank file does not look like one.
inline constexpr std::array<uint8_t, 256> NvramSaveTable = [] {
  std::array<uint8_t, 256> table{};
  for (unsigned v = 0; v < 256; ++v) table[v] = static_cast<uint8_t>(((v ^ 0xA5u) * 29u + 0x47u) & 0xFFu);
  return table;
}();

// NVRAM value for each stored byte: the inverse of NvramSaveTable.
inline constexpr std::array<uint8_t, 256> NvramLoadTable = [] {
  std::array<uint8_t, 256> table{};
  for (unsigned v = 0; v < 256; ++v) table[NvramSaveTable[v]] = static_cast<uint8_t>(v);
  return table;
}();

// The lock file beside the NVRAM file: whoever holds it may write the
// NVRAM file (platform/instance.h).
inline constexpr char NvramLockSuffix[] = ".lock";

// Set by LoadNvram, cleared by FindExeDir at start-up; shutdown saves only
// while it is set.
inline int NvramLoaded;

// Fills the NVRAM in Memory from the file. A missing or empty file gives a
// blank NVRAM (all 0xFF), and bytes a short file lacks are blank too. A file
// that exists but cannot be read is reported, the NVRAM starts blank, and
// NvramLoaded stays clear so that this run does not replace that file.
// Where the NVRAM file has no folder (NvramNoFolder), it says so and the
// NVRAM starts blank.
void LoadNvram();

// The path of the NVRAM file's lock file into `path` (room for `size`
// bytes) and its length; 0 where the NVRAM file has no folder
// (NvramNoFolder) or the path does not fit.
size_t NvramLockPath(char* path, size_t size);

// Writes the NVRAM from Memory to the file, replacing it whole or not at
// all. Returns 1, or 0 after reporting that the save failed (the file then
// keeps what it held before) or that there is no folder to save it in.
int SaveNvram();
