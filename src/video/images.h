#pragma once
// The pictures the program carries: the strip's button images and the
// cursor images, in the reserved colours 249..255 and index 0
// (transparent), drawn from the sources in assets/ when the program is
// built; and the frame picture's size (its pixels: video/frame_layout.h).

#include <cstdint>

inline constexpr int ButtonCount = 10;
inline constexpr int ButtonHeight = 32;
// Left to right; button i presses KeyTable row i. Sum 512.
inline constexpr int ButtonWidths[ButtonCount] = {48, 48, 64, 48, 48, 48, 64, 48, 48, 48};

struct ButtonImagePair {
  const uint8_t* Released;  // width x 32 bytes, rows top first
  const uint8_t* Pressed;
};
// Entries 0..9 the Chinese-labelled set, 10..19 the English one
// (ButtonImageSet picks the first entry).
extern const ButtonImagePair ButtonImages[2 * ButtonCount];

inline constexpr int CursorWidth = 24;
inline constexpr int CursorHeight = 32;
inline constexpr int CursorHotSpotX = 7;  // from the left, on the top row
extern const uint8_t* const CursorReleased;  // 32 rows of 24 bytes
extern const uint8_t* const CursorPressed;

inline constexpr int FramePictureWidth = 640;
inline constexpr int FramePictureHeight = 480;
