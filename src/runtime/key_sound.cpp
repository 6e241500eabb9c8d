// STAND-IN: a generated tone in place of the program's stored operator-key
// sound. The assets work replaces this file with the stored record; nothing
// else depends on how the record is made.
#include "runtime/key_sound.h"

#include <cmath>

namespace {

uint8_t StandInImage[KeySoundImageSize];

void Put16(size_t offset, uint32_t value) {
  StandInImage[offset] = static_cast<uint8_t>(value);
  StandInImage[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(size_t offset, uint32_t value) {
  Put16(offset, value & 0xFFFF);
  Put16(offset + 2, value >> 16);
}

// A bell-like tone, 1760 Hz with its octave, from 90 % of full scale
// decaying exponentially to 2 % at its last sample.
bool BuildStandIn() {
  Put16(0, 1);          // PCM
  Put16(2, 1);          // mono
  Put32(4, 44100);
  Put32(8, 88200);
  Put16(12, 2);
  Put16(14, 16);
  Put16(16, 0);
  Put32(18, KeySoundDataSize);
  constexpr double Pi = 3.14159265358979323846;
  const double decay = std::log(0.9 / 0.02) / static_cast<double>(KeySoundSamples - 1);
  for (size_t i = 0; i < KeySoundSamples; ++i) {
    const double t = static_cast<double>(i) / 44100.0;
    const double tone = 0.75 * std::sin(2 * Pi * 1760.0 * t) + 0.25 * std::sin(2 * Pi * 3520.0 * t);
    const double level = 0.9 * std::exp(-decay * static_cast<double>(i)) * tone;
    const auto sample = static_cast<int16_t>(std::lround(level * 32767.0));
    Put16(KeySoundHeaderSize + 2 * i, static_cast<uint16_t>(sample));
  }
  return true;
}

[[maybe_unused]] const bool Built = BuildStandIn();

}  // namespace

const uint8_t* const KeySoundImage = StandInImage;
