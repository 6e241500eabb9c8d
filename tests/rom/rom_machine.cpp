/*
 * Loads a Z80 program and its graphics, runs the program frame by frame on the board core, and
 * turns the resulting memory into text, counters and pictures. The CPU, memory, palettes, latches
 * and sound generator are globals of the board core, so two RomMachine objects would drive the
 * same board. PowerOn must come before the first Frame, since it copies the program into Memory
 * and resets the CPU. Frame then advances that state, while Row, Books and Compose only read it.
 * Save and Restore copy it out and back, so a run can branch from one point.
 */
#include "rom_machine.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "board/memory.h"
#include "board/ports.h"
#include "board/psg.h"
#include "cpu/z80.h"

namespace {

// The frame wait of the game's start-up file; time spent there is idle.
constexpr uint16_t WaitLoopStart = 0x0080, WaitLoopEnd = 0x0088;
constexpr int SliceCycles = 3000;
// Covers the highest index Compose can form: 8192 tiles of 64 bytes, or 2048 reel tiles of 256
// bytes, both 524288.
constexpr size_t GraphicsSize = 524288;

// A file that cannot be opened gives an empty vector, which the constructor counts as not loaded.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Appends the raw bytes of a value, so T must be trivially copyable and the result suits only the
// same build.
template <class T>
void Put(std::vector<uint8_t>& out, const T& value) {
  const size_t at = out.size();
  out.resize(at + sizeof value);
  std::memcpy(out.data() + at, &value, sizeof value);
}

template <class T>
void Get(const uint8_t*& in, T& value) {
  std::memcpy(&value, in, sizeof value);
  in += sizeof value;
}

// Passing an earlier result as `crc` continues that sum, because the inversions at the end and the
// start cancel out.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the body alone, but the CRC covers type and body, hence the joined copy.
void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& body) {
  PutBig32(png, static_cast<uint32_t>(body.size()));
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  png.insert(png.end(), typed.begin(), typed.end());
  PutBig32(png, Crc32(typed.data(), typed.size()));
}

}  // namespace

RomMachine::RomMachine() {
  const std::string dir = GAME_ROM_DIR;
  rom_ = ReadFile(dir + "/game.bin");
  reels_ = ReadFile(dir + "/reels.bin");
  tiles_ = ReadFile(dir + "/tiles.bin");
  // Judged before the padding below, which would make missing graphics look present. The 0x8000
  // limit keeps the program clear of the battery RAM that starts there.
  loaded_ = !rom_.empty() && rom_.size() <= 0x8000 && !reels_.empty() && reels_.size() <= GraphicsSize &&
            !tiles_.empty() && tiles_.size() <= GraphicsSize;
  reels_.resize(GraphicsSize, 0);
  tiles_.resize(GraphicsSize, 0);
  // The wait loop starts with LD A,(nn) of the flag the NMI sets.
  if (rom_.size() > WaitLoopStart + 2 && rom_[WaitLoopStart] == 0x3A)
    frameFlag_ = static_cast<uint16_t>(rom_[WaitLoopStart + 1] | rom_[WaitLoopStart + 2] << 8);
}

void RomMachine::PowerOn(bool keepNvram) {
  std::array<uint8_t, 0x800> nvram;
  std::memcpy(nvram.data(), Memory + 0x8000, nvram.size());
  std::memset(Memory, 0, sizeof Memory);
  std::memcpy(Memory, rom_.data(), rom_.size());
  if (keepNvram)
    std::memcpy(Memory + 0x8000, nvram.data(), nvram.size());
  else
    std::memset(Memory + 0x8000, 0xFF, nvram.size());
  Z80Reset();
  RandomSeed = 0x1234;
  InputLatch00 = InputLatch01 = InputLatch11 = InputLatch12 = 0xFF;
  PaletteRamA = PaletteRam{};
  PaletteRamB = PaletteRam{};
  NmiEnable = false;
  ReelSelect = false;
  PsgInit(PsgClock);
}

// The program runs first and the latches change afterwards, so code running in this call still
// reads the previous call's buttons.
void RomMachine::Frame(uint16_t held) {
  lastCycles_ = lastIdle_ = 0;
  for (int remaining = FrameCycles; remaining > 0;) {
    const int slice = std::min(remaining, SliceCycles);
    remaining -= slice;
    // Set afresh, not added to: cycles overspent in one slice are not taken from the next, so a
    // frame's count can pass FrameCycles.
    CycleBudget = slice;
    while (CycleBudget > 0) {
      const uint16_t pc = Z80Regs.PC;
      if (frameFlag_ && pc >= WaitLoopStart && pc < WaitLoopEnd && Memory[frameFlag_] == 0) {
        // Only the NMI at the frame's end sets the flag.
        lastCycles_ += CycleBudget + remaining;
        // With 1200 cycles left in the slice and 20000 after it, both counters grow by 21200.
        lastIdle_ += CycleBudget + remaining;
        CycleBudget = 0;
        remaining = 0;
        break;
      }
      const int32_t before = CycleBudget;
      Z80Execute();
      const int spent = before - CycleBudget;
      lastCycles_ += spent;
      if (pc >= WaitLoopStart && pc < WaitLoopEnd) lastIdle_ += spent;
    }
  }
  // Yields the bit to clear as a 1, and the ~ outside inverts the lot: StopA with StopC gives
  // 0x11, so the latch reads 0xEE.
  auto clear = [held](uint16_t button, uint8_t bit) { return held & button ? static_cast<uint8_t>(1u << bit) : 0; };
  InputLatch00 = static_cast<uint8_t>(~(clear(StopA, 0) | clear(StopB, 2) | clear(StopC, 4)));
  InputLatch01 = static_cast<uint8_t>(~(clear(Bet, 0) | clear(Small, 2) | clear(Start, 4)));
  InputLatch11 = static_cast<uint8_t>(~(clear(KeyIn, 3) | clear(Big, 4) | clear(Double, 5) | clear(Take, 7)));
  InputLatch12 = static_cast<uint8_t>(~clear(KeyOut, 7));
  if (NmiEnable) Z80Nmi();
  sound_.assign(441, 0);
  PsgRender(sound_.data(), 441);
}

void RomMachine::Frames(int count, uint16_t held) {
  for (int i = 0; i < count; ++i) Frame(held);
}

void RomMachine::Press(uint16_t buttons, int frames) {
  Frames(frames, buttons);
  Frames(frames);
}

// Codes lie at 0x8880 and banks 0x800 higher, 64 to a row, so row 26 starts at 0x8F00 and 0x9700.
// The string has 64 characters, making a position in it the tile column.
std::string RomMachine::Row(int row) const {
  std::string s;
  for (int k = 0; k < 64; ++k) {
    const uint8_t code = Memory[0x8880 + 64 * row + k];
    const uint8_t bank = Memory[0x9080 + 64 * row + k] & 0x1F;
    s += bank < 8 && code >= 0x20 && code < 0x60 ? static_cast<char>(code) : '.';
  }
  return s;
}

// Text must lie within one row. Lower case is not found, since codes from 0x60 up read as '.'.
bool RomMachine::ScreenShows(const std::string& text) const {
  for (int r = 0; r < 28; ++r)
    if (Row(r).find(text) != std::string::npos) return true;
  return false;
}

uint32_t RomMachine::Books(BooksField field) const {
  uint32_t v;
  std::memcpy(&v, Memory + field, sizeof v);
  return v;
}

std::vector<uint8_t> RomMachine::Compose() const {
  std::vector<uint8_t> pic(PictureWidth * PictureHeight);
  for (int r = 0; r < 28; ++r)
    for (int k = 0; k < 64; ++k) {
      const unsigned index = (Memory[0x9080 + 64 * r + k] & 0x1Fu) * 256 + Memory[0x8880 + 64 * r + k];
      for (int y = 0; y < 8; ++y)
        std::memcpy(&pic[(8 * r + y) * PictureWidth + 8 * k], &tiles_[index * 64 + y * 8], 8);
    }
  // Fills a rectangle from the reel layer, only where the tile pixel is 0, so the tiles must be
  // drawn first.
  auto window = [&](unsigned map, unsigned scroll, int x0, int columns, int y0, int rows) {
    for (int k = 0; k < columns; ++k)
      for (int y = y0; y < y0 + rows; ++y) {
        const unsigned line = (y + 16 + Memory[scroll + k]) & 0xFF;
        const unsigned cell = map + 64 * (line / 32) + k;
        const unsigned index = (Memory[cell + 0x800] & 0x07u) * 256 + Memory[cell];
        for (int x = 0; x < 8; ++x) {
          uint8_t& dst = pic[y * PictureWidth + x0 + 8 * k + x];
          if (dst == 0) dst = reels_[index * 256 + (line % 32) * 8 + x];
        }
      }
  };
  if (!ReelSelect) {
    window(0x9800, 0xB000, 0, 64, 0, 224);
  } else {
    // Map, scroll and x all start at column 11 (88 pixels). The 8-pixel gaps between the bands
    // show the tile layer alone.
    window(0x9A00 + 11, 0xB200 + 11, 88, 52, 16, 56);
    window(0x9C00 + 11, 0xB400 + 11, 88, 52, 80, 56);
    window(0x9E00 + 11, 0xB600 + 11, 88, 52, 144, 56);
  }
  return pic;
}

void RomMachine::Colour(uint8_t index, uint8_t rgb[3]) const {
  for (int c = 0; c < 3; ++c) rgb[c] = PaletteRamA.Data[3 * index + c];
}

bool RomMachine::WritePng(const std::string& path) const {
  // 8-bit RGB, the picture stretched 1.5 times vertically as on the screen,
  // stored uncompressed (deflate blocks of type 0).
  const std::vector<uint8_t> pic = Compose();
  const int outHeight = PictureHeight * 3 / 2;
  std::vector<uint8_t> raw;
  for (int y = 0; y < outHeight; ++y) {
    raw.push_back(0);
    // Output rows 0 to 5 take source rows 0, 0, 1, 2, 2, 3, so every second source row appears
    // twice.
    const int sy = y * 2 / 3;
    for (int x = 0; x < PictureWidth; ++x) {
      uint8_t rgb[3];
      Colour(pic[sy * PictureWidth + x], rgb);
      raw.insert(raw.end(), rgb, rgb + 3);
    }
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  for (size_t at = 0; at < raw.size();) {
    // A stored block's length has 16 bits, so the data is split. Length and complement go low byte
    // first, unlike PNG's own numbers.
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n)), z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n)), z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
    at += n;
  }
  // Adler-32 of the unpacked data, which ends the zlib stream; `b` must add the already updated
  // `a`.
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
  PutBig32(z, b << 16 | a);
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, header;
  PutBig32(header, PictureWidth);
  PutBig32(header, static_cast<uint32_t>(outHeight));
  header.insert(header.end(), {8, 2, 0, 0, 0});
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(file);
}

// Returns the first match, cut to 16 bits: 0000266A gives 0x266A. A map that cannot be opened also
// gives 0.
uint16_t RomMachine::Address(const std::string& name) {
  // Lines of the map's symbol list read "     0000266A  _strips   paytable".
  std::ifstream map(std::string(GAME_ROM_DIR) + "/game.map");
  std::string line;
  while (std::getline(map, line)) {
    std::istringstream words(line);
    std::string value, symbol;
    if (words >> value >> symbol && symbol == "_" + name && value.size() == 8)
      return static_cast<uint16_t>(std::stoul(value, nullptr, 16));
  }
  return 0;
}

// The order here is the format: a field added or moved must change in Restore too. Cycle counts
// and sound of the last frame are not included.
MachineSnapshot RomMachine::Save() const {
  MachineSnapshot s;
  s.bytes.resize(sizeof Memory);
  std::memcpy(s.bytes.data(), Memory, sizeof Memory);
  Put(s.bytes, Z80Regs);
  Put(s.bytes, RandomSeed);
  Put(s.bytes, PaletteRamA);
  Put(s.bytes, PaletteRamB);
  Put(s.bytes, PaletteDirty);
  Put(s.bytes, ReelSelect);
  Put(s.bytes, NmiEnable);
  Put(s.bytes, PsgState);
  Put(s.bytes, InputLatch00), Put(s.bytes, InputLatch01), Put(s.bytes, InputLatch11), Put(s.bytes, InputLatch12);
  return s;
}

// Needs a snapshot made by Save, as sizes are not checked. RandomSeed comes back too, so a caller
// wanting another seed sets it afterwards.
void RomMachine::Restore(const MachineSnapshot& s) {
  std::memcpy(Memory, s.bytes.data(), sizeof Memory);
  const uint8_t* in = s.bytes.data() + sizeof Memory;
  Get(in, Z80Regs);
  Get(in, RandomSeed);
  Get(in, PaletteRamA);
  Get(in, PaletteRamB);
  Get(in, PaletteDirty);
  Get(in, ReelSelect);
  Get(in, NmiEnable);
  Get(in, PsgState);
  Get(in, InputLatch00), Get(in, InputLatch01), Get(in, InputLatch11), Get(in, InputLatch12);
}
