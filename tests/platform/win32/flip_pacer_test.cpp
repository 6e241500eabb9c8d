#include "platform/win32/flip_pacer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using win32::FlipPacer;

// A game loop on a simulated clock (microseconds): each frame does `work`,
// then flips; the display decides when the flip returns, the pacer how
// long to wait after it, and the wait overshoots by `overshoot` as a real
// timer does.
struct Loop {
  FlipPacer Pacer;
  int64_t Now = 0;
  int64_t Overshoot = 0;
  std::vector<int64_t> FrameEnds;  // when each frame's flip and wait were over
  int Waits = 0;                   // returns that were held back

  // A display whose flip returns at once (after a copy of `cost`).
  void InstantFrame(int64_t work, int64_t cost = 300) { Finish(Now + work + cost); }

  // A display that really waits: the flip returns at the next refresh of
  // a `periodUs` display, `delay` after it (a thread woken late).
  void WaitingFrame(int64_t work, int64_t periodUs, int64_t delay = 0) {
    const int64_t called = Now + work;
    Finish((called / periodUs + 1) * periodUs + delay);
  }

  void Finish(int64_t returned) {
    Now = returned;
    const int64_t wait = win32::PacerWaitAfterReturn(Pacer, Now);
    EXPECT_GE(wait, 0);
    EXPECT_LE(wait, Pacer.PeriodUs);
    if (wait > 0) {
      ++Waits;
      Now += wait + Overshoot;
    }
    FrameEnds.push_back(Now);
  }

  // Frames a second over frames first..last.
  double Rate(size_t first, size_t last) const {
    return static_cast<double>(last - first) * 1e6 / static_cast<double>(FrameEnds[last] - FrameEnds[first]);
  }
};

struct InstantCase {
  unsigned Hz;
  int64_t Work, Overshoot;  // microseconds
  double Slowest, Fastest;  // frames a second
};

// The driver's flip does not wait (Wine): the pacer alone gives the rate,
// whatever the timer's overshoot. A frame whose work leaves less than the
// early tolerance of the refresh looks like a display that waits and runs
// a little fast, by at most a quarter of the tolerance a frame; it is
// tracked as one would be.
TEST(Win32FlipPacer, InstantFlipsAreHeldToTheRefreshRate) {
  const InstantCase cases[] = {
      {60, 100, 0, 59.8, 60.2},     {60, 2000, 500, 59.8, 60.2},  {60, 12000, 1000, 59.8, 60.2},
      {75, 3000, 200, 74.8, 75.2},  {50, 5000, 900, 49.8, 50.2},  {120, 1000, 500, 119.6, 120.4},
      {60, 14000, 1000, 59.8, 62.0}, {60, 16000, 300, 59.8, 62.0},
  };
  for (const InstantCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Hz << " Hz, work " << c.Work << " us, overshoot " << c.Overshoot);
    Loop loop;
    loop.Overshoot = c.Overshoot;
    win32::PacerSetRate(loop.Pacer, c.Hz);
    for (int i = 0; i < 10 * static_cast<int>(c.Hz) + 1; ++i) loop.InstantFrame(c.Work);
    const double rate = loop.Rate(1, loop.FrameEnds.size() - 1);
    EXPECT_GE(rate, c.Slowest);
    EXPECT_LE(rate, c.Fastest);
  }
}

// The measurement of the display set-up: 120 flips after 8, timed in
// milliseconds, give the refresh period.
TEST(Win32FlipPacer, RefreshMeasurementOfInstantFlipsGivesThePeriod) {
  Loop loop;
  loop.Overshoot = 700;
  win32::PacerSetRate(loop.Pacer, 60);
  for (int i = 0; i < 8; ++i) loop.InstantFrame(0, 2500);
  const int64_t t0 = loop.Now / 1000;
  for (int i = 0; i < 120; ++i) loop.InstantFrame(0, 2500);
  const double periodMs = static_cast<double>(loop.Now / 1000 - t0) / 120.0;
  EXPECT_NEAR(periodMs, 16.667, 0.02);
}

struct WaitingCase {
  const char* What;
  unsigned ReportedHz;
  int64_t RealPeriodUs;
  int64_t Work;       // microseconds a frame
  int64_t MaxDelay;   // flips return up to this late, microseconds
};

// A display whose flips wait for the refresh: the pacer adds no wait and
// no refresh goes without a frame, also when the reported rate is a little
// off (59.94 Hz reported as 59 or 60) and returns come late by varying
// amounts.
TEST(Win32FlipPacer, FlipsThatWaitGetNoExtraWait) {
  const WaitingCase cases[] = {
      {"exact 60 Hz", 60, 16667, 4000, 0},
      {"exact 60 Hz, heavy frames", 60, 16667, 15500, 0},
      {"59.94 Hz reported as 60", 60, 16683, 4000, 0},
      {"59.94 Hz reported as 59", 59, 16683, 4000, 0},
      {"60.5 Hz reported as 60", 60, 16529, 4000, 0},
      {"exact 75 Hz", 75, 13333, 2000, 0},
      {"60 Hz, returns up to 1 ms late", 60, 16667, 4000, 1000},
      {"59.94 Hz reported as 59, returns up to 0.5 ms late", 59, 16683, 4000, 500},
  };
  for (const WaitingCase& c : cases) {
    SCOPED_TRACE(c.What);
    Loop loop;
    win32::PacerSetRate(loop.Pacer, c.ReportedHz);
    uint32_t noise = 12345;
    for (int i = 0; i < 3000; ++i) {
      noise = noise * 1103515245u + 12345u;
      const int64_t delay = c.MaxDelay ? static_cast<int64_t>((noise >> 8) % (c.MaxDelay + 1)) : 0;
      loop.WaitingFrame(c.Work, c.RealPeriodUs, delay);
    }
    EXPECT_EQ(loop.Waits, 0);
    // One frame a refresh: no refresh was missed because of a wait.
    const int64_t refreshes = loop.FrameEnds.back() / c.RealPeriodUs - loop.FrameEnds.front() / c.RealPeriodUs;
    EXPECT_EQ(refreshes, static_cast<int64_t>(loop.FrameEnds.size()) - 1);
  }
}

// One frame stalls for a quarter of a second (a message box, a slow disk):
// afterwards the schedule starts afresh instead of running the missed
// frames in a burst.
TEST(Win32FlipPacer, StallIsFollowedByTheNormalRateNotABurst) {
  for (int64_t stall : {9000, 40000, 250000}) {
    SCOPED_TRACE(testing::Message() << "stall " << stall << " us");
    Loop loop;
    loop.Overshoot = 300;
    win32::PacerSetRate(loop.Pacer, 60);
    for (int i = 0; i < 100; ++i) loop.InstantFrame(2000);
    loop.InstantFrame(stall);
    const size_t stalled = loop.FrameEnds.size() - 1;
    for (int i = 0; i < 60; ++i) loop.InstantFrame(2000);
    // At most one frame comes a little early while the schedule settles;
    // none comes at once.
    int shortIntervals = 0;
    for (size_t i = stalled + 1; i < loop.FrameEnds.size(); ++i) {
      const int64_t interval = loop.FrameEnds[i] - loop.FrameEnds[i - 1];
      EXPECT_GT(interval, 8000) << "frame " << i - stalled << " after the stall";
      if (interval < 16667 - win32::PacerEarlyToleranceUs) ++shortIntervals;
    }
    EXPECT_LE(shortIntervals, 1);
    EXPECT_NEAR(loop.Rate(stalled + 2, loop.FrameEnds.size() - 1), 60.0, 0.5);
  }
}

// A mode change brings a new refresh rate: the next frames follow it, and
// the first return under the new rate is not held back.
TEST(Win32FlipPacer, NewRateAfterAModeChange) {
  Loop loop;
  win32::PacerSetRate(loop.Pacer, 60);
  for (int i = 0; i < 300; ++i) loop.InstantFrame(1000);
  EXPECT_NEAR(loop.Rate(1, loop.FrameEnds.size() - 1), 60.0, 0.2);

  win32::PacerSetRate(loop.Pacer, 85);
  const int waitsBefore = loop.Waits;
  loop.InstantFrame(1000);
  EXPECT_EQ(loop.Waits, waitsBefore);
  const size_t changed = loop.FrameEnds.size() - 1;
  for (int i = 0; i < 425; ++i) loop.InstantFrame(1000);
  EXPECT_NEAR(loop.Rate(changed, loop.FrameEnds.size() - 1), 85.0, 0.3);
}

TEST(Win32FlipPacer, RefreshRateComesFromTheFirstBelievableReport) {
  struct Case {
    unsigned Monitor, Settings, Expected;
  };
  // 0 and 1 are what Windows reports for "the hardware's default".
  const Case cases[] = {
      {60, 75, 60}, {0, 75, 75},  {1, 1, 60},     {0, 0, 60},    {300, 0, 60},
      {39, 85, 85}, {40, 0, 40},  {250, 60, 250}, {251, 59, 59}, {0, 1000, 60},
  };
  for (const Case& c : cases)
    EXPECT_EQ(win32::ChooseRefreshHz(c.Monitor, c.Settings), c.Expected)
        << "monitor " << c.Monitor << ", settings " << c.Settings;

  FlipPacer pacer;
  win32::PacerSetRate(pacer, 0);
  EXPECT_EQ(pacer.PeriodUs, 16667);
  win32::PacerSetRate(pacer, 75);
  EXPECT_EQ(pacer.PeriodUs, 13333);
}

}  // namespace
