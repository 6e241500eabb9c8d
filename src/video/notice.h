#pragma once
// A short notice for the player (the volume, where a screenshot went),
// shown for a moment in the frame picture's address field, never over the
// game's picture. Without the frame picture (plain mode) nothing is shown.

#include <cstdint>

inline constexpr int32_t NoticeFrames = 120;  // about two seconds
inline constexpr int NoticeLength = 64;       // bytes kept, terminator included

inline char NoticeText[NoticeLength];
inline int32_t NoticeFramesLeft;

// Emulation thread: shows `text` (ASCII) from the next poll on.
void ShowNotice(const char* text);
// Every input poll: draws the notice onto the visible buffer while it
// lasts, and puts the frame picture back when it ends.
void DrawNotice();
