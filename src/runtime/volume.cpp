/*
 * Turns the level and mute flag into one attenuation and sets it on whichever sound buffers exist.
 */
#include "runtime/volume.h"

#include <algorithm>
#include <cmath>

#include "platform/sound.h"
#include "runtime/sound_output.h"

namespace {

constexpr int32_t Silence = -10000;  // the deepest attenuation a buffer takes

}  // namespace

int32_t VolumeAttenuation() {
  // Level 0 must return here, as log10(0) is not finite; level 50 gives -602 below.
  if (Muted || Volume <= 0) return Silence;
  if (Volume >= 100) return 0;
  // Amplitude in proportion to the level: 20 log10(level / 100) dB.
  return std::max(Silence, static_cast<int32_t>(std::lround(2000.0 * std::log10(Volume / 100.0))));
}

void ApplyVolume() {
  const int32_t attenuation = VolumeAttenuation();
  if (lpDSBStream) SoundBufferSetVolume(lpDSBStream, attenuation);
  if (lpDSBKeySound) SoundBufferSetVolume(lpDSBKeySound, attenuation);
}

void StepVolume(int delta) {
  Volume = std::clamp(Volume + delta, 0, 100);
  // Unmutes even when the clamp leaves the level unchanged.
  Muted = false;
  ApplyVolume();
}

void ToggleMute() {
  // Volume is untouched, so unmuting restores the level.
  Muted = !Muted;
  ApplyVolume();
}
