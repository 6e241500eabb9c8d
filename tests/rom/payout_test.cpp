// The demo game's return to the player, measured: thousands of games played
// on the board core in each way a player may stop the reels, the return and
// the hit rate read from the book-keeping in the battery-backed RAM, against
// the target and against what the pay table the ROM carries promises.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "board/memory.h"
#include "board/ports.h"
#include "cpu/z80.h"
#include "rom_machine.h"

// Games per way of playing; the build sets fewer where the core runs slowly
// (sanitizers), and SELVARINTH_PAYOUT_GAMES overrides both.
#ifndef PAYOUT_GAMES
#define PAYOUT_GAMES 10000
#endif

namespace {

// The target of the game's design, as fractions of the stake and of games.
constexpr double ReturnLow = 0.85, ReturnHigh = 0.95;
constexpr double HitLow = 0.15, HitHigh = 0.35;
// Below this many games the target is not checked, only the agreement with
// the pay table.
constexpr long MeasuringGames = 10000;

int GamesPerWay() {
  if (const char* text = std::getenv("SELVARINTH_PAYOUT_GAMES")) return std::atoi(text);
  return PAYOUT_GAMES;
}

// What the pay table in the ROM promises per game at BET 1: its lines are
// three symbols, the odds and a weight of 65536 (six bytes each).
struct Promise {
  double ret = 0, hit = 0, sd = 0;  // sd: of one game's payout, in stakes
};

Promise ReadPayTable(const RomMachine& m) {
  const uint16_t table = RomMachine::Address("pay_table");
  Promise p;
  double square = 0;
  for (int line = 0; line < 10; ++line) {
    const uint16_t at = static_cast<uint16_t>(table + 6 * line);
    const double odds = m.RomByte(static_cast<uint16_t>(at + 3));
    const double chance =
        (m.RomByte(static_cast<uint16_t>(at + 4)) | m.RomByte(static_cast<uint16_t>(at + 5)) << 8) / 65536.0;
    p.ret += chance * odds;
    p.hit += chance;
    square += chance * odds * odds;
  }
  p.sd = std::sqrt(square - p.ret * p.ret);
  return p;
}

enum class Way { AutoStop, AllStopAtOnce, ByHand };

struct Measured {
  long games = 0;
  double ret = 0, hit = 0;
};

// Plays at BET 1 and takes every win; keys in whenever the credits run out.
class Player {
 public:
  Player(RomMachine& m, Way way) : m_(m), way_(way) {}

  Measured Play(long games) {
    m_.PowerOn();
    m_.Frames(30);
    for (long frames = 0; m_.Books(Games) < static_cast<uint32_t>(games); ++frames) {
      if (frames > 400L * games + 10000) {
        ADD_FAILURE() << "the games do not go on: " << m_.Row(26);
        break;
      }
      Step();
    }
    Measured r;
    r.games = static_cast<long>(m_.Books(Games));
    r.ret = static_cast<double>(m_.Books(TotalWon)) / static_cast<double>(m_.Books(TotalBet));
    r.hit = static_cast<double>(m_.Books(GamesWon)) / static_cast<double>(m_.Books(Games));
    EXPECT_EQ(m_.Books(TotalBet), m_.Books(Games)) << "all at BET 1";
    EXPECT_EQ(m_.Books(TotalIn) + m_.Books(TotalWon), m_.Books(TotalOut) + m_.Books(TotalBet) + m_.Books(Credits));
    return r;
  }

 private:
  bool Says(const char* text) const { return m_.Row(26).find(text) != std::string::npos; }

  uint32_t Random(uint32_t below) {
    seed_ = seed_ * 1103515245u + 12345u;
    return (seed_ >> 16) % below;
  }

  // One frame of play, pressing what the player would at this point.
  void Step() {
    if (!ReelSelect) {  // the attract screen: credits lead to the game
      Tap(KeyIn);
      return;
    }
    if (Says("STOP THE REELS")) {
      uint16_t press = 0;
      for (Stop& s : stops_)
        if (s.frame == spinFrame_) press |= s.button;
      ++spinFrame_;
      m_.Frame(press);
      return;
    }
    if (Says("TAKE SCORE OR DOUBLE UP")) {
      Tap(Take);
      return;
    }
    if (Says("PRESS START")) {
      Tap(Start);
      Plan();
      return;
    }
    if (Says("KEY IN TO PLAY")) {
      Tap(KeyIn);
      return;
    }
    m_.Frame();  // counting, fading
  }

  void Tap(uint16_t button) {
    m_.Frame(button);
    m_.Frame();
  }

  // The stops of the coming spin, by frames after START.
  void Plan() {
    spinFrame_ = 0;
    for (Stop& s : stops_) s = {};
    switch (way_) {
      case Way::AutoStop:
        break;
      case Way::AllStopAtOnce:
        stops_[0] = {0, AllStop};
        break;
      case Way::ByHand: {
        // Each reel by its STOP or its second button, at any time before
        // the reels would stop by themselves.
        static constexpr uint16_t Buttons[3][2] = {{StopA, Big}, {StopB, Double}, {StopC, Small}};
        for (int r = 0; r < 3; ++r) stops_[r] = {static_cast<int>(Random(170)), Buttons[r][Random(2)]};
        break;
      }
    }
  }

  struct Stop {
    int frame = -1;
    uint16_t button = 0;
  };
  RomMachine& m_;
  Way way_;
  uint32_t seed_ = 2024;
  int spinFrame_ = 0;
  Stop stops_[3];
};

struct WayCase {
  Way way;
  const char* name;  // for the report
  const char* test;  // for the test's name
};

std::string TestName(const ::testing::TestParamInfo<WayCase>& param) { return param.param.test; }
void PrintTo(const WayCase& c, std::ostream* out) { *out << c.name; }

class PayoutTest : public ::testing::TestWithParam<WayCase> {};

TEST_P(PayoutTest, ReturnAndHitRateOverManyGames) {
  RomMachine m;
  ASSERT_TRUE(m.Loaded()) << "build the game_image target first";
  const Promise promise = ReadPayTable(m);
  ASSERT_GT(promise.hit, 0.0) << "the map names no pay_table";
  EXPECT_GE(promise.ret, ReturnLow);
  EXPECT_LE(promise.ret, ReturnHigh);
  EXPECT_GE(promise.hit, HitLow);
  EXPECT_LE(promise.hit, HitHigh);

  const long games = GamesPerWay();
  const Measured r = Player(m, GetParam().way).Play(games);
  std::printf("%s: %ld games, return %.2f %% (pay table %.2f %%), hit rate %.2f %% (pay table %.2f %%)\n",
              GetParam().name, r.games, 100 * r.ret, 100 * promise.ret, 100 * r.hit, 100 * promise.hit);
  RecordProperty("games", static_cast<int>(r.games));
  RecordProperty("return_permille", static_cast<int>(std::lround(1000 * r.ret)));
  RecordProperty("hit_permille", static_cast<int>(std::lround(1000 * r.hit)));

  // Whatever the count: no further from the pay table than chance allows
  // (4.5 standard errors).
  const double n = static_cast<double>(r.games);
  EXPECT_NEAR(r.ret, promise.ret, 4.5 * promise.sd / std::sqrt(n));
  EXPECT_NEAR(r.hit, promise.hit, 4.5 * std::sqrt(promise.hit * (1 - promise.hit) / n));
  if (r.games >= MeasuringGames) {
    EXPECT_GE(r.ret, ReturnLow);
    EXPECT_LE(r.ret, ReturnHigh);
    EXPECT_GE(r.hit, HitLow);
    EXPECT_LE(r.hit, HitHigh);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWayOfStopping, PayoutTest,
                         ::testing::Values(WayCase{Way::AutoStop, "auto stop", "AutoStop"},
                                           WayCase{Way::AllStopAtOnce, "ALL STOP at once", "AllStopAtOnce"},
                                           WayCase{Way::ByHand, "stops by hand", "ByHand"}),
                         TestName);

}  // namespace
