#pragma once
// The game image file: the board's program ROM and its two graphics sets,
// as three PackedBlocks back to back, every stored byte XORed with its file
// offset mod 256. Read once at start-up; never written by the system.

#include <cstddef>
#include <cstdint>

inline constexpr char GameImageName[] = "SLVR52_F.EXP";
inline constexpr size_t GameImageLargest = 524288;  // bytes; a longer file is refused

inline constexpr size_t ProgramRomSize = 65536;     // the whole of Memory
inline constexpr size_t ReelGraphicsSize = 524288;  // 2048 reel tiles, 8 × 32 pixels
inline constexpr size_t TileGraphicsSize = 524288;  // 8192 tiles, 8 × 8 pixels

// One palette index per pixel, rows top to bottom, 8 pixels per row. Reel
// tile n is bytes n × 256 .. n × 256 + 255, tile n is bytes n × 64 .. n × 64 + 63.
alignas(64) inline uint8_t ReelGraphics[ReelGraphicsSize];
alignas(64) inline uint8_t TileGraphics[TileGraphicsSize];
// Counts the loads of the two graphics sets, so that a cache of what was
// drawn from them (the frame composition's) can tell they were replaced.
inline uint32_t GraphicsGeneration;

// Reads the game image into Memory (from address 0), ReelGraphics and
// TileGraphics, then loads the NVRAM. Returns 1, or 0 after a message that
// names the file and what is wrong with it; the NVRAM file is then neither
// read nor, at shutdown, written.
int LoadGameImage();

// The part of LoadGameImage after the file is read: unscrambles `image`
// (`size` bytes) in place and unpacks its blocks in order, stopping at the
// first that fails; the destinations of the blocks before it stay filled.
// Reports failure as LoadGameImage does, naming the file as `name`.
int UnpackGameImage(uint8_t* image, size_t size, const char* name);

// Stored byte i is the plain byte XOR (i mod 256); applying this twice
// gives the bytes back.
void ScrambleByOffset(uint8_t* bytes, size_t size);
