#pragma once
// The sound generator's rendering rules followed literally, one step at a
// time: the sample split at each noise event, each tone walked edge by edge,
// the envelope stepped period by period. Slow, and plainly right; the
// generator's own arithmetic must give the same samples and leave the same
// state. Register writes are shared (PsgWriteRegister on PsgState), so a
// model run swaps its state in and out around each call.

#include <cstdint>

#include "board/psg.h"

namespace psg_model {

inline void Render(PsgStateRecord& s, int16_t* out, int count) {
  const int32_t block = count * 0x8000;
  const uint8_t mixer = s.Regs[7];
  for (int x = 0; x < 3; ++x) {
    if ((mixer >> x) & 1) {
      if (s.ToneCounter[x] <= block) s.ToneCounter[x] += block;
      s.ToneOutput[x] = 1;
    } else if (s.Regs[8 + x] == 0) {
      if (s.ToneCounter[x] <= block) s.ToneCounter[x] += block;
    }
  }
  if ((mixer & 0x38) == 0x38 && s.NoiseCounter <= block) s.NoiseCounter += block;
  uint8_t gate = static_cast<uint8_t>(s.NoiseOutput | mixer);
  for (int sample = 0; sample < count; ++sample) {
    int32_t high[3] = {0, 0, 0};
    int32_t left = 0x8000;
    while (left > 0) {
      const int32_t next = s.NoiseCounter < left ? s.NoiseCounter : left;
      for (int x = 0; x < 3; ++x) {
        const bool open = (gate >> (3 + x)) & 1;
        if (open && s.ToneOutput[x] == 1) high[x] += s.ToneCounter[x];
        s.ToneCounter[x] -= next;
        while (s.ToneCounter[x] <= 0) {
          s.ToneCounter[x] += s.TonePeriod[x];
          if (s.ToneCounter[x] > 0) {
            s.ToneOutput[x] ^= 1;
            if (open && s.ToneOutput[x] == 1) high[x] += s.TonePeriod[x];
            break;
          }
          s.ToneCounter[x] += s.TonePeriod[x];
          if (open) high[x] += s.TonePeriod[x];
        }
        if (open && s.ToneOutput[x] == 1) high[x] -= s.ToneCounter[x];
      }
      s.NoiseCounter -= next;
      if (s.NoiseCounter <= 0) {
        if (((s.NoiseShift + 1) & 2) != 0) {
          s.NoiseOutput = static_cast<uint8_t>(~s.NoiseOutput);
          gate = static_cast<uint8_t>(s.NoiseOutput | mixer);
        }
        if (s.NoiseShift & 1) s.NoiseShift ^= 0x28000;
        s.NoiseShift >>= 1;
        s.NoiseCounter += s.NoisePeriod;
      }
      left -= next;
    }
    if (!s.EnvStopped) {
      s.EnvCounter -= 0x8000;
      if (s.EnvCounter <= 0) {
        do {
          s.EnvStep = static_cast<int8_t>(s.EnvStep - 1);
          s.EnvCounter += s.EnvPeriod;
        } while (s.EnvCounter <= 0);
      }
      if (s.EnvStep < 0) {
        if (s.EnvHoldMode) {
          if (s.EnvAlternate) s.EnvInvert ^= 0x1F;
          s.EnvStopped = true;
          s.EnvStep = 0;
        } else {
          if (s.EnvAlternate && (s.EnvStep & 0x20) != 0) s.EnvInvert ^= 0x1F;
          s.EnvStep = static_cast<int8_t>(s.EnvStep & 0x1F);
        }
      }
      s.EnvVolume = s.LevelTable[(s.EnvStep ^ s.EnvInvert) & 0x1F];
      for (int x = 0; x < 3; ++x)
        if (s.ChannelUsesEnv[x]) s.ChannelVolume[x] = s.EnvVolume;
    }
    const uint32_t sum = s.ChannelVolume[2] * static_cast<uint32_t>(high[2]) +
                         s.ChannelVolume[1] * static_cast<uint32_t>(high[1]) +
                         s.ChannelVolume[0] * static_cast<uint32_t>(high[0]);
    const uint32_t level = sum >> 15;
    out[sample] = static_cast<int16_t>(level > 0x3FFF ? 0x3FFF : level);
  }
}

}  // namespace psg_model
