#include "board/psg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "board/ports.h"
#include "psg_model.h"

namespace {

constexpr int BlockSamples = 441;
constexpr int32_t UnitsPerSample = 32768;
constexpr int32_t BoardStepScale = 7719;
// A clock at which one chip period step is exactly a quarter sample, so
// square waves land on whole and half samples.
constexpr int32_t QuarterSampleClock = 1411200;

constexpr uint32_t Levels[32] = {
    0,    92,   109,  130,  155,  184,  218,  260,  309,  367,   436,
    518,  616,  732,  870,  1034, 1229, 1460, 1735, 2062, 2451,  2913,
    3463, 4115, 4891, 5813, 6909, 8211, 9759, 11598, 13785, 16383};

void Write(uint8_t reg, uint8_t value) {
  PsgWriteAddress(reg);
  PsgWriteData(value);
}

std::vector<int16_t> Render(int count) {
  std::vector<int16_t> out(static_cast<std::size_t>(count));
  PsgRender(out.data(), count);
  return out;
}

std::vector<int16_t> RenderBlocks(int blocks) {
  std::vector<int16_t> all;
  for (int block = 0; block < blocks; ++block) {
    std::vector<int16_t> out = Render(BlockSamples);
    all.insert(all.end(), out.begin(), out.end());
  }
  return all;
}

class PsgTest : public ::testing::Test {
 protected:
  void SetUp() override { PsgInit(PsgClock); }
};

TEST_F(PsgTest, InitBuildsLevelTableAndLeavesGeneratorsAtPeriodOne) {
  const PsgStateRecord& s = PsgState;
  for (int entry = 0; entry < 32; ++entry) EXPECT_EQ(s.LevelTable[entry], Levels[entry]) << entry;

  EXPECT_EQ(s.SampleRate, 44100);
  EXPECT_EQ(s.StepScale, BoardStepScale);
  for (int tone = 0; tone < 3; ++tone) {
    EXPECT_EQ(s.TonePeriod[tone], BoardStepScale) << tone;
    EXPECT_EQ(s.ToneCounter[tone], BoardStepScale) << tone;
    EXPECT_EQ(s.ToneOutput[tone], 0) << tone;
    EXPECT_FALSE(s.ChannelUsesEnv[tone]) << tone;
    EXPECT_EQ(s.ChannelVolume[tone], 0u) << tone;
  }
  EXPECT_EQ(s.NoisePeriod, BoardStepScale);
  EXPECT_EQ(s.NoiseCounter, BoardStepScale);
  EXPECT_EQ(s.EnvPeriod, 3859);
  EXPECT_EQ(s.EnvCounter, 3859);
  EXPECT_EQ(s.NoiseShift, 1u);
  EXPECT_EQ(s.NoiseOutput, 0xFF);
  // The envelope restart ran before the table was filled.
  EXPECT_EQ(s.EnvVolume, 0u);
  EXPECT_EQ(s.EnvStep, 31);
  EXPECT_EQ(s.EnvInvert, 0);
  EXPECT_TRUE(s.EnvHoldMode);
  EXPECT_FALSE(s.EnvAlternate);
  EXPECT_FALSE(s.EnvStopped);
  EXPECT_EQ(s.AddressLatch, 0);
  for (int reg = 0; reg < 16; ++reg) EXPECT_EQ(s.Regs[reg], 0) << reg;
}

TEST_F(PsgTest, RegistersReadBackMaskedAndPortsReadTheDipSwitches) {
  struct Case {
    uint8_t address;  // as written to the address port
    uint8_t written;
    uint8_t read;
  };
  const Case cases[] = {
      {0, 0xFF, 0xFF},  {1, 0xFF, 0x0F},  {3, 0xFF, 0x0F},  {5, 0xFF, 0x0F},
      {6, 0xFF, 0x1F},  {7, 0xFF, 0xFF},  {8, 0xFF, 0x1F},  {9, 0xEA, 0x0A},
      {10, 0x35, 0x15}, {11, 0xFF, 0xFF}, {12, 0x80, 0x80}, {13, 0xFF, 0x0F},
      {14, 0x00, DipSettingPsgA}, {14, 0xFF, DipSettingPsgA},
      {15, 0x00, DipSettingPsgB}, {15, 0xFF, DipSettingPsgB},
      {0x21, 0xFF, 0x0F},  // only the low four address bits select
  };
  EXPECT_EQ(DipSettingPsgA, 0x87);
  EXPECT_EQ(DipSettingPsgB, 0x07);
  // Without a sound device the generator is never initialised, and the
  // program still reads back what it wrote.
  for (bool initialised : {true, false}) {
    if (initialised) PsgInit(PsgClock);
    else PsgState = PsgStateRecord{};
    for (const Case& c : cases) {
      PsgWriteAddress(c.address);
      PsgWriteData(c.written);
      EXPECT_EQ(PsgReadData(), c.read)
          << "initialised " << initialised << " address " << int(c.address) << " wrote "
          << int(c.written);
    }
    EXPECT_EQ(PsgState.Regs[14], 0xFF);
    EXPECT_EQ(PsgState.Regs[15], 0xFF);
  }
}

TEST_F(PsgTest, VolumeRegisterSelectsFixedLevelOrEnvelope) {
  Write(13, 0x00);  // falling shape: the envelope starts at full level
  ASSERT_EQ(PsgState.EnvVolume, 16383u);
  struct Case {
    uint8_t written;
    bool usesEnv;
    uint32_t volume;
  };
  const Case cases[] = {
      {0x00, false, 0},     {0x01, false, 130},  {0x08, false, 1460}, {0x0E, false, 11598},
      {0x0F, false, 16383}, {0xFF, true, 16383}, {0x10, true, 16383}, {0xE3, false, 260},
  };
  for (int channel = 0; channel < 3; ++channel) {
    for (const Case& c : cases) {
      Write(static_cast<uint8_t>(8 + channel), c.written);
      EXPECT_EQ(PsgState.ChannelUsesEnv[channel], c.usesEnv) << channel << " " << int(c.written);
      EXPECT_EQ(PsgState.ChannelVolume[channel], c.volume) << channel << " " << int(c.written);
    }
  }
}

// Tones and noise off: each channel is held high and sounds its volume as a
// constant level; the sum saturates at the top of the range.
TEST_F(PsgTest, DisabledChannelsGiveConstantLevel) {
  struct Case {
    uint8_t volume[3];
    int16_t level;
  };
  const Case cases[] = {
      {{15, 0, 0}, 16383},  {{14, 0, 0}, 11598},  {{1, 0, 0}, 130},
      {{0, 0, 0}, 0},       {{0, 0, 14}, 11598},  {{0, 9, 0}, 2062},
      {{8, 8, 0}, 2920},    {{10, 10, 10}, 8739}, {{15, 15, 0}, 16383},
      {{13, 13, 0}, 16383}, {{15, 15, 15}, 16383},
  };
  for (const Case& c : cases) {
    PsgInit(PsgClock);
    Write(7, 0x3F);
    for (int channel = 0; channel < 3; ++channel)
      Write(static_cast<uint8_t>(8 + channel), c.volume[channel]);
    const std::vector<int16_t> out = RenderBlocks(2);
    const std::string name = std::to_string(c.volume[0]) + "," + std::to_string(c.volume[1]) +
                             "," + std::to_string(c.volume[2]);
    EXPECT_EQ(std::count(out.begin(), out.end(), c.level), static_cast<std::ptrdiff_t>(out.size()))
        << name << " first sample " << out[0];
  }
}

// At the quarter-sample clock each period step is 8192 units, so the wave's
// exact sample values are known: a sample holding half a high half wave is
// 8191.
TEST(PsgToneTest, SquareWaveHasExactShape) {
  auto square = [](int half) {
    std::vector<int16_t> wave(static_cast<std::size_t>(2 * half), 16383);
    std::fill(wave.begin(), wave.begin() + half, int16_t{0});
    return wave;
  };
  struct Case {
    const char* name;
    uint8_t fine, coarse;
    std::vector<int16_t> wave;  // repeats from the first sample on
  };
  const Case cases[] = {
      {"period 0 as period 1", 0x00, 0x00, {8191}},
      {"period 1: two waves per sample", 0x01, 0x00, {8191}},
      {"period 4: one sample per half", 0x04, 0x00, {0, 16383}},
      {"period 6: one and a half samples", 0x06, 0x00, {0, 8191, 16383}},
      {"period 40", 0x28, 0x00, square(10)},
      {"coarse 1", 0x00, 0x01, square(64)},
      {"coarse masked to 1", 0x00, 0x11, square(64)},
  };
  for (const Case& c : cases) {
    for (int channel = 0; channel < 3; ++channel) {
      PsgInit(QuarterSampleClock);
      ASSERT_EQ(PsgState.StepScale, 8192);
      // Only this channel's tone on, no noise.
      Write(7, static_cast<uint8_t>(0x3F & ~(1u << channel)));
      Write(static_cast<uint8_t>(8 + channel), 15);
      Write(static_cast<uint8_t>(2 * channel), c.fine);
      Write(static_cast<uint8_t>(2 * channel + 1), c.coarse);
      const std::vector<int16_t> out = RenderBlocks(3);
      int mismatches = 0;
      for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] != c.wave[i % c.wave.size()] && ++mismatches <= 3)
          ADD_FAILURE() << c.name << " channel " << channel << " sample " << i << " is "
                        << out[i];
      }
    }
  }
}

// At the board's clock no half wave is a whole number of samples: each full
// wave is one of the two whole numbers around its length, and the mean is
// the share of time high.
TEST(PsgToneTest, SquareWaveAtBoardClockKeepsPeriodAndMean) {
  for (int period : {0x0FE, 0x100, 0x3E8}) {
    PsgInit(PsgClock);
    Write(7, 0x3E);
    Write(8, 15);
    Write(0, static_cast<uint8_t>(period));
    Write(1, static_cast<uint8_t>(period >> 8));
    const std::vector<int16_t> out = RenderBlocks(20);

    const int64_t half = int64_t{period} * BoardStepScale;
    const double waveSamples = 2.0 * static_cast<double>(half) / UnitsPerSample;
    std::vector<std::size_t> rises;
    for (std::size_t i = 1; i < out.size(); ++i)
      if (out[i - 1] == 0 && out[i] != 0) rises.push_back(i);
    ASSERT_GE(rises.size(), 10u) << period;
    for (std::size_t i = 1; i < rises.size(); ++i) {
      const auto gap = static_cast<double>(rises[i] - rises[i - 1]);
      EXPECT_LE(std::abs(gap - waveSamples), 1.0) << period << " rise " << i;
    }

    // The wave starts low; high time over the run from whole half waves.
    const int64_t total = int64_t{UnitsPerSample} * static_cast<int64_t>(out.size());
    const int64_t halves = total / half;
    const int64_t highUnits = (halves / 2) * half + (halves % 2 == 1 ? total % half : 0);
    const double expected = 16383.0 * static_cast<double>(highUnits) / UnitsPerSample;
    double sum = 0;
    for (int16_t sample : out) sum += sample;
    // Each sample truncates by less than one.
    EXPECT_LE(sum, expected) << period;
    EXPECT_GT(sum, expected - static_cast<double>(out.size())) << period;
  }
}

// A period write keeps the time already elapsed towards the next event; a
// shorter period never leaves the counter at or below zero.
TEST_F(PsgTest, PeriodChangeKeepsElapsedTimeAndCounterPositive) {
  struct Case {
    const char* name;
    uint8_t reg, longValue;
    int samples;  // rendered with the long period, leaving a little
    uint8_t newValue;
    std::function<int32_t&()> counter;
    std::function<int32_t&()> period;
    int32_t counterAfter, periodAfter;
  };
  PsgStateRecord& s = PsgState;
  const Case cases[] = {
      {"tone A shorter", 0, 100, 23, 1, [&]() -> int32_t& { return s.ToneCounter[0]; },
       [&]() -> int32_t& { return s.TonePeriod[0]; }, 1, BoardStepScale},
      {"tone A longer", 0, 100, 23, 200, [&]() -> int32_t& { return s.ToneCounter[0]; },
       [&]() -> int32_t& { return s.TonePeriod[0]; }, 18236 + 100 * BoardStepScale,
       200 * BoardStepScale},
      {"tone B to 0", 2, 100, 23, 0, [&]() -> int32_t& { return s.ToneCounter[1]; },
       [&]() -> int32_t& { return s.TonePeriod[1]; }, 1, BoardStepScale},
      {"tone C coarse", 5, 1, 60, 0, [&]() -> int32_t& { return s.ToneCounter[2]; },
       [&]() -> int32_t& { return s.TonePeriod[2]; }, 1, BoardStepScale},
      {"noise shorter", 6, 31, 7, 1, [&]() -> int32_t& { return s.NoiseCounter; },
       [&]() -> int32_t& { return s.NoisePeriod; }, 1, BoardStepScale},
      {"envelope shorter", 11, 100, 23, 1, [&]() -> int32_t& { return s.EnvCounter; },
       [&]() -> int32_t& { return s.EnvPeriod; }, 1, BoardStepScale},
      {"envelope to 0", 11, 100, 23, 0, [&]() -> int32_t& { return s.EnvCounter; },
       [&]() -> int32_t& { return s.EnvPeriod; }, 1, BoardStepScale / 2},
  };
  for (const Case& c : cases) {
    PsgInit(PsgClock);
    // Everything audible, so no counter is pushed past the block.
    Write(7, 0x00);
    for (uint8_t reg = 8; reg <= 10; ++reg) Write(reg, 15);
    Write(c.reg, c.longValue);
    if (c.reg == 11) Write(13, 0x08);  // restart from the new period
    Render(c.samples);
    const int32_t left = c.counter();
    ASSERT_GT(left, 0) << c.name;
    ASSERT_LT(left, BoardStepScale * 3) << c.name;
    Write(c.reg, c.newValue);
    EXPECT_EQ(c.counter(), c.counterAfter) << c.name << ", left " << left;
    EXPECT_EQ(c.period(), c.periodAfter) << c.name;
  }
}

// A generator nobody can hear this block has its counter moved past the
// block, so it makes no events; a disabled tone is held high.
TEST_F(PsgTest, SilentGeneratorsMakeNoEvents) {
  struct Case {
    const char* name;
    uint8_t mixer;
    uint8_t volume[3];
    int32_t toneCounter[3];
    uint8_t toneOutput[3];
    bool noiseRuns;
  };
  // An audible period-1 tone over one block: 1872 edges, the last 720 units
  // before the block's end.
  const int32_t ran = BoardStepScale - 720;
  const int32_t held = BoardStepScale;
  const Case cases[] = {
      {"all disabled", 0x3F, {15, 15, 15}, {held, held, held}, {1, 1, 1}, false},
      {"enabled, volume 0", 0x38, {0, 0, 0}, {held, held, held}, {0, 0, 0}, false},
      {"envelope volume counts as audible", 0x38, {0x10, 0, 15}, {ran, held, ran}, {0, 0, 0},
       false},
      {"noise on B only", 0x2F, {0, 15, 0}, {held, held, held}, {1, 1, 1}, true},
  };
  for (const Case& c : cases) {
    PsgInit(PsgClock);
    Write(7, c.mixer);
    for (int channel = 0; channel < 3; ++channel)
      Write(static_cast<uint8_t>(8 + channel), c.volume[channel]);
    Render(BlockSamples);
    for (int tone = 0; tone < 3; ++tone) {
      EXPECT_EQ(PsgState.ToneCounter[tone], c.toneCounter[tone]) << c.name << " tone " << tone;
      EXPECT_EQ(PsgState.ToneOutput[tone], c.toneOutput[tone]) << c.name << " tone " << tone;
    }
    EXPECT_EQ(PsgState.NoiseShift != 1u, c.noiseRuns) << c.name;
    EXPECT_EQ(PsgState.NoiseCounter == BoardStepScale, !c.noiseRuns) << c.name;
  }
}

struct EnvelopeShape {
  uint8_t shape;
  bool rises;  // direction of the first ramp
  enum { Hold, Repeat, Alternate } after;
  uint32_t held;  // level after the first ramp, for Hold
};

// Level the envelope shows after `steps` steps of its shape.
uint32_t EnvelopeAfter(const EnvelopeShape& e, int64_t steps) {
  const int64_t ramp = steps / 32;
  const auto position = static_cast<int>(steps % 32);
  if (ramp > 0 && e.after == EnvelopeShape::Hold) return e.held;
  bool rises = e.rises;
  if (e.after == EnvelopeShape::Alternate && ramp % 2 == 1) rises = !rises;
  return Levels[rises ? position : 31 - position];
}

// Every shape, followed sample by sample through three and a half ramps at
// several envelope periods, on a held-high channel so each output sample is
// the envelope level itself.
TEST(PsgEnvelopeTest, ShapesFollowTheirRamps) {
  const EnvelopeShape shapes[] = {
      {0x00, false, EnvelopeShape::Hold, 0},     {0x01, false, EnvelopeShape::Hold, 0},
      {0x02, false, EnvelopeShape::Hold, 0},     {0x03, false, EnvelopeShape::Hold, 0},
      {0x04, true, EnvelopeShape::Hold, 0},      {0x05, true, EnvelopeShape::Hold, 0},
      {0x06, true, EnvelopeShape::Hold, 0},      {0x07, true, EnvelopeShape::Hold, 0},
      {0x08, false, EnvelopeShape::Repeat, 0},   {0x09, false, EnvelopeShape::Hold, 0},
      {0x0A, false, EnvelopeShape::Alternate, 0}, {0x0B, false, EnvelopeShape::Hold, 16383},
      {0x0C, true, EnvelopeShape::Repeat, 0},    {0x0D, true, EnvelopeShape::Hold, 16383},
      {0x0E, true, EnvelopeShape::Alternate, 0}, {0x0F, true, EnvelopeShape::Hold, 0},
  };
  struct Period {
    uint8_t fine, coarse;
    int32_t units;
  };
  const Period periods[] = {
      {0x00, 0x00, BoardStepScale / 2},  // period 0 steps at half period 1
      {0x01, 0x00, BoardStepScale},
      {0x05, 0x00, 5 * BoardStepScale},
      {0x00, 0x01, 256 * BoardStepScale},
  };
  for (const Period& p : periods) {
    for (const EnvelopeShape& e : shapes) {
      PsgInit(PsgClock);
      Write(7, 0x3F);
      Write(8, 0x10);
      Write(11, p.fine);
      Write(12, p.coarse);
      Write(13, e.shape);
      ASSERT_EQ(PsgState.EnvPeriod, p.units);
      const std::string name = "shape " + std::to_string(e.shape) + " period " +
                               std::to_string(p.units);
      EXPECT_EQ(PsgState.EnvVolume, EnvelopeAfter(e, 0)) << name;
      const int64_t samples = 7 * 16 * int64_t{p.units} / UnitsPerSample + 1;
      int mismatches = 0;
      for (int64_t sample = 1; sample <= samples; ++sample) {
        int16_t out = 0;
        PsgRender(&out, 1);
        const uint32_t expected = EnvelopeAfter(e, sample * UnitsPerSample / p.units);
        const bool ok = PsgState.EnvVolume == expected &&
                        PsgState.ChannelVolume[0] == expected &&
                        out == static_cast<int16_t>(expected);
        if (!ok && ++mismatches <= 3)
          ADD_FAILURE() << name << " sample " << sample << ": env " << PsgState.EnvVolume
                        << " channel " << PsgState.ChannelVolume[0] << " out " << out
                        << ", expected " << expected;
      }
      EXPECT_EQ(PsgState.EnvStopped, e.after == EnvelopeShape::Hold) << name;
    }
  }
}

TEST_F(PsgTest, EnvelopeRestartsOnShapeWrite) {
  Write(7, 0x3F);
  Write(9, 0x10);
  Write(11, 0x01);
  Write(13, 0x00);
  Render(BlockSamples);
  ASSERT_TRUE(PsgState.EnvStopped);
  ASSERT_EQ(PsgState.ChannelVolume[1], 0u);
  Write(13, 0x00);  // the same shape again starts a new ramp
  EXPECT_FALSE(PsgState.EnvStopped);
  EXPECT_EQ(PsgState.EnvCounter, PsgState.EnvPeriod);
  EXPECT_EQ(PsgState.ChannelVolume[1], 16383u);
  const std::vector<int16_t> out = Render(4);
  EXPECT_GT(out[0], out[3]);
  EXPECT_GT(out[3], 0);
}

// The noise register's first values and level flips, followed one event at
// a time. A sample without an event sounds the current noise level on the
// noisy channel and nothing of it on the other two.
TEST(PsgNoiseTest, ShiftRegisterSequenceGatesItsChannelOnly) {
  struct Event {
    uint32_t shift;
    uint8_t output;
  };
  const Event expected[] = {
      {0x14000, 0x00}, {0xA000, 0x00}, {0x5000, 0x00}, {0x2800, 0x00}, {0x1400, 0x00},
      {0xA00, 0x00},   {0x500, 0x00},  {0x280, 0x00},  {0x140, 0x00},  {0xA0, 0x00},
      {0x50, 0x00},    {0x28, 0x00},   {0x14, 0x00},   {0xA, 0x00},    {0x5, 0xFF},
      {0x14002, 0x00}, {0xA001, 0xFF}, {0x11000, 0x00}, {0x8800, 0x00}, {0x4400, 0x00},
  };
  for (int channel = 0; channel < 3; ++channel) {
    PsgInit(PsgClock);
    // All tones held high, noise on this channel only.
    Write(7, static_cast<uint8_t>(0x3F & ~(0x08u << channel)));
    for (int other = 0; other < 3; ++other)
      Write(static_cast<uint8_t>(8 + other), other == channel ? 14 : 1);
    Write(6, 31);  // about seven samples between events
    std::size_t events = 0;
    uint32_t shift = PsgState.NoiseShift;
    while (events < std::size(expected)) {
      int16_t out = 0;
      const uint8_t before = PsgState.NoiseOutput;
      PsgRender(&out, 1);
      if (PsgState.NoiseShift == shift) {
        EXPECT_EQ(out, (before == 0xFF ? 11598 : 0) + 2 * 130)
            << "channel " << channel << " after event " << events;
        continue;
      }
      shift = PsgState.NoiseShift;
      EXPECT_EQ(shift, expected[events].shift) << "channel " << channel << " event " << events;
      EXPECT_EQ(PsgState.NoiseOutput, expected[events].output)
          << "channel " << channel << " event " << events;
      ++events;
    }
  }
}

TEST_F(PsgTest, NoiseOnToneGivesBothLevels) {
  Write(7, 0x36);  // tone and noise on A
  Write(8, 15);
  Write(0, 0x40);
  Write(6, 0x08);
  const std::vector<int16_t> out = RenderBlocks(4);
  const auto [low, high] = std::minmax_element(out.begin(), out.end());
  EXPECT_EQ(*low, 0);
  EXPECT_EQ(*high, 16383);
  double sum = 0;
  for (int16_t sample : out) sum += sample;
  // Half the tone's time, of which the noise lets through roughly half.
  const double mean = sum / static_cast<double>(out.size());
  EXPECT_GT(mean, 16383 * 0.1);
  EXPECT_LT(mean, 16383 * 0.4);
}

}  // namespace

// --- against the rules followed step by step ---------------------------------

// Every field a block leaves behind.
void ExpectSameState(const PsgStateRecord& a, const PsgStateRecord& b, const std::string& where) {
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(a.ToneCounter[x], b.ToneCounter[x]) << where << " tone counter " << x;
    EXPECT_EQ(a.ToneOutput[x], b.ToneOutput[x]) << where << " tone output " << x;
    EXPECT_EQ(a.ChannelVolume[x], b.ChannelVolume[x]) << where << " volume " << x;
    EXPECT_EQ(a.TonePeriod[x], b.TonePeriod[x]) << where << " tone period " << x;
  }
  EXPECT_EQ(a.NoiseCounter, b.NoiseCounter) << where;
  EXPECT_EQ(a.NoiseShift, b.NoiseShift) << where;
  EXPECT_EQ(a.NoiseOutput, b.NoiseOutput) << where;
  EXPECT_EQ(a.EnvCounter, b.EnvCounter) << where;
  EXPECT_EQ(a.EnvStep, b.EnvStep) << where;
  EXPECT_EQ(a.EnvInvert, b.EnvInvert) << where;
  EXPECT_EQ(a.EnvStopped, b.EnvStopped) << where;
  EXPECT_EQ(a.EnvVolume, b.EnvVolume) << where;
}

// A small generator of our own, so that every host draws the same programs.
struct Draw {
  uint64_t state;
  uint32_t Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
  }
  uint32_t Below(uint32_t n) { return Next() % n; }
};

// A period register value: mostly the shortest and the edges of the range,
// where the arithmetic has the most to get right.
uint8_t DrawPeriodByte(Draw& d) {
  static const uint8_t Edges[] = {0, 1, 2, 3, 4, 5, 0x0F, 0x10, 0x1F, 0x7F, 0x80, 0xFE, 0xFF};
  return d.Below(3) != 0 ? Edges[d.Below(std::size(Edges))] : static_cast<uint8_t>(d.Next());
}

// Runs a register program block by block through the generator and through
// the step-by-step rules, from the same state, and compares every sample
// and the state after each block.
struct SideBySide {
  PsgStateRecord model;
  void Start(int32_t clock) {
    PsgInit(clock);
    model = PsgState;
  }
  // The same write on both: the model's state is swapped in for it.
  void Write(unsigned reg, uint8_t value) {
    PsgWriteRegister(reg, value);
    const PsgStateRecord ours = PsgState;
    PsgState = model;
    PsgWriteRegister(reg, value);
    model = PsgState;
    PsgState = ours;
  }
  // False after the first differing block, so one fault reports once.
  bool Block(int count, const std::string& where) {
    std::vector<int16_t> ours(static_cast<std::size_t>(count)), rules(ours.size());
    PsgRender(ours.data(), count);
    psg_model::Render(model, rules.data(), count);
    const auto [a, b] = std::mismatch(ours.begin(), ours.end(), rules.begin());
    if (a != ours.end()) {
      ADD_FAILURE() << where << ": sample " << (a - ours.begin()) << " is " << *a << ", the rules give "
                    << *b;
      return false;
    }
    ExpectSameState(PsgState, model, where);
    return !::testing::Test::HasFailure();
  }
};

// Random register programs, a few writes before each block: every register,
// periods 0 and 1 and the other edges most often, all mixer settings,
// fixed and envelope volumes, every envelope shape, and blocks of one
// sample up to the emulation thread's 441.
TEST(PsgArithmeticTest, RandomProgramsGiveTheSameSamplesAsTheSteps) {
  for (uint64_t seed = 1; seed <= 400; ++seed) {
    Draw d{seed * 0x9E3779B97F4A7C15ull};
    SideBySide run;
    run.Start(seed % 7 == 0 ? QuarterSampleClock : PsgClock);
    for (int block = 0; block < 12; ++block) {
      const int writes = static_cast<int>(d.Below(6));
      for (int w = 0; w < writes; ++w) {
        const unsigned reg = d.Below(14);
        uint8_t value = static_cast<uint8_t>(d.Next());
        if (reg <= 6 || reg == 11 || reg == 12) value = DrawPeriodByte(d);
        if (reg >= 8 && reg <= 10 && d.Below(3) == 0) value = static_cast<uint8_t>(d.Below(2) ? 0x10 : 0);
        run.Write(reg, value);
      }
      static const int Counts[] = {441, 441, 441, 1, 2, 7, 100, 440};
      const int count = Counts[d.Below(std::size(Counts))];
      if (!run.Block(count, "seed " + std::to_string(seed) + " block " + std::to_string(block))) return;
    }
  }
}

// Every tone, noise and envelope period from 0 up through the short ones,
// each with every generator on and heard, through noise and envelope.
TEST(PsgArithmeticTest, EveryShortPeriodGivesTheSameSamplesAsTheSteps) {
  for (int period = 0; period <= 40; ++period) {
    for (int mixer : {0x00, 0x07, 0x38, 0x2A, 0x3F}) {
      SideBySide run;
      run.Start(PsgClock);
      run.Write(7, static_cast<uint8_t>(mixer));
      for (unsigned tone = 0; tone < 3; ++tone) run.Write(2 * tone, static_cast<uint8_t>(period + tone));
      run.Write(6, static_cast<uint8_t>(period & 0x1F));
      run.Write(8, 0x10);
      run.Write(9, 15);
      run.Write(10, 0x10);
      run.Write(11, static_cast<uint8_t>(period));
      run.Write(13, static_cast<uint8_t>(8 + period % 8));
      const std::string where = "period " + std::to_string(period) + " mixer " + std::to_string(mixer);
      for (int block = 0; block < 4; ++block)
        if (!run.Block(BlockSamples, where + " block " + std::to_string(block))) return;
    }
  }
}
