/*
 * Builds the game image file that a benchmark run loads, from one of two sources. The workload
 * program is joined with tile and reel graphics made by formula; the demo image is either copied
 * as it is or unpacked into the global board memory, patched there and packed again. Whatever is
 * packed goes out through WriteImage. A step that fails returns false with its reason in `error`.
 */
#include "machine_images.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "board/memory.h"
#include "data/game_image.h"
#include "tools/game_image_builder.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector, just as an empty file does; the callers take
// both as a failed read.
std::vector<uint8_t> ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteImage(const fs::path& dir, const std::vector<uint8_t>& rom, const std::vector<uint8_t>& reels,
                const std::vector<uint8_t>& tiles, std::string& error) {
  std::vector<uint8_t> image;
  if (!BuildGameImage(rom, reels, tiles, image, error)) return false;
  std::error_code failure;
  fs::create_directories(dir, failure);
  if (failure) {
    error = "cannot make " + dir.string() + ": " + failure.message();
    return false;
  }
  std::ofstream out(dir / GameImageName, std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  // A failed open leaves the stream in a failed state, so this one test covers the open as well as
  // the write.
  if (!out) error = "cannot write " + (dir / GameImageName).string();
  return static_cast<bool>(out);
}

}  // namespace

bool PrepareWorkloadImage(const fs::path& workload, const fs::path& dir, bool silentSoundChip,
                          std::string& error) {
  std::vector<uint8_t> rom = ReadWhole(workload);
  if (rom.empty()) {
    error = "cannot read " + workload.string();
    return false;
  }
  if (silentSoundChip) {
    const uint8_t write[] = {0xD3, 0x31};
    auto at = std::search(rom.begin(), rom.end(), std::begin(write), std::end(write));
    // The second search starts one byte after the first hit. It compares bare bytes, not decoded
    // instructions, so the pair must occur just once anywhere in the ROM.
    if (at == rom.end() || std::search(at + 1, rom.end(), std::begin(write), std::end(write)) != rom.end()) {
      error = "the workload has not exactly one OUT (0x31),A";
      return false;
    }
    // Overwriting in place keeps the ROM's length, so every later address and jump still holds.
    at[0] = at[1] = 0x00;
  }
  std::vector<uint8_t> tiles(TileGraphicsSize), reels(ReelGraphicsSize);
  // Even bytes run from 1 to 200, a new value every 64 bytes, and so are never 0: byte 130 gets 1
  // + 2 = 3.
  for (size_t i = 0; i < tiles.size(); ++i) tiles[i] = i % 2 ? 0 : static_cast<uint8_t>(1 + i / 64 % 200);
  // Values stay within 1 to 240, and each 256 bytes shift the stripes by one more: byte 264 gets 1
  // + 33 + 1 = 35.
  for (size_t i = 0; i < reels.size(); ++i) reels[i] = static_cast<uint8_t>(1 + (i / 8 + i / 256) % 240);
  return WriteImage(dir, rom, reels, tiles, error);
}

bool PrepareDemoImage(const fs::path& demoImage, const fs::path& dir, bool everyPollRound, std::string& error) {
  if (!everyPollRound) {
    std::error_code failure;
    fs::create_directories(dir, failure);
    if (!failure) fs::copy_file(demoImage, dir / GameImageName, fs::copy_options::overwrite_existing, failure);
    if (failure) error = "cannot copy " + demoImage.string() + ": " + failure.message();
    return !failure;
  }
  std::vector<uint8_t> image = ReadWhole(demoImage);
  if (image.empty() || !UnpackGameImage(image.data(), image.size(), GameImageName)) {
    error = "cannot unpack " + demoImage.string();
    return false;
  }
  // The patch works on the unpacked program in Memory, so it must come before WriteImage is handed
  // its copy.
  if (!DefeatPollShortcut(Memory, error)) return false;
  return WriteImage(dir, std::vector<uint8_t>(Memory, Memory + ProgramRomSize),
                    std::vector<uint8_t>(ReelGraphics, ReelGraphics + ReelGraphicsSize),
                    std::vector<uint8_t>(TileGraphics, TileGraphics + TileGraphicsSize), error);
}

bool DefeatPollShortcut(uint8_t* program, std::string& error) {
  uint8_t* wait = program + 0x0080;
  if (wait[0] != 0x3A || wait[3] != 0xB7 || wait[4] != 0x28 || wait[5] != 0xFA) {
    error = "the demo's wait loop is not at 0x0080";
    return false;
  }
  const uint8_t low = wait[1], high = wait[2];
  // The jump's distance is 0xF9, or -7: counted from 0x0087, the byte after the jump, it lands on
  // 0x0080 again. The old loop had -6, counted from 0x0086.
  const uint8_t loop[] = {0x21, low, high, 0x7E, 0xB7, 0x28, 0xF9, 0xAF, 0x77, 0xC9};
  std::memcpy(wait, loop, sizeof loop);
  return true;
}
