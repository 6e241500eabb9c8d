// The demo game's ROM on the board core: what a player and an operator
// would see and what the board would report.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/memory.h"
#include "board/ports.h"
#include "cpu/z80.h"
#include "rom_machine.h"
#include "support/warning_capture.h"

namespace {

// Where the reels are on the three-reel screen: the screen columns of each
// 48-pixel reel and the rows of the whole symbol on the pay line.
constexpr int ReelX[3] = {14 * 8, 22 * 8, 30 * 8};
constexpr int ReelWidth = 48;
constexpr int PayLineTop = 92, SymbolHeight = 32;
constexpr int SymbolCount = 8;

class RomTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m.Loaded()) << "build the game_image target first"; }

  void TearDown() override {
    EXPECT_EQ(warnings.Count(), 0u) << (warnings.Texts().empty() ? "" : warnings.Texts()[0]);
  }

  // Colour 5 is white: at full brightness once a fade is over.
  static bool FadedIn() { return PaletteRamA.Data[15] == 252; }
  bool OnGameScreen() const { return ReelSelect && FadedIn() && m.ScreenShows("PAY TABLE"); }
  bool Idle() const { return OnGameScreen() && (m.ScreenShows("PRESS START") || m.ScreenShows("KEY IN TO PLAY")); }
  bool Spinning() const { return m.ScreenShows("STOP THE REELS"); }
  bool WinOffered() const { return m.ScreenShows("TAKE SCORE OR DOUBLE UP"); }

  // Powers on with a blank battery RAM and keys in credits on the game screen.
  void ToGameScreen(int keyIns = 1) {
    m.PowerOn();
    m.Frames(30);
    for (int i = 0; i < keyIns; ++i) m.Press(KeyIn);
    ASSERT_TRUE(m.RunUntil([&] { return Idle(); }, 200));
    Settle();
  }

  // The program may be in the middle of redrawing when a test first sees
  // a change: a few frames let it finish.
  void Settle() { m.Frames(3); }

  // The number the left panel shows in a row (credit 3, bet 6, win 9).
  long PanelNumber(int row) const { return std::atol(m.Row(row).substr(1, 9).c_str()); }

  // Spins, stops all reels `delay` frames after the start, and waits for
  // the outcome; true when a win is offered.
  bool SpinAndStop(int delay) {
    m.Press(Start, 2);
    m.Frames(delay);
    m.Press(AllStop, 2);
    EXPECT_TRUE(m.RunUntil([&] { return !Spinning(); }, 400));
    Settle();
    return WinOffered();
  }

  // From the game screen: finds a stop timing that wins and leaves the
  // machine with the win offered.
  void FindWin() {
    const MachineSnapshot before = m.Save();
    for (int delay = 0; delay < 200; ++delay) {
      m.Restore(before);
      if (SpinAndStop(delay)) return;
    }
    FAIL() << "no stop timing gives a win";
  }

  // Which symbol the pay line of reel r shows whole, or -1.
  int PayLineSymbol(const std::vector<uint8_t>& pic, int r) const {
    const std::vector<uint8_t>& g = m.ReelGraphics();
    for (int s = 0; s < SymbolCount; ++s) {
      bool same = true;
      for (int y = 0; y < SymbolHeight && same; ++y)
        for (int x = 0; x < ReelWidth && same; ++x) {
          const size_t tile = static_cast<size_t>(8 * s + x / 8);
          same = pic[(PayLineTop + y) * RomMachine::PictureWidth + ReelX[r] + x] == g[tile * 256 + y * 8 + x % 8];
        }
      if (same) return s;
    }
    return -1;
  }

  bool ReelWindowsDiffer(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int r) const {
    for (int y = 16; y < 200; ++y)
      for (int x = ReelX[r]; x < ReelX[r] + ReelWidth; ++x)
        if (a[y * RomMachine::PictureWidth + x] != b[y * RomMachine::PictureWidth + x]) return true;
    return false;
  }

  WarningCapture warnings;
  RomMachine m;
};

TEST_F(RomTest, AttractScreenWavesItsBannerInTheSingleLayout) {
  m.PowerOn();
  m.Frames(60);
  EXPECT_TRUE(NmiEnable);
  EXPECT_FALSE(ReelSelect);
  EXPECT_TRUE(m.ScreenShows("CREDIT"));
  std::vector<uint8_t> before(Memory + 0xB000, Memory + 0xB040);
  m.Frame();
  EXPECT_NE(std::vector<uint8_t>(Memory + 0xB000, Memory + 0xB040), before) << "the column scroll must move";
  // Faded in: the palette is lit, and the text on it blinks.
  EXPECT_GT(PaletteRamA.Data[3 * 5], 200) << "white at full brightness";
  bool shown = false, hidden = false;
  for (int i = 0; i < 80; ++i, m.Frame()) (m.ScreenShows("KEY IN TO PLAY") ? shown : hidden) = true;
  EXPECT_TRUE(shown && hidden);
}

TEST_F(RomTest, BookKeepingStartsFromABlankOrDamagedRamAndSurvivesARestart) {
  ToGameScreen(2);
  EXPECT_EQ(std::memcmp(Memory + 0x8000, "SLV1", 4), 0);
  const uint32_t credits = m.Books(Credits);
  EXPECT_GT(credits, 0u);
  EXPECT_EQ(m.Books(TotalIn), credits);

  m.PowerOn(true);
  m.Frames(30);
  EXPECT_EQ(m.Books(Credits), credits) << "kept by the battery";
  EXPECT_EQ(m.Books(TotalIn), credits);

  Memory[0x8009] ^= 0x40;  // a damaged total
  m.PowerOn(true);
  m.Frames(30);
  EXPECT_EQ(m.Books(Credits), 0u) << "a failed sum starts the books again";
  EXPECT_EQ(m.Books(TotalIn), 0u);
}

TEST_F(RomTest, ASpinChargesTheBetScrollsTheReelsAndStopsOnWholeSymbols) {
  ToGameScreen(2);
  m.Press(Bet);
  m.Press(Bet);
  const uint32_t credits = m.Books(Credits);
  ASSERT_EQ(PanelNumber(6), 3) << m.Row(6);

  m.Press(Start, 2);
  ASSERT_TRUE(Spinning());
  EXPECT_EQ(m.Books(Credits), credits - 3);
  EXPECT_EQ(m.Books(Games), 1u);

  m.Frames(10);
  bool sound = false;
  for (int i = 0; i < 30; ++i) {
    const std::vector<uint8_t> a = m.Compose();
    m.Frame();
    const std::vector<uint8_t> b = m.Compose();
    for (int r = 0; r < 3; ++r) EXPECT_TRUE(ReelWindowsDiffer(a, b, r)) << "reel " << r << " frame " << i;
    const auto [lo, hi] = std::minmax_element(m.LastSound().begin(), m.LastSound().end());
    sound = sound || *hi > *lo;
  }
  EXPECT_TRUE(sound) << "the spin must be heard";

  // Without a stop button the reels stop by themselves.
  ASSERT_TRUE(m.RunUntil([&] { return !Spinning(); }, 400));
  const std::vector<uint8_t> pic = m.Compose();
  for (int r = 0; r < 3; ++r) EXPECT_GE(PayLineSymbol(pic, r), 0) << "reel " << r;
}

TEST_F(RomTest, EachStopButtonStopsItsOwnReel) {
  struct Case {
    uint16_t button;
    int reel;
  };
  for (const Case c : {Case{StopA, 0}, Case{Big, 0}, Case{StopB, 1}, Case{Double, 1}, Case{StopC, 2},
                       Case{Small, 2}}) {
    ToGameScreen();
    m.Press(Start, 2);
    m.Frames(40);
    m.Press(c.button, 2);
    m.Frames(20);
    const std::vector<uint8_t> a = m.Compose();
    m.Frame();
    const std::vector<uint8_t> b = m.Compose();
    for (int r = 0; r < 3; ++r)
      EXPECT_EQ(ReelWindowsDiffer(a, b, r), r != c.reel) << "button " << c.button << " reel " << r;
  }
}

TEST_F(RomTest, TakeScoreMovesTheWinToTheCredits) {
  ToGameScreen();
  FindWin();
  const long win = PanelNumber(9);
  ASSERT_GT(win, 0);
  const uint32_t credits = m.Books(Credits);
  m.Press(Take);
  ASSERT_TRUE(m.RunUntil([&] { return PanelNumber(9) == 0 && Idle(); }, 600));
  Settle();
  EXPECT_EQ(m.Books(Credits), credits + static_cast<uint32_t>(win));
  EXPECT_EQ(m.Books(TotalWon), static_cast<uint32_t>(win));
}

TEST_F(RomTest, DoubleUpDoublesOrLosesTheWinOnTheDrawnNumber) {
  ToGameScreen();
  FindWin();
  const long win = PanelNumber(9);
  const MachineSnapshot offered = m.Save();
  bool won = false, lost = false;
  for (uint16_t seed = 1; seed < 40 && !(won && lost); ++seed) {
    m.Restore(offered);
    RandomSeed = static_cast<uint16_t>(seed * 977);
    m.Press(Double);
    ASSERT_TRUE(m.ScreenShows("BIG OR SMALL")) << m.Row(26);
    m.Press(seed % 2 ? Big : Small);
    ASSERT_TRUE(m.RunUntil([&] { return m.ScreenShows("YOU WIN") || m.ScreenShows("YOU LOSE"); }, 200));
    Settle();
    const long after = PanelNumber(9);
    if (m.ScreenShows("YOU WIN")) {
      won = true;
      EXPECT_EQ(after, 2 * win);
    } else {
      lost = true;
      EXPECT_EQ(after, 0);
      EXPECT_TRUE(m.RunUntil([&] { return Idle(); }, 200));
    }
  }
  EXPECT_TRUE(won);
  EXPECT_TRUE(lost);
}

TEST_F(RomTest, KeyOutPaysAllCreditsOut) {
  ToGameScreen(3);
  const uint32_t credits = m.Books(Credits);
  m.Press(KeyOut);
  EXPECT_EQ(m.Books(Credits), 0u);
  EXPECT_EQ(m.Books(TotalOut), credits);
  EXPECT_EQ(m.Books(TotalIn), credits);
}

TEST_F(RomTest, TheOperatorOpensTheBookKeepingWithTakeScoreAndBet) {
  ToGameScreen();
  m.Frames(2, Take);
  m.Press(Take | Bet);
  ASSERT_TRUE(m.RunUntil([&] { return m.ScreenShows("BOOK-KEEPING"); }, 100));
  Settle();
  EXPECT_NE(m.Row(21).find("PALETTE MEMORY B"), std::string::npos) << m.Row(21);
  EXPECT_NE(m.Row(21).find("OK"), std::string::npos) << m.Row(21);
  EXPECT_NE(m.Row(22).find("INITIALISED"), std::string::npos) << m.Row(22);
  EXPECT_NE(m.Row(10).find("GAMES PLAYED"), std::string::npos) << m.Row(10);
  // The DIP banks as the board wires them.
  EXPECT_NE(m.Row(17).find("E0"), std::string::npos);
  EXPECT_NE(m.Row(17).find("0B"), std::string::npos);
  EXPECT_NE(m.Row(17).find("87"), std::string::npos);
  m.Press(Start);
  EXPECT_TRUE(m.RunUntil([&] { return Idle(); }, 100));
}

// A long session pressing every input in every state: nothing the program
// does may reach an unmapped address, an undecoded port or an opcode the
// core does not have, and it must keep time with the frame.
TEST_F(RomTest, ALongSessionWithEveryInputStaysOnTheBoard) {
  const uint16_t buttons[] = {StopA, StopB, StopC, Big, Double, Small, Bet, Start, Take, KeyIn, KeyOut, AllStop};
  uint32_t seed = 99;
  long busy = 0, total = 0;
  int worst = 0;
  m.PowerOn();
  for (int i = 0; i < 30000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const uint32_t pick = (seed >> 16) % 40;
    m.Frame(pick < 12 ? buttons[pick] : pick < 14 ? static_cast<uint16_t>(Take | Bet) : 0);
    busy += m.LastFrameCycles() - m.LastIdleCycles();
    total += m.LastFrameCycles();
    if (i > 60) worst = std::max(worst, m.LastFrameCycles() - m.LastIdleCycles());
    ASSERT_EQ(warnings.Count(), 0u) << "frame " << i << ": " << warnings.Texts()[0];
  }
  EXPECT_GT(m.Books(Games), 0u);
  const double share = static_cast<double>(busy) / static_cast<double>(total);
  RecordProperty("busy_share_percent", static_cast<int>(share * 100));
  RecordProperty("worst_frame_cycles", worst);
  std::printf("game busy %.1f%% of the frame cycles on average, worst frame %d cycles\n", share * 100, worst);
}

}  // namespace
