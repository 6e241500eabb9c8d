#pragma once
// The player's volume: one level for the stream and the operator-key sound
// alike, in the sound device's own attenuation.

#include <cstdint>

inline constexpr int VolumeStep = 10;
inline int Volume = 100;  // 0..100
inline bool Muted = false;

// Hundredths of a decibel for SoundBufferSetVolume: 0 at 100, a tenth of
// the amplitude at 10, the device's silence at 0 or muted.
int32_t VolumeAttenuation();
// Sets both buffers, where they exist, to the level.
void ApplyVolume();
// Volume + `delta`, kept in 0..100; a change unmutes.
void StepVolume(int delta);
void ToggleMute();
