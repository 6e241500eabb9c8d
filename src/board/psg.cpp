#include "board/psg.h"

#include <algorithm>

#include "board/ports.h"

namespace {

// One output sample, in generator units.
constexpr int32_t UnitsPerSample = 0x8000;

// Ratio between neighbouring envelope levels: 1.5 dB.
constexpr double LevelStepRatio = 0.8413951419545804;

// A block whose generators all have periods of at least this many units
// is rendered in runs of samples without events.
constexpr int32_t SparseEvents = 4 * UnitsPerSample;

// Mixer register bits: tone X is disabled by bit X, noise on X by bit 3 + X.
constexpr uint8_t NoiseDisableBits = 0x38;

void FillLevelTable() {
  double level = 16383.0;
  for (int entry = 31; entry >= 1; --entry) {
    PsgState.LevelTable[entry] = static_cast<uint32_t>(level + 0.5);
    level *= LevelStepRatio;
  }
  // Silence, not the next 1.5 dB step.
  PsgState.LevelTable[0] = 0;
}

// A period change keeps the time already spent towards the next event; the
// counter stays positive so the event is at most one unit away.
void ChangePeriod(int32_t& period, int32_t& counter, int32_t newPeriod) {
  counter += newPeriod - period;
  if (counter <= 0) counter = 1;
  period = newPeriod;
}

// Fixed levels 1..15 use every other envelope step, 15 being full level.
uint32_t FixedVolumeLevel(uint8_t volumeRegister) {
  const unsigned level = volumeRegister & 0x0F;
  return level == 0 ? PsgState.LevelTable[0] : PsgState.LevelTable[2 * level + 1];
}

void SetEnvelopeChannels(uint32_t level) {
  for (int channel = 0; channel < 3; ++channel)
    if (PsgState.ChannelUsesEnv[channel]) PsgState.ChannelVolume[channel] = level;
}

uint32_t EnvelopeLevel() {
  return PsgState.LevelTable[(PsgState.EnvStep ^ PsgState.EnvInvert) & 0x1F];
}

// The generators' moving parts, held in locals while a block is rendered so
// that byte-sized state cannot force every other field back to memory.
struct Tone {
  int32_t counter;
  int32_t period;
  uint32_t output;
};

// Moves one tone on by `next` units and adds to `high` the units of the
// step during which the wave is high, where `audible` (all ones or zero)
// lets it through. Across an edge, the time to the next edge is counted
// while high and what lies beyond the step is taken back at the end.
inline void AdvanceTone(Tone& tone, int32_t next, uint32_t audible, int32_t& high) {
  const int32_t left = tone.counter - next;
  if (left > 0) [[likely]] {
    // No edge in this step, by far the usual case.
    tone.counter = left;
    high += static_cast<int32_t>(static_cast<uint32_t>(next) & audible & (0u - tone.output));
    return;
  }
  int32_t units = tone.output != 0 ? tone.counter : 0;
  tone.counter = left;
  while (tone.counter <= 0) {
    tone.counter += tone.period;
    if (tone.counter > 0) {
      tone.output ^= 1;
      if (tone.output != 0) units += tone.period;
      break;
    }
    // A whole period fits in the step: one half of it was high.
    tone.counter += tone.period;
    units += tone.period;
  }
  if (tone.output != 0) units -= tone.counter;
  high += static_cast<int32_t>(static_cast<uint32_t>(units) & audible);
}

struct Envelope {
  int32_t counter;
  int32_t period;
  int step;
  unsigned invert;
  bool hold;
  bool alternate;
  bool stopped;
};

// Moves the envelope on by one sample; returns its new level.
inline uint32_t AdvanceEnvelope(Envelope& env, const uint32_t* levels) {
  env.counter -= UnitsPerSample;
  if (env.counter <= 0) {
    do {
      --env.step;
      env.counter += env.period;
    } while (env.counter <= 0);
    if (env.step < 0) {
      if (env.hold) {
        if (env.alternate) env.invert ^= 0x1F;
        env.stopped = true;
        env.step = 0;
      } else {
        // Bit 5 of the wrapped step is set after an odd number of wraps,
        // the only case that reverses the ramp.
        if (env.alternate && (env.step & 0x20) != 0) env.invert ^= 0x1F;
        env.step &= 0x1F;
      }
    }
  }
  return levels[(static_cast<unsigned>(env.step) ^ env.invert) & 0x1F];
}

// One sample from the three channels' levels and their high units: at most
// 16383 times 32768 units each, summed and shifted unsigned.
inline uint32_t SampleLevel(uint32_t volumeA, uint32_t highA, uint32_t volumeB, uint32_t highB,
                            uint32_t volumeC, uint32_t highC) {
  const uint32_t sum = volumeC * highC + volumeB * highB + volumeA * highA;
  const uint32_t level = sum >> 15;
  return level > 0x3FFF ? 0x3FFF : level;
}

}  // namespace

void PsgInit(int32_t clock) {
  PsgState = PsgStateRecord{};
  PsgState.SampleRate = 44100;
  PsgState.StepScale =
      static_cast<int32_t>(static_cast<double>(PsgState.SampleRate) * 262144.0 / clock);
  PsgState.AddressLatch = 0;
  PsgState.NoiseShift = 1;
  for (uint8_t& output : PsgState.ToneOutput) output = 0;
  PsgState.NoiseOutput = 0xFF;
  // The writes run against the still empty level table, so the envelope
  // restart of register 13 leaves EnvVolume at 0.
  for (unsigned reg = 0; reg <= 13; ++reg) PsgWriteRegister(reg, 0);
  FillLevelTable();
}

void PsgWriteAddress(uint8_t value) { PsgState.AddressLatch = value & 0x0F; }

void PsgWriteData(uint8_t value) { PsgWriteRegister(PsgState.AddressLatch, value); }

uint8_t PsgReadData() {
  // The chip's two ports are wired as inputs to DIP switch banks.
  switch (PsgState.AddressLatch) {
    case 14: return DipSettingPsgA;
    case 15: return DipSettingPsgB;
    default: return PsgState.Regs[PsgState.AddressLatch];
  }
}

void PsgWriteRegister(unsigned reg, uint8_t value) {
  PsgStateRecord& s = PsgState;
  uint8_t* regs = s.Regs;
  regs[reg] = value;
  switch (reg) {
    case 0: case 1: case 2: case 3: case 4: case 5: {
      const unsigned tone = reg / 2;
      regs[2 * tone + 1] &= 0x0F;
      int32_t period = (regs[2 * tone + 1] * 256 + regs[2 * tone]) * s.StepScale;
      if (period == 0) period = s.StepScale;
      ChangePeriod(s.TonePeriod[tone], s.ToneCounter[tone], period);
      break;
    }
    case 6: {
      regs[6] &= 0x1F;
      int32_t period = regs[6] * s.StepScale;
      if (period == 0) period = s.StepScale;
      ChangePeriod(s.NoisePeriod, s.NoiseCounter, period);
      break;
    }
    case 8: case 9: case 10: {
      const unsigned channel = reg - 8;
      regs[reg] &= 0x1F;
      s.ChannelUsesEnv[channel] = (regs[reg] & 0x10) != 0;
      s.ChannelVolume[channel] =
          s.ChannelUsesEnv[channel] ? s.EnvVolume : FixedVolumeLevel(regs[reg]);
      break;
    }
    case 11: case 12: {
      int32_t period = (regs[12] * 256 + regs[11]) * s.StepScale;
      // Period 0 steps twice as fast as period 1.
      if (period == 0) period = s.StepScale / 2;
      ChangePeriod(s.EnvPeriod, s.EnvCounter, period);
      break;
    }
    case 13: {
      regs[13] &= 0x0F;
      const uint8_t shape = regs[13];
      s.EnvInvert = (shape & 0x04) != 0 ? 0x1F : 0x00;
      if ((shape & 0x08) == 0) {
        // A shape without continue ends at 0 after one ramp: a falling ramp
        // holds its last level, a rising one holds after flipping to 0.
        s.EnvHoldMode = true;
        s.EnvAlternate = s.EnvInvert != 0;
      } else {
        s.EnvHoldMode = (shape & 0x01) != 0;
        s.EnvAlternate = (shape & 0x02) != 0;
      }
      s.EnvCounter = s.EnvPeriod;
      s.EnvStep = 31;
      s.EnvStopped = false;
      s.EnvVolume = EnvelopeLevel();
      SetEnvelopeChannels(s.EnvVolume);
      break;
    }
    default:
      // 7 (mixer) is read at render time; 14 and 15 are only stored.
      break;
  }
}

void PsgRender(int16_t* out, int count) {
  if (count <= 0) return;
  PsgStateRecord& s = PsgState;
  const int32_t blockUnits = count * UnitsPerSample;
  const uint8_t mixer = s.Regs[7];

  // A channel that cannot be heard this block gets its counter pushed past
  // the block's end, so it costs no events. A disabled tone is held high:
  // its volume then sounds as a constant level.
  for (int tone = 0; tone < 3; ++tone) {
    if ((mixer & (1u << tone)) != 0) {
      if (s.ToneCounter[tone] <= blockUnits) s.ToneCounter[tone] += blockUnits;
      s.ToneOutput[tone] = 1;
    } else if (s.Regs[8 + tone] == 0) {
      if (s.ToneCounter[tone] <= blockUnits) s.ToneCounter[tone] += blockUnits;
    }
  }
  if ((mixer & NoiseDisableBits) == NoiseDisableBits && s.NoiseCounter <= blockUnits)
    s.NoiseCounter += blockUnits;

  Tone toneA{s.ToneCounter[0], s.TonePeriod[0], s.ToneOutput[0]};
  Tone toneB{s.ToneCounter[1], s.TonePeriod[1], s.ToneOutput[1]};
  Tone toneC{s.ToneCounter[2], s.TonePeriod[2], s.ToneOutput[2]};
  uint32_t volumeA = s.ChannelVolume[0];
  uint32_t volumeB = s.ChannelVolume[1];
  uint32_t volumeC = s.ChannelVolume[2];
  const bool envA = s.ChannelUsesEnv[0];
  const bool envB = s.ChannelUsesEnv[1];
  const bool envC = s.ChannelUsesEnv[2];
  int32_t noiseCounter = s.NoiseCounter;
  const int32_t noisePeriod = s.NoisePeriod;
  uint32_t noiseShift = s.NoiseShift;
  uint32_t noiseOutput = s.NoiseOutput;
  Envelope env{s.EnvCounter, s.EnvPeriod, s.EnvStep, s.EnvInvert,
               s.EnvHoldMode, s.EnvAlternate, s.EnvStopped};
  uint32_t envVolume = s.EnvVolume;
  const uint32_t* levels = s.LevelTable;

  // All ones while channel X is not silenced by the noise (bit 3 + X of
  // the noise level ORed with the mixer).
  uint32_t audibleA = 0, audibleB = 0, audibleC = 0;
  auto setGate = [&] {
    const uint32_t gate = noiseOutput | mixer;
    audibleA = 0u - ((gate >> 3) & 1u);
    audibleB = 0u - ((gate >> 4) & 1u);
    audibleC = 0u - ((gate >> 5) & 1u);
  };
  setGate();

  // One sample the long way, through every event inside it.
  auto renderSample = [&]() __attribute__((always_inline)) {
    // Units of this sample during which each wave is high and audible.
    int32_t highA = 0, highB = 0, highC = 0;
    int32_t left = UnitsPerSample;
    // The sample is split at each noise event so the gate is constant in
    // every step; an event exactly at the sample's end still belongs to it.
    while (noiseCounter <= left) {
      const int32_t next = noiseCounter;
      AdvanceTone(toneA, next, audibleA, highA);
      AdvanceTone(toneB, next, audibleB, highB);
      AdvanceTone(toneC, next, audibleC, highC);
      left -= next;
      // The noise level flips when the two low bits differ.
      if (((noiseShift + 1) & 2) != 0) {
        noiseOutput ^= 0xFF;
        setGate();
      }
      if ((noiseShift & 1) != 0) noiseShift ^= 0x28000;
      noiseShift >>= 1;
      // The step ended on the event, so the counter had run down to 0.
      noiseCounter = noisePeriod;
    }
    if (left > 0) {
      AdvanceTone(toneA, left, audibleA, highA);
      AdvanceTone(toneB, left, audibleB, highB);
      AdvanceTone(toneC, left, audibleC, highC);
      noiseCounter -= left;
    }

    if (!env.stopped) {
      envVolume = AdvanceEnvelope(env, levels);
      if (envA) volumeA = envVolume;
      if (envB) volumeB = envVolume;
      if (envC) volumeC = envVolume;
    }

    return static_cast<int16_t>(SampleLevel(volumeA, static_cast<uint32_t>(highA), volumeB,
                                            static_cast<uint32_t>(highB), volumeC,
                                            static_cast<uint32_t>(highC)));
  };

  // The shortest period among the generators that reach an event in this
  // block. Where it spans a few samples, most samples hold no event.
  int32_t shortest = INT32_MAX;
  if (toneA.counter <= blockUnits) shortest = std::min(shortest, toneA.period);
  if (toneB.counter <= blockUnits) shortest = std::min(shortest, toneB.period);
  if (toneC.counter <= blockUnits) shortest = std::min(shortest, toneC.period);
  if (noiseCounter <= blockUnits) shortest = std::min(shortest, noisePeriod);
  if (!env.stopped && env.counter <= blockUnits) shortest = std::min(shortest, env.period);

  if (shortest < SparseEvents) {
    for (int sample = 0; sample < count; ++sample) out[sample] = renderSample();
  } else {
    for (int sample = 0; sample < count; ++sample) {
      // Every counter is at least 1 here. The whole samples before the
      // soonest event all have one level: each wave stays as it is for the
      // whole sample, the gate and the envelope's level with it. They are
      // written at once; the sample that holds the event goes the long way.
      int32_t soonest = std::min(std::min(toneA.counter, toneB.counter), std::min(toneC.counter, noiseCounter));
      if (!env.stopped) soonest = std::min(soonest, env.counter);
      if (soonest > UnitsPerSample) {
        const int run = std::min((soonest - 1) / UnitsPerSample, count - sample);
        const int32_t units = run * UnitsPerSample;
        toneA.counter -= units;
        toneB.counter -= units;
        toneC.counter -= units;
        noiseCounter -= units;
        if (!env.stopped) {
          env.counter -= units;
          envVolume = levels[(static_cast<unsigned>(env.step) ^ env.invert) & 0x1F];
          if (envA) volumeA = envVolume;
          if (envB) volumeB = envVolume;
          if (envC) volumeC = envVolume;
        }
        const auto level = static_cast<int16_t>(
            SampleLevel(volumeA, UnitsPerSample & audibleA & (0u - toneA.output), volumeB,
                        UnitsPerSample & audibleB & (0u - toneB.output), volumeC,
                        UnitsPerSample & audibleC & (0u - toneC.output)));
        for (int i = 0; i < run; ++i) out[sample + i] = level;
        sample += run;
        if (sample == count) break;
      }
      out[sample] = renderSample();
    }
  }

  s.ToneCounter[0] = toneA.counter;
  s.ToneCounter[1] = toneB.counter;
  s.ToneCounter[2] = toneC.counter;
  s.ToneOutput[0] = static_cast<uint8_t>(toneA.output);
  s.ToneOutput[1] = static_cast<uint8_t>(toneB.output);
  s.ToneOutput[2] = static_cast<uint8_t>(toneC.output);
  s.ChannelVolume[0] = volumeA;
  s.ChannelVolume[1] = volumeB;
  s.ChannelVolume[2] = volumeC;
  s.NoiseCounter = noiseCounter;
  s.NoiseShift = noiseShift;
  s.NoiseOutput = static_cast<uint8_t>(noiseOutput);
  s.EnvCounter = env.counter;
  s.EnvStep = static_cast<int8_t>(env.step);
  s.EnvInvert = static_cast<uint8_t>(env.invert);
  s.EnvStopped = env.stopped;
  s.EnvVolume = envVolume;
}
