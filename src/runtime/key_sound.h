#pragma once
// The operator-key sound, kept as one record: a PCM format record, the
// sample data's byte count and the samples (all little-endian).
//
//   offset  0  format tag (2), channels (2), samples per second (4),
//              average bytes per second (4), block alignment (2),
//              bits per sample (2), extra format bytes (2)
//   offset 18  byte count of the sample data (4)
//   offset 22  the samples, signed 16-bit mono

#include <cstddef>
#include <cstdint>

inline constexpr size_t KeySoundHeaderSize = 22;
inline constexpr size_t KeySoundSamples = 22806;
inline constexpr size_t KeySoundDataSize = KeySoundSamples * 2;  // 45612
inline constexpr size_t KeySoundImageSize = KeySoundHeaderSize + KeySoundDataSize;

extern const uint8_t* const KeySoundImage;  // KeySoundImageSize bytes
