#include "board/psg.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "board/ports.h"

namespace {

// One output sample, in generator units.
constexpr int32_t UnitsPerSample = 0x8000;

// A block whose waves all have halves of at least this many units, and an
// envelope as slow or stopped, is written in runs of samples without an edge.
constexpr int32_t SparseEvents = 4 * UnitsPerSample;

// Noise events in one sample that the spans from a sample's first event
// have room for: one chip period step is at least 2048 units up to a clock
// of 5644800 Hz.
constexpr int32_t MaxNoiseEventsPerSample = 16;

// Ratio between neighbouring envelope levels: 1.5 dB.
constexpr double LevelStepRatio = 0.8413951419545804;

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

// --- whole spans by arithmetic ---------------------------------------------------
//
// A tone is a phase within its wave of 2p units (p its half period): low in
// 0..p-1, high in p..2p-1. Between blocks its counter c lies in 1..p, so its
// phase is p - c while low and 2p - c while high. The units during which it
// is high over any span follow from the phases at the span's two ends and
// the whole waves between them, the same whatever the period; nothing steps
// from edge to edge. A tone held high is a wave of half period 0 that never
// wraps, so the same operations give it every unit.

// Tones A, B and C and a spare lane, moved by the same operations at once.
using Lanes = int32_t __attribute__((vector_size(16)));

inline Lanes Splat(int32_t value) { return Lanes{value, value, value, value}; }

struct Waves {
  Lanes half;  // p; 0 for a tone held high
  Lanes full;  // 2p; INT32_MAX for a tone held high
  Lanes last;  // 2p - 1, the last phase of a wave
};

// A span of one length, as the high units of its whole waves and the rest.
struct Span {
  Lanes highOfWaves;  // (span / 2p) * p
  Lanes rest;         // span mod 2p
};

Span SpanOf(const Waves& w, int32_t units) {
  Span span{};
  for (int x = 0; x < 4; ++x) {
    span.highOfWaves[x] = units / w.full[x] * w.half[x];
    span.rest[x] = units % w.full[x];
  }
  return span;
}

// High units within the first `phase` units of a wave.
inline Lanes HighWithin(Lanes phase, Lanes half) {
  const Lanes past = phase - half;
  return past & (past > Lanes{});
}

// A point moving along the waves: its phase, and the high units of the
// whole waves it has passed since it set out.
struct Along {
  Lanes phase;
  Lanes passed;
};

// High units from where the point set out's wave began up to the point.
inline Lanes HighUpTo(const Along& a, const Waves& w) { return a.passed + HighWithin(a.phase, w.half); }

inline void MoveOn(Along& a, const Waves& w, const Span& span) {
  const Lanes next = a.phase + span.rest;
  const Lanes wrapped = next > w.last;
  a.phase = next - (w.full & wrapped);
  a.passed += span.highOfWaves + (w.half & wrapped);
}

// The sum of two spans, each shorter than a wave.
inline Span SpanSum(const Span& a, const Span& b, const Waves& w) {
  const Lanes rest = a.rest + b.rest;
  const Lanes wrapped = rest > w.last;
  return Span{a.highOfWaves + b.highOfWaves + (w.half & wrapped), rest - (w.full & wrapped)};
}

// One sample from the channels' levels and their high units: each product
// below 2^29, summed and shifted unsigned.
inline int16_t MixSample(Lanes volume, Lanes high) {
  const Lanes product = volume * high;
  const uint32_t sum = static_cast<uint32_t>(product[2]) + static_cast<uint32_t>(product[1]) +
                       static_cast<uint32_t>(product[0]);
  const uint32_t level = sum >> 15;
  return static_cast<int16_t>(level > 0x3FFF ? 0x3FFF : level);
}

// The noise register one step on: the bit that leaves feeds back into bits
// 16 and 14 (0x28000 before the shift).
inline uint32_t NoiseStep(uint32_t shift) { return (shift >> 1) ^ ((0u - (shift & 1)) & 0x14000u); }

// Eight steps at once: (shift >> 8) ^ NoiseFeedback8[shift & 0xFF]. Within
// eight steps no fed-back bit reaches bit 0, so bit i of the start is the bit
// that leaves at step i, and its feedback moves on 7 - i places after it.
constexpr auto NoiseFeedback8 = [] {
  std::array<uint32_t, 256> table{};
  for (unsigned low = 0; low < 256; ++low)
    for (unsigned i = 0; i < 8; ++i)
      if ((low >> i) & 1) table[low] ^= 0x14000u >> (7 - i);
  return table;
}();

uint32_t NoiseSteps(uint32_t shift, int32_t steps) {
  for (; steps >= 8; steps -= 8) shift = (shift >> 8) ^ NoiseFeedback8[shift & 0xFF];
  for (; steps > 0; --steps) shift = NoiseStep(shift);
  return shift;
}

struct Envelope {
  int32_t counter;
  int32_t period;
  int32_t stepsPerSample;  // whole periods in a sample
  int32_t restPerSample;   // what is left of the sample after them
  int step;
  unsigned invert;
  bool hold;
  bool alternate;
  bool stopped;
};

// One sample of a running envelope. With its counter in 1..period, the
// periods ending in a sample are its whole periods and one more where the
// counter is within the rest; then the turn at the end of a ramp. All ones
// and zeros in place of branches: where the ramp turns is not predictable.
inline void EnvelopeSample(Envelope& env, unsigned alternateBits) {
  const int32_t oneMore = (env.counter - env.restPerSample - 1) >> 31;  // -1 or 0
  env.counter += (env.period & oneMore) - env.restPerSample;
  env.step -= env.stepsPerSample - oneMore;
  if (env.hold) {
    if (env.step < 0) {
      env.invert ^= alternateBits;
      env.stopped = true;
      env.step = 0;
    }
  } else {
    // A ramp ends at most once a sample, so a negative step has wrapped
    // once, the only case that reverses an alternating ramp.
    env.invert ^= alternateBits & static_cast<unsigned>(env.step >> 31);
    env.step &= 0x1F;
  }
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
  const uint32_t* levels = s.LevelTable;

  // A tone nobody can hear this block (its tone off, or volume register 0)
  // keeps its counter: the rules push it past the block's end and the
  // block takes the push back. A tone that is off is held high, so its
  // volume sounds as a constant level. A counter already beyond the block
  // just runs down by it.
  Waves waves{Lanes{}, Splat(INT32_MAX), Splat(INT32_MAX - 1)};
  Lanes phase{};
  bool moving[3] = {};
  Lanes fixedVolume{}, envelopeLanes{}, noiseFree{};
  bool anyHeard = false, noiseHeard = false;
  for (int x = 0; x < 3; ++x) {
    const bool toneOff = ((mixer >> x) & 1) != 0;
    moving[x] = !toneOff && s.Regs[8 + x] != 0;
    if (toneOff) s.ToneOutput[x] = 1;
    if (!moving[x]) {
      if (s.ToneCounter[x] > blockUnits) s.ToneCounter[x] -= blockUnits;
    } else {
      waves.half[x] = s.TonePeriod[x];
      waves.full[x] = 2 * s.TonePeriod[x];
      waves.last[x] = waves.full[x] - 1;
      phase[x] = (s.ToneOutput[x] != 0 ? waves.full[x] : waves.half[x]) - s.ToneCounter[x];
    }
    const bool noiseOnChannel = ((mixer >> (3 + x)) & 1) == 0;
    noiseFree[x] = noiseOnChannel ? 0 : -1;
    // A channel at level 0 all block contributes nothing, however fast
    // its tone or the noise moves.
    bool heard;
    if (s.ChannelUsesEnv[x]) {
      envelopeLanes[x] = -1;
      heard = !s.EnvStopped || s.EnvVolume != 0;
    } else {
      fixedVolume[x] = static_cast<int32_t>(s.ChannelVolume[x]);
      heard = s.ChannelVolume[x] != 0;
    }
    anyHeard = anyHeard || heard;
    noiseHeard = noiseHeard || (heard && noiseOnChannel);
  }

  const bool noiseOff = (mixer & NoiseDisableBits) == NoiseDisableBits;
  int32_t noiseCounter = s.NoiseCounter;
  const int32_t noisePeriod = s.NoisePeriod;
  uint32_t noiseShift = s.NoiseShift;
  uint32_t noiseOutput = s.NoiseOutput;

  Envelope env{s.EnvCounter, s.EnvPeriod, UnitsPerSample / s.EnvPeriod, UnitsPerSample % s.EnvPeriod,
               s.EnvStep, s.EnvInvert, s.EnvHoldMode, s.EnvAlternate, s.EnvStopped};
  const bool envelopeRuns = !env.stopped;
  const unsigned alternateBits = env.alternate ? 0x1Fu : 0u;
  uint32_t envVolume = s.EnvVolume;
  Lanes volume = fixedVolume | (envelopeLanes & Splat(static_cast<int32_t>(envVolume)));
  auto envelopeSample = [&] {
    if (env.stopped) return;
    EnvelopeSample(env, alternateBits);
    envVolume = levels[(static_cast<unsigned>(env.step) ^ env.invert) & 0x1F];
    volume = fixedVolume | (envelopeLanes & Splat(static_cast<int32_t>(envVolume)));
  };

  // Where the noise gates a channel that can be heard, each sample is split
  // at its noise events: the high units between two boundaries count where
  // the gate was open. Both chains of boundaries, the samples' ends and the
  // noise events, keep the waves' high units since the block's start.
  const bool noiseEvents = !noiseOff && noiseHeard;
  Along atSampleEnd{phase, Lanes{}};
  if (!anyHeard) {
    std::fill(out, out + count, int16_t{0});
    for (int sample = 0; sample < count && !env.stopped; ++sample) envelopeSample();
    MoveOn(atSampleEnd, waves, SpanOf(waves, blockUnits));
  } else if (!noiseEvents) {
    const Span sampleSpan = SpanOf(waves, UnitsPerSample);
    Lanes before = HighUpTo(atSampleEnd, waves);
    // Where every wave's half and the envelope's step span a few samples,
    // most samples hold no edge and no step: the whole samples before the
    // soonest one all have one level and are written at once.
    int32_t shortest = env.stopped ? INT32_MAX : env.period;
    for (int x = 0; x < 3; ++x)
      if (moving[x]) shortest = std::min(shortest, waves.half[x]);
    const bool sparse = shortest >= SparseEvents;
    for (int sample = 0; sample < count; ++sample) {
      if (sparse) {
        int32_t soonest = env.stopped ? INT32_MAX : env.counter;
        for (int x = 0; x < 3; ++x) {
          if (!moving[x]) continue;
          const int32_t phaseX = atSampleEnd.phase[x];
          soonest = std::min(soonest, (phaseX < waves.half[x] ? waves.half[x] : waves.full[x]) - phaseX);
        }
        if (soonest > UnitsPerSample) {
          const int run = std::min((soonest - 1) / UnitsPerSample, count - sample);
          const Lanes high = Splat(UnitsPerSample) & (atSampleEnd.phase > waves.half - Splat(1));
          std::fill(out + sample, out + sample + run, MixSample(volume, high));
          atSampleEnd.phase += Splat(run * UnitsPerSample);
          if (!env.stopped) env.counter -= run * UnitsPerSample;
          before = HighUpTo(atSampleEnd, waves);
          sample += run;
          if (sample == count) break;
        }
      }
      MoveOn(atSampleEnd, waves, sampleSpan);
      const Lanes after = HighUpTo(atSampleEnd, waves);
      envelopeSample();
      out[sample] = MixSample(volume, after - before);
      before = after;
    }
  } else {
    const Span sampleSpan = SpanOf(waves, UnitsPerSample);
    const int32_t eventsPerSample = UnitsPerSample / noisePeriod;
    const int32_t restPerSample = UnitsPerSample % noisePeriod;
    Along firstEvent = atSampleEnd;
    MoveOn(firstEvent, waves, SpanOf(waves, noiseCounter));
    Lanes last = HighUpTo(atSampleEnd, waves);  // at the last boundary passed
    const Lanes gates[2] = {noiseFree, Splat(-1)};
    // The level flips whenever bit 0 of the register changes (the bit that
    // leaves differs from the next one), so it is that bit XOR a constant.
    const uint32_t levelFlip = (noiseOutput ^ noiseShift) & 1;
    if (eventsPerSample == 0 || eventsPerSample > MaxNoiseEventsPerSample) {
      // A noise period longer than a sample has at most one event a
      // sample, taken in turn; so are the events of a clock beyond the
      // ones the spans below have room for.
      const Span noiseSpan = SpanOf(waves, noisePeriod);
      for (int sample = 0; sample < count; ++sample) {
        Lanes high{};
        // An event exactly at the sample's end belongs to it.
        int32_t events = eventsPerSample + (noiseCounter <= restPerSample ? 1 : 0);
        noiseCounter += events * noisePeriod - UnitsPerSample;
        for (; events > 0; --events) {
          const Lanes now = HighUpTo(firstEvent, waves);
          high += gates[(noiseShift ^ levelFlip) & 1] & (now - last);
          last = now;
          noiseShift = NoiseStep(noiseShift);
          MoveOn(firstEvent, waves, noiseSpan);
        }
        MoveOn(atSampleEnd, waves, sampleSpan);
        const Lanes now = HighUpTo(atSampleEnd, waves);
        high += gates[(noiseShift ^ levelFlip) & 1] & (now - last);
        last = now;
        envelopeSample();
        out[sample] = MixSample(volume, high);
      }
    } else {
      // Every event of a sample is found from the sample's first one, each
      // by its own span, so none waits for the one before; the gate's
      // coming levels are read a bit each off the register, whose bits 0..7
      // are its bit 0 over the next eight steps.
      Span fromFirst[MaxNoiseEventsPerSample + 2];
      fromFirst[0] = Span{};
      fromFirst[1] = SpanOf(waves, noisePeriod);
      for (int32_t j = 2; j <= eventsPerSample + 1; ++j) fromFirst[j] = SpanSum(fromFirst[j - 1], fromFirst[1], waves);
      const uint64_t flipAll = levelFlip != 0 ? ~0ull : 0;
      uint32_t ahead = noiseShift;  // the register `known` steps on
      uint64_t coming = 0;
      int known = 0;
      int32_t eventsInBlock = 0;
      for (int sample = 0; sample < count; ++sample) {
        while (known <= 56 - MaxNoiseEventsPerSample) {
          coming |= (static_cast<uint64_t>(ahead & 0xFF) << known) ^ (flipAll << known);
          ahead = (ahead >> 8) ^ NoiseFeedback8[ahead & 0xFF];
          known += 8;
        }
        // An event exactly at the sample's end belongs to it.
        const int32_t events = eventsPerSample + (noiseCounter <= restPerSample ? 1 : 0);
        Lanes high{};
        for (int32_t e = 0; e < events; ++e) {
          Along at = firstEvent;
          MoveOn(at, waves, fromFirst[e]);
          const Lanes now = HighUpTo(at, waves);
          high += gates[(coming >> e) & 1] & (now - last);
          last = now;
        }
        MoveOn(atSampleEnd, waves, sampleSpan);
        const Lanes now = HighUpTo(atSampleEnd, waves);
        high += gates[(coming >> events) & 1] & (now - last);
        last = now;
        MoveOn(firstEvent, waves, fromFirst[events]);
        noiseCounter += events * noisePeriod - UnitsPerSample;
        coming >>= events;
        known -= events;
        eventsInBlock += events;
        envelopeSample();
        out[sample] = MixSample(volume, high);
      }
      noiseShift = NoiseSteps(noiseShift, eventsInBlock);
    }
    noiseOutput = ((noiseShift ^ levelFlip) & 1) != 0 ? 0xFF : 0x00;
  }
  phase = atSampleEnd.phase;

  // The noise over the block at once where nothing was split at its events:
  // its level flips with every change of the register's bit 0.
  if (!noiseEvents) {
    if (noiseCounter > blockUnits) {
      noiseCounter -= blockUnits;
    } else if (!noiseOff) {
      const int32_t events = (blockUnits - noiseCounter) / noisePeriod + 1;
      noiseCounter += events * noisePeriod - blockUnits;
      const uint32_t shifted = NoiseSteps(noiseShift, events);
      if (((shifted ^ noiseShift) & 1) != 0) noiseOutput ^= 0xFF;
      noiseShift = shifted;
    }
  }

  for (int x = 0; x < 3; ++x) {
    if (!moving[x]) continue;
    const bool high = phase[x] >= waves.half[x];
    s.ToneOutput[x] = high ? 1 : 0;
    s.ToneCounter[x] = (high ? waves.full[x] : waves.half[x]) - phase[x];
  }
  if (envelopeRuns)
    for (int x = 0; x < 3; ++x)
      if (s.ChannelUsesEnv[x]) s.ChannelVolume[x] = envVolume;
  s.NoiseCounter = noiseCounter;
  s.NoiseShift = noiseShift;
  s.NoiseOutput = static_cast<uint8_t>(noiseOutput);
  s.EnvCounter = env.counter;
  s.EnvStep = static_cast<int8_t>(env.step);
  s.EnvInvert = static_cast<uint8_t>(env.invert);
  s.EnvStopped = env.stopped;
  s.EnvVolume = envVolume;
}
