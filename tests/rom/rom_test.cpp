// The demo game's ROM on the board core: what a player and an operator
// would see and hear, and what the board would report.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "board/memory.h"
#include "board/ports.h"
#include "cpu/z80.h"
#include "layout.h"
#include "rom_machine.h"
#include "support/warning_capture.h"
#include "video/images.h"

namespace {

// The reel windows on the three-reel screen: each reel is 48 pixels wide
// from its screen column, and each of its three rows is a 56-row band of
// the reel layer; the bars between the bands are the tile layer.
constexpr int ReelX[3] = {14 * 8, 22 * 8, 30 * 8};
constexpr int ReelWidth = 8 * SYMBOL_COLUMNS;
constexpr int BandY[3] = {16, 80, 144};
constexpr int BandRows = 56;
constexpr int Width = RomMachine::PictureWidth;

constexpr int TopLines = 3;  // 7-7-7, BAR-BAR-BAR, STAR-STAR-STAR

bool Sounds(const RomMachine& m) {
  const auto [lo, hi] = std::minmax_element(m.LastSound().begin(), m.LastSound().end());
  return *hi > *lo;
}

// The line the pay table pays for three pay line symbols, by the rules the
// screen's table shows: three of a kind, then cherry, cherry, any, then
// cherry, any, any; -1 for none.
int PaidLine(const int s[3]) {
  static const int ThreeOfAKind[SYMBOL_COUNT] = {0, 1, 2, 3, 4, 5, 6, 7};
  if (s[0] == s[1] && s[1] == s[2]) return ThreeOfAKind[s[0]];
  if (s[0] == SYM_CHERRY) return s[1] == SYM_CHERRY ? 8 : 9;
  return -1;
}

// The bottom row names the buttons, which mouse and keys both press: in
// the order of the strip of mouse buttons that stands right under it, each
// name within its own button's columns, and nothing else on the row (no
// key names: the board cannot tell keys from mouse).
void ExpectButtonNamesOverTheStrip(const RomMachine& m) {
  static const char* const Names[ButtonCount] = {"BIG",    "DOUBLE", "SMALL", "STOP A", "B",
                                                 "C",      "ALL STOP", "TAKE", "START",  "BET"};
  const std::string hint = m.Row(27);
  auto blank = [](char c) { return c == ' ' || c == '.'; };  // a space, or no text at all
  std::string rest = hint;
  int x = 0;
  for (int i = 0; i < ButtonCount; ++i) {
    const int first = x / 8, end = (x + ButtonWidths[i]) / 8;  // tile columns
    x += ButtonWidths[i];
    const std::string place = hint.substr(first, end - first);
    const size_t at = place.find(Names[i]);
    ASSERT_NE(at, std::string::npos) << Names[i] << " over button " << i << " in \"" << hint << "\"";
    rest.replace(first + at, std::strlen(Names[i]), std::strlen(Names[i]), ' ');
    // A name stands clear of its neighbours.
    const size_t begin = first + at, after = begin + std::strlen(Names[i]);
    EXPECT_TRUE(begin == 0 || blank(hint[begin - 1])) << Names[i] << " in \"" << hint << "\"";
    EXPECT_TRUE(after == hint.size() || blank(hint[after])) << Names[i] << " in \"" << hint << "\"";
  }
  EXPECT_EQ(rest.find_first_not_of(" ."), std::string::npos) << "more than the names: \"" << hint << "\"";
}

// No line of text in rows first..last, columns 0..columns-1, stands right
// on another: a blank row (or a tile that is not text) between any two.
void ExpectNoLinesTouch(const RomMachine& m, int first, int last, int columns, const char* where) {
  for (int r = first; r < last; ++r) {
    const std::string a = m.Row(r), b = m.Row(r + 1);
    for (int k = 0; k < columns; ++k)
      EXPECT_FALSE(a[k] != ' ' && a[k] != '.' && b[k] != ' ' && b[k] != '.')
          << where << ": rows " << r << " and " << r + 1 << " touch\n" << a.substr(0, columns) << "\n" << b.substr(0, columns);
  }
}

class RomTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m.Loaded()) << "build the game_image target first"; }

  void TearDown() override { EXPECT_EQ(warnings.Count(), 0u) << (warnings.Texts().empty() ? "" : warnings.Texts()[0]); }

  // Colour 5 is white: at full brightness once a fade is over.
  static bool FadedIn() { return PaletteRamA.Data[15] == 252; }
  bool OnGameScreen() const { return ReelSelect && FadedIn() && m.ScreenShows("PAY TABLE"); }
  bool Says(const char* text) const { return m.Row(26).find(text) != std::string::npos; }
  bool Idle() const { return OnGameScreen() && (Says("PRESS START") || Says("KEY IN TO PLAY")); }
  bool Spinning() const { return Says("STOP THE REELS"); }
  bool WinOffered() const { return Says("TAKE SCORE OR DOUBLE UP"); }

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

  // Presses START; returns the pay line symbols the spin has drawn.
  std::vector<int> StartSpin() {
    m.Frame(Start);
    EXPECT_TRUE(m.RunUntil([&] { return Spinning(); }, 5)) << m.Row(26);
    const uint16_t at = RomMachine::Address("spin_outcome");
    EXPECT_NE(at, 0) << "the map names no spin_outcome";
    return {Memory[at], Memory[at + 1], Memory[at + 2]};
  }

  void WaitForStop() {
    EXPECT_TRUE(m.RunUntil([&] { return !Spinning(); }, 600)) << m.Row(26);
    Settle();
  }

  // From the game screen: a spin whose drawn result is `wanted` (a pay
  // table line, or -1 for a loss), found by trying seeds of the board's
  // generator at START; the reels are left spinning.
  std::vector<int> StartDrawing(int wanted, int tries = 20000) {
    const MachineSnapshot before = m.Save();
    for (int seed = 0; seed < tries; ++seed) {
      m.Restore(before);
      RandomSeed = static_cast<uint16_t>(seed * 7919);
      const std::vector<int> s = StartSpin();
      const int symbols[3] = {s[0], s[1], s[2]};
      if (PaidLine(symbols) == wanted) return s;
    }
    ADD_FAILURE() << "no seed draws line " << wanted;
    return {};
  }

  // A spin that wins (cherry, any, any), stopped and counted, with the win
  // on offer.
  void FindWin() {
    StartDrawing(9);
    m.Press(AllStop, 2);
    WaitForStop();
    ASSERT_TRUE(m.RunUntil([&] { return WinOffered(); }, 600)) << m.Row(26);
    Settle();
  }

  // The pixels of row `band` of reel r's window.
  static std::vector<uint8_t> Band(const std::vector<uint8_t>& pic, int r, int band) {
    std::vector<uint8_t> out;
    for (int y = BandY[band]; y < BandY[band] + BandRows; ++y)
      out.insert(out.end(), pic.begin() + y * Width + ReelX[r], pic.begin() + y * Width + ReelX[r] + ReelWidth);
    return out;
  }

  // Line `line` (0..63) of symbol s's cell on the strip, columns 0..47.
  std::vector<uint8_t> CellLine(int s, int line) const {
    const std::vector<uint8_t>& g = m.ReelGraphics();
    std::vector<uint8_t> out;
    for (int c = 0; c < SYMBOL_COLUMNS; ++c) {
      const size_t tile = static_cast<size_t>(16 * s + (line < 32 ? 0 : 8) + c);
      const size_t at = tile * 256 + static_cast<size_t>(line % 32) * 8;
      out.insert(out.end(), g.begin() + static_cast<long>(at), g.begin() + static_cast<long>(at + 8));
    }
    return out;
  }

  // The symbol a band shows whole: the lines of its cell that the band
  // leaves between the bars, exactly; -1 when it shows anything else.
  int WholeSymbol(const std::vector<uint8_t>& pic, int r, int band) const {
    const std::vector<uint8_t> shown = Band(pic, r, band);
    for (int s = 0; s < SYMBOL_COUNT; ++s) {
      std::vector<uint8_t> cell;
      for (int line = SYMBOL_HIDDEN; line < SYMBOL_HIDDEN + BandRows; ++line) {
        const std::vector<uint8_t> l = CellLine(s, line);
        cell.insert(cell.end(), l.begin(), l.end());
      }
      if (cell == shown) return s;
    }
    return -1;
  }

  // Every row of every reel window shows one whole symbol, the pay line
  // row the symbols `payLine` (when given), and no row off the pay line
  // three of a kind.
  void ExpectWholeSymbols(const std::vector<int>& payLine, const char* when) {
    const std::vector<uint8_t> pic = m.Compose();
    int rows[3][3];
    for (int r = 0; r < 3; ++r)
      for (int band = 0; band < 3; ++band) {
        rows[band][r] = WholeSymbol(pic, r, band);
        EXPECT_GE(rows[band][r], 0) << when << ": reel " << r << " row " << band;
      }
    for (int r = 0; r < 3 && !payLine.empty(); ++r) EXPECT_EQ(rows[1][r], payLine[r]) << when << ": reel " << r;
    for (int band : {0, 2})
      EXPECT_FALSE(rows[band][0] == rows[band][1] && rows[band][1] == rows[band][2])
          << when << ": row " << band << " shows three of a kind off the pay line";
  }

  bool ReelWindowsDiffer(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int r) const {
    for (int y = BandY[0]; y < BandY[2] + BandRows; ++y)
      for (int x = ReelX[r]; x < ReelX[r] + ReelWidth; ++x)
        if (a[y * Width + x] != b[y * Width + x]) return true;
    return false;
  }

  // The book-keeping totals add up, and the check sum the game keeps
  // after them matches: from 0x5A17, rotated left one bit and the next
  // byte added, over the 32 bytes before it.
  void ExpectBooksWhole(const char* when) {
    EXPECT_EQ(m.Books(TotalIn) + m.Books(TotalWon), m.Books(TotalOut) + m.Books(TotalBet) + m.Books(Credits)) << when;
    uint16_t sum = 0x5A17;
    for (uint16_t a = 0x8000; a < BooksCheck; ++a) sum = static_cast<uint16_t>(((sum << 1) | (sum >> 15)) + Memory[a]);
    EXPECT_EQ(Memory[BooksCheck] | Memory[BooksCheck + 1] << 8, sum) << when;
  }

  WarningCapture warnings;
  RomMachine m;
};

TEST_F(RomTest, AttractScreenWavesItsBannerAndPlaysATuneNowAndThen) {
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

  // Over two minutes: a tune comes more than once, but most of the time
  // the screen is quiet.
  int loud = 0, tunes = 0;
  bool was = false;
  for (int i = 0; i < 7200; ++i) {
    m.Frame();
    const bool now = Sounds(m);
    loud += now;
    tunes += now && !was;
    was = now;
  }
  EXPECT_GE(tunes, 2);
  EXPECT_GT(loud, 120) << "a tune of a couple of seconds";
  EXPECT_LT(loud, 7200 / 5);
}

TEST_F(RomTest, BookKeepingStartsAgainFromABlankDamagedOrOlderRamAndSurvivesARestart) {
  ToGameScreen(2);
  EXPECT_EQ(std::memcmp(Memory + 0x8000, "SLV2", 4), 0);
  const uint32_t credits = m.Books(Credits);
  EXPECT_GT(credits, 0u);
  EXPECT_EQ(m.Books(TotalIn), credits);
  ExpectBooksWhole("after Key In");

  m.PowerOn(true);
  m.Frames(30);
  EXPECT_EQ(m.Books(Credits), credits) << "kept by the battery";
  EXPECT_EQ(m.Books(TotalIn), credits);

  // A damaged total, and the RAM of the earlier layout ("SLV1": five
  // counters and its own check sum, whole), each start the books again.
  struct Case {
    const char* what;
    void (*spoil)();
  };
  const Case cases[] = {
      {"a damaged total", [] { Memory[0x8009] ^= 0x40; }},
      {"the earlier layout",
       [] {
         std::memcpy(Memory + 0x8000, "SLV1", 4);
         const uint32_t old[5] = {500, 700, 100, 40, 9000};  // credits, in, out, games, won
         std::memcpy(Memory + 0x8004, old, sizeof old);
         uint16_t sum = 0x5A17;
         for (uint16_t a = 0x8000; a < 0x8018; ++a) sum = static_cast<uint16_t>(((sum << 1) | (sum >> 15)) + Memory[a]);
         Memory[0x8018] = static_cast<uint8_t>(sum), Memory[0x8019] = static_cast<uint8_t>(sum >> 8);
       }},
  };
  const MachineSnapshot kept = m.Save();
  for (const Case& c : cases) {
    m.Restore(kept);
    c.spoil();
    m.PowerOn(true);
    m.Frames(30);
    EXPECT_EQ(std::memcmp(Memory + 0x8000, "SLV2", 4), 0) << c.what;
    for (BooksField f : {Credits, TotalIn, TotalOut, TotalBet, TotalWon, Games, GamesWon})
      EXPECT_EQ(m.Books(f), 0u) << c.what << ", field at " << std::hex << f;
    ExpectBooksWhole(c.what);
    // The game plays on from there.
    m.Press(KeyIn);
    EXPECT_TRUE(m.RunUntil([&] { return Idle(); }, 200)) << c.what;
  }
}

TEST_F(RomTest, ASpinChargesTheBetScrollsTheReelsAndStopsOnTheDrawnSymbols) {
  ToGameScreen(2);
  m.Press(Bet);
  m.Press(Bet);
  const uint32_t credits = m.Books(Credits);
  ASSERT_EQ(PanelNumber(6), 3) << m.Row(6);

  const std::vector<int> drawn = StartSpin();
  EXPECT_EQ(m.Books(Credits), credits - 3);
  EXPECT_EQ(m.Books(TotalBet), 3u);
  EXPECT_EQ(m.Books(Games), 1u);

  m.Frames(20);
  bool sound = false;
  for (int i = 0; i < 30; ++i) {
    const std::vector<uint8_t> a = m.Compose();
    m.Frame();
    const std::vector<uint8_t> b = m.Compose();
    for (int r = 0; r < 3; ++r) EXPECT_TRUE(ReelWindowsDiffer(a, b, r)) << "reel " << r << " frame " << i;
    sound = sound || Sounds(m);
  }
  EXPECT_TRUE(sound) << "the spin must be heard";

  // Without a stop button the reels stop by themselves, on the drawn line.
  WaitForStop();
  ExpectWholeSymbols(drawn, "stopped by itself");
  ExpectButtonNamesOverTheStrip(m);
}


// Whole symbols in every row at several stop positions, and at the start
// of the game from several seeds, where nothing may look like a win.
TEST_F(RomTest, EveryRowOfEveryReelWindowShowsOneWholeSymbol) {
  // The cell lines the bars cover when a reel stands are plain reel surface.
  for (int s = 0; s < SYMBOL_COUNT; ++s)
    for (int line : {0, 1, 2, 3, 60, 61, 62, 63})
      for (uint8_t p : CellLine(s, line))
        EXPECT_TRUE(p == PAL_CREAM || p == PAL_SHADE) << "symbol " << s << " line " << line;

  std::set<std::vector<int>> starts;
  for (const uint16_t seed : std::vector<uint16_t>{0x0000, 0x1234, 0x8001, 0xBEEF, 0xFFFF}) {
    m.PowerOn();
    RandomSeed = seed;
    m.Frames(30);
    m.Press(KeyIn);
    ASSERT_TRUE(m.RunUntil([&] { return Idle(); }, 200));
    Settle();
    const std::vector<uint8_t> pic = m.Compose();
    const int payLine[3] = {WholeSymbol(pic, 0, 1), WholeSymbol(pic, 1, 1), WholeSymbol(pic, 2, 1)};
    EXPECT_EQ(PaidLine(payLine), -1) << "seed " << seed << ": the reels stand on a paying line";
    starts.insert({payLine[0], payLine[1], payLine[2]});
    ExpectWholeSymbols({}, "at the start");
  }
  EXPECT_GE(starts.size(), 3u) << "the reels start where chance puts them";

  m.Press(KeyIn);
  for (int game = 0; game < 12; ++game) {
    const std::vector<int> drawn = StartSpin();
    // Stops at all sorts of moments, all three at once or one by one.
    const int delay = 24 + 13 * game;
    if (game % 3 == 0) {
      m.Frames(delay);
      m.Press(AllStop, 2);
    } else {
      for (uint16_t stop : {StopA, StopB, StopC}) {
        m.Frames(delay / 3);
        m.Press(stop, 1);
      }
    }
    WaitForStop();
    ExpectWholeSymbols(drawn, ("game " + std::to_string(game)).c_str());
    ASSERT_TRUE(m.RunUntil(
        [&] {
          if (WinOffered()) m.Press(Take);
          return Idle();
        },
        600));
    Settle();
  }
}

TEST_F(RomTest, EachStopButtonStopsItsOwnReel) {
  struct Case {
    uint16_t button;
    int reel;
  };
  for (const Case c : {Case{StopA, 0}, Case{Big, 0}, Case{StopB, 1}, Case{Double, 1}, Case{StopC, 2}, Case{Small, 2}}) {
    ToGameScreen();
    StartSpin();
    m.Frames(40);
    m.Press(c.button, 2);
    m.Frames(60);  // the reel brakes within a turn of its strip
    const std::vector<uint8_t> a = m.Compose();
    m.Frame();
    const std::vector<uint8_t> b = m.Compose();
    for (int r = 0; r < 3; ++r)
      EXPECT_EQ(ReelWindowsDiffer(a, b, r), r != c.reel) << "button " << c.button << " reel " << r;
  }
}

// The result is drawn at START: however and whenever the reels are stopped,
// they come to rest on it.
TEST_F(RomTest, TheDrawnResultComesUpHoweverTheReelsAreStopped) {
  ToGameScreen();
  const MachineSnapshot idle = m.Save();
  for (int spin = 0; spin < 4; ++spin) {
    m.Restore(idle);
    RandomSeed = static_cast<uint16_t>(1000 + 333 * spin);
    const std::vector<int> drawn = StartSpin();
    const MachineSnapshot started = m.Save();
    struct Way {
      const char* name;
      std::vector<std::pair<int, uint16_t>> presses;  // frames after START, buttons
    };
    const Way ways[] = {
        {"by themselves", {}},
        {"ALL STOP at once", {{0, AllStop}}},
        {"ALL STOP later", {{77, AllStop}}},
        {"one by one", {{30, StopC}, {31, StopA}, {90, StopB}}},
        {"by the second buttons", {{25, Small}, {26, Double}, {27, Big}}},
    };
    for (const Way& way : ways) {
      m.Restore(started);
      int frame = 0;
      for (const auto& [at, button] : way.presses) {
        m.Frames(at - frame);
        m.Frame(button);
        frame = at + 1;
      }
      WaitForStop();
      ExpectWholeSymbols(drawn, way.name);
    }
  }
}

TEST_F(RomTest, AWinCountsUpAndTakeScoreCountsItIntoTheCredits) {
  ToGameScreen();
  const uint32_t credits = m.Books(Credits);
  FindWin();
  const long win = PanelNumber(9);
  ASSERT_GT(win, 0);
  EXPECT_EQ(m.Books(GamesWon), 1u);
  EXPECT_EQ(m.Books(TotalWon), 0u) << "on offer, not yet taken";

  m.Frame(Take);
  std::vector<long> creditsSeen;
  int ticks = 0;
  ASSERT_TRUE(m.RunUntil(
      [&] {
        creditsSeen.push_back(PanelNumber(3));
        ticks += Sounds(m);
        return PanelNumber(9) == 0 && Idle();
      },
      600));
  Settle();
  EXPECT_EQ(m.Books(Credits), credits - 1 + static_cast<uint32_t>(win));
  EXPECT_EQ(m.Books(TotalWon), static_cast<uint32_t>(win));
  // Counted up, step by step, with ticks.
  std::set<long> distinct(creditsSeen.begin(), creditsSeen.end());
  EXPECT_GE(distinct.size(), std::min<size_t>(3, static_cast<size_t>(win))) << "the credits count up";
  EXPECT_GT(ticks, 0);
  ExpectBooksWhole("after TAKE SCORE");
}

TEST_F(RomTest, AWinCountsUpBeforeItIsOffered) {
  ToGameScreen(5);
  for (int i = 0; i < 7; ++i) m.Press(Bet);  // BET 8: cherry, any, any pays 16
  StartDrawing(9);
  m.Press(AllStop, 2);
  ASSERT_TRUE(m.RunUntil([&] { return !Spinning(); }, 600));
  std::set<long> shown;
  int ticks = 0;
  ASSERT_TRUE(m.RunUntil(
      [&] {
        shown.insert(PanelNumber(9));
        ticks += Sounds(m);
        return WinOffered();
      },
      600));
  Settle();
  EXPECT_EQ(PanelNumber(9), 16);
  EXPECT_GE(shown.size(), 5u) << "the win counts up from 0";
  EXPECT_GT(ticks, 5);
}

TEST_F(RomTest, TheTopLinesGetTheirOwnCelebration) {
  ToGameScreen();
  const MachineSnapshot idle = m.Save();
  struct Seen {
    int litFrames = 0, loudFrames = 0, framesToOffer = 0;
    bool bigWin = false;
  };
  auto watch = [&](int line) {
    m.Restore(idle);
    StartDrawing(line, 60000);
    m.Press(AllStop, 2);
    WaitForStop();
    Seen seen;
    // TAKE SCORE pressed at once does not cut a celebration short.
    m.Frame(Take);
    m.RunUntil(
        [&] {
          ++seen.framesToOffer;
          seen.litFrames += Memory[0x8880 + 9 * 64 + 14] == ART_DIVIDER_LIT;
          seen.loudFrames += Sounds(m);
          seen.bigWin = seen.bigWin || Says("BIG WIN");
          return WinOffered() || m.Row(26).find_first_not_of(". ") == std::string::npos;
        },
        1000);
    return seen;
  };
  const Seen top = watch(1);    // BAR, BAR, BAR
  const Seen small = watch(9);  // cherry, any, any
  EXPECT_TRUE(top.bigWin);
  EXPECT_GT(top.litFrames, 30) << "the pay line flashes";
  EXPECT_LT(top.litFrames, top.framesToOffer) << "flashes, not just lit";
  EXPECT_GE(top.framesToOffer, 200);
  EXPECT_GT(top.loudFrames, 180) << "a tune of some seconds";
  EXPECT_FALSE(small.bigWin);
  EXPECT_EQ(small.litFrames, 0);
  EXPECT_LT(small.loudFrames, top.loudFrames / 2);
}

TEST_F(RomTest, DoubleUpDoublesOrLosesAndShowsTheNumberUnderItsSide) {
  ToGameScreen();
  FindWin();
  const long win = PanelNumber(9);
  const MachineSnapshot offered = m.Save();
  // Where a word or a number stands on a row of the panel: its middle column.
  auto middle = [&](int row, const char* text) {
    const size_t at = m.Row(row).substr(0, 11).find(text);
    return at == std::string::npos ? -100.0
                                   : static_cast<double>(at) + static_cast<double>(std::strlen(text) - 1) / 2.0;
  };
  // The drawn number: the 16 x 16 digits on rows 20-21, two tiles each.
  auto drawnNumber = [&](double* centre) {
    int value = 0, first = -1, last = -1;
    for (int k = 0; k < 11; ++k) {
      if ((Memory[0x9080 + 20 * 64 + k] & 0x1F) != TB_BIGDIGIT) continue;
      if (first < 0) first = k;
      last = k;
      if ((k - first) % 2 == 0) value = 10 * value + Memory[0x8880 + 20 * 64 + k] / 4;
    }
    *centre = (first + last) / 2.0;
    return first < 0 ? -1 : value;
  };
  bool won = false, lost = false;
  std::set<int> sides;
  for (uint16_t seed = 1; seed < 80 && !(won && lost && sides.size() == 3); ++seed) {
    m.Restore(offered);
    RandomSeed = static_cast<uint16_t>(seed * 977);
    m.Press(Double);
    ASSERT_TRUE(Says("BIG OR SMALL")) << m.Row(26);
    EXPECT_NEAR(middle(16, "BIG"), middle(18, "8-13"), 1.0) << m.Row(16) << "\n" << m.Row(18);
    EXPECT_NEAR(middle(16, "SMALL"), middle(18, "1-6"), 1.0) << m.Row(16) << "\n" << m.Row(18);
    EXPECT_LT(middle(16, "BIG"), middle(16, "SMALL"));
    // Clear of the panel's edge (column 10 and the reel frame beyond it),
    // and a blank row between any two lines of the panel.
    EXPECT_EQ(m.Row(16)[10], '.') << m.Row(16);
    EXPECT_NE(m.Row(23).substr(0, 11).find("7 LOSES"), std::string::npos) << m.Row(23);
    ExpectNoLinesTouch(m, 13, 23, 11, "double up panel");
    const bool big = seed % 2;
    m.Press(big ? Big : Small);
    ASSERT_TRUE(m.RunUntil([&] { return Says("YOU WIN") || Says("YOU LOSE"); }, 200));
    Settle();
    double centre = 0;
    const int drawn = drawnNumber(&centre);
    ASSERT_GE(drawn, 1);
    ASSERT_LE(drawn, 13);
    const int side = drawn >= 8 ? 0 : drawn <= 6 ? 1 : 2;
    sides.insert(side);
    const double under = side == 0 ? middle(16, "BIG") : side == 1 ? middle(16, "SMALL") : 5.0;
    EXPECT_NEAR(centre, under, 1.0) << "drawn " << drawn;
    const bool wins = big ? drawn >= 8 : drawn <= 6;
    EXPECT_EQ(Says("YOU WIN"), wins) << "drawn " << drawn << (big ? " on BIG" : " on SMALL");
    if (wins) {
      won = true;
      EXPECT_EQ(PanelNumber(9), 2 * win);
    } else {
      lost = true;
      EXPECT_EQ(PanelNumber(9), 0);
      EXPECT_TRUE(m.RunUntil([&] { return Idle(); }, 200));
    }
  }
  EXPECT_TRUE(won);
  EXPECT_TRUE(lost);
  EXPECT_EQ(sides.size(), 3u) << "numbers on both sides and a seven";
}

TEST_F(RomTest, KeyOutPaysAllCreditsOutAndSaysHowMuch) {
  ToGameScreen(3);
  const uint32_t credits = m.Books(Credits);
  m.Press(KeyOut);
  EXPECT_EQ(m.Books(Credits), 0u);
  EXPECT_EQ(m.Books(TotalOut), credits);
  EXPECT_EQ(m.Books(TotalIn), credits);
  EXPECT_TRUE(Says(("PAID OUT " + std::to_string(credits) + " ").c_str())) << m.Row(26);
  ExpectBooksWhole("after Key Out");
}

TEST_F(RomTest, TheOperatorOpensTheBookKeepingWithTakeScoreAndBet) {
  ToGameScreen();
  m.Frames(2, Take);
  m.Press(Take | Bet);
  ASSERT_TRUE(m.RunUntil([&] { return m.ScreenShows("BOOK-KEEPING"); }, 100));
  Settle();
  auto rowOf = [&](const char* text) {
    for (int r = 0; r < 28; ++r)
      if (m.Row(r).find(text) != std::string::npos) return r;
    return -1;
  };
  for (const char* label : {"CREDITS", "TOTAL IN", "TOTAL OUT", "TOTAL BET", "TOTAL WON", "GAMES PLAYED", "GAMES WON",
                            "RETURN %", "HIT RATE %", "KEY IN VALUE", "MAXIMUM BET"})
    EXPECT_GE(rowOf(label), 0) << label;
  EXPECT_NE(m.Row(rowOf("PALETTE MEMORY B")).find("OK"), std::string::npos);
  EXPECT_NE(m.Row(rowOf("BATTERY RAM")).find("INITIALISED"), std::string::npos);
  // The DIP banks as the board wires them, each under its name.
  const int names = rowOf("PORT 02");
  ASSERT_GE(names, 0);
  struct Dip {
    const char* name;
    const char* value;
  };
  for (const Dip d : {Dip{"PORT 02", "E0"}, Dip{"PORT 10", "0B"}, Dip{"PSG A", "87"}, Dip{"PSG B", "07"}}) {
    const size_t name = m.Row(names).find(d.name), value = m.Row(names + 2).find(d.value);
    ASSERT_NE(value, std::string::npos) << d.value << " in " << m.Row(names + 2);
    EXPECT_GE(value, name) << d.name;
    EXPECT_LT(value + 2, name + std::strlen(d.name) + 1) << d.name;
  }
  ExpectNoLinesTouch(m, 0, 27, 64, "book-keeping");
  m.Press(Start);
  EXPECT_TRUE(m.RunUntil([&] { return Idle(); }, 100));
}

// A long session pressing every input in every state (all at once too,
// during fades, counts and spins): nothing the program does may reach an
// unmapped address, an undecoded port or an opcode the core does not have,
// it must keep time with the frame, and the book-keeping stays whole.
TEST_F(RomTest, ALongSessionWithEveryInputStaysOnTheBoardAndKeepsTheBooks) {
  const uint16_t buttons[] = {StopA, StopB, StopC, Big, Double, Small, Bet, Start, Take, KeyIn, KeyOut, AllStop};
  constexpr uint16_t Every = 0x7FF;
  uint32_t seed = 99;
  long busy = 0, total = 0;
  int worst = 0;
  m.PowerOn();
  for (int i = 0; i < 30000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const uint32_t pick = (seed >> 16) % 42;
    m.Frame(pick < 12 ? buttons[pick] : pick < 14 ? static_cast<uint16_t>(Take | Bet) : pick < 15 ? Every : 0);
    busy += m.LastFrameCycles() - m.LastIdleCycles();
    total += m.LastFrameCycles();
    if (i > 60) worst = std::max(worst, m.LastFrameCycles() - m.LastIdleCycles());
    ASSERT_EQ(warnings.Count(), 0u) << "frame " << i << ": " << warnings.Texts()[0];
    ASSERT_EQ(m.Books(TotalIn) + m.Books(TotalWon), m.Books(TotalOut) + m.Books(TotalBet) + m.Books(Credits))
        << "frame " << i;
  }
  EXPECT_GT(m.Books(Games), 10u);
  EXPECT_GT(m.Books(TotalOut), 0u);
  ExpectBooksWhole("after the session");
  const uint32_t games = m.Books(Games);
  m.PowerOn(true);
  m.Frames(30);
  EXPECT_EQ(m.Books(Games), games) << "the books survive a restart";
  const double share = static_cast<double>(busy) / static_cast<double>(total);
  RecordProperty("busy_share_percent", static_cast<int>(share * 100));
  RecordProperty("worst_frame_cycles", worst);
  std::printf("game busy %.1f%% of the frame cycles on average, worst frame %d cycles\n", share * 100, worst);
}

}  // namespace
