#pragma once
// Runs the demo game's ROM on the board core the way the frame loop does:
// 50000-cycle frames in slices of 3000, the input latches rebuilt at the
// frame end and then the NMI while the program enables it. Also composes
// the picture from video memory, to look at what the player would see.

#include <cstdint>
#include <string>
#include <vector>

// Buttons as the harness presses them: each clears one latch bit.
enum Button : uint16_t {
  StopA = 1 << 0,    // port 0x00 bit 0 (keypad 1)
  StopB = 1 << 1,    // port 0x00 bit 2 (keypad 2)
  StopC = 1 << 2,    // port 0x00 bit 4 (keypad 3)
  Big = 1 << 3,      // port 0x11 bit 4 (keypad 4)
  Double = 1 << 4,   // port 0x11 bit 5 (keypad 5)
  Small = 1 << 5,    // port 0x01 bit 2 (keypad 6)
  Bet = 1 << 6,      // port 0x01 bit 0
  Start = 1 << 7,    // port 0x01 bit 4
  Take = 1 << 8,     // port 0x11 bit 7
  KeyIn = 1 << 9,    // port 0x11 bit 3
  KeyOut = 1 << 10,  // port 0x12 bit 7
  AllStop = StopA | StopB | StopC,
};

// Book-keeping fields of the battery-backed RAM, by address: after the
// four bytes "SLV2" seven 32-bit counters, then a 16-bit check sum.
enum BooksField : uint16_t {
  Credits = 0x8004,
  TotalIn = 0x8008,
  TotalOut = 0x800C,
  TotalBet = 0x8010,
  TotalWon = 0x8014,
  Games = 0x8018,
  GamesWon = 0x801C,
};
inline constexpr uint16_t BooksCheck = 0x8020;

struct MachineSnapshot;

class RomMachine {
 public:
  static constexpr int FrameCycles = 50000;
  static constexpr int PictureWidth = 512, PictureHeight = 224;

  // Reads game.bin, reels.bin and tiles.bin from the ROM build folder.
  RomMachine();
  bool Loaded() const { return loaded_; }

  // Power-on with the battery RAM all 0xFF (a blank battery), or kept from
  // the previous run with `keepNvram`.
  void PowerOn(bool keepNvram = false);

  // One frame; `held` are the buttons down at its end, which the NMI samples.
  void Frame(uint16_t held = 0);
  void Frames(int count, uint16_t held = 0);
  // Holds the buttons for `frames` frames, then releases them for as long.
  void Press(uint16_t buttons, int frames = 3);
  // Runs frames until `done` holds or `limit` frames pass; returns whether it held.
  template <class Done>
  bool RunUntil(Done done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  // The characters of a visible tile row (codes as ASCII, others as '.').
  std::string Row(int row) const;
  bool ScreenShows(const std::string& text) const;
  uint32_t Books(BooksField field) const;

  // The board's picture: tile layer over the reel layer, palette indices.
  std::vector<uint8_t> Compose() const;
  // The displayed colour of an index as 8-bit R, G, B.
  void Colour(uint8_t index, uint8_t rgb[3]) const;
  bool WritePng(const std::string& path) const;

  // Cycles of the last frame, and the part of them spent in the frame wait.
  // Once the program waits for the frame's NMI, the rest of the frame is
  // counted as waited without being run: the wait loop changes nothing.
  int LastFrameCycles() const { return lastCycles_; }
  int LastIdleCycles() const { return lastIdle_; }
  // Sound of the last frame: 441 samples from the sound generator.
  const std::vector<int16_t>& LastSound() const { return sound_; }
  const std::vector<uint8_t>& ReelGraphics() const { return reels_; }

  // The address of a global of the game program (its C name, "pay_table"),
  // from the linker's map beside the ROM; 0 when the map does not list it.
  static uint16_t Address(const std::string& name);
  // A byte of the program ROM.
  uint8_t RomByte(uint16_t address) const { return address < rom_.size() ? rom_[address] : 0xFF; }

  MachineSnapshot Save() const;
  void Restore(const MachineSnapshot& s);

 private:
  bool loaded_ = false;
  std::vector<uint8_t> rom_, reels_, tiles_;
  std::vector<int16_t> sound_;
  int lastCycles_ = 0, lastIdle_ = 0;
  uint16_t frameFlag_ = 0;  // the byte the wait loop polls; 0 when the loop is not the expected one
};

struct MachineSnapshot {
  std::vector<uint8_t> bytes;
};
