#pragma once
// The key help screen's layout: its titles, rows and columns as a list of
// texts to draw in order, and drawing that list onto a picture.

#include <cstdint>

#include "video/text.h"

struct HelpText {
  int32_t X, Y;  // top-left corner, screen pixels
  const char* Text;
  uint8_t Colour;  // palette entry
};

// At most: two titles and three columns of ten rows.
inline constexpr int HelpTextLimit = 2 + 3 * 10;

// Column x positions from the viewport's left edge.
inline constexpr int32_t HelpChineseKeyX = 60;
inline constexpr int32_t HelpChineseFunctionX = 220;
inline constexpr int32_t HelpChineseEnglishFunctionX = 320;
inline constexpr int32_t HelpEnglishKeyX = 120;
inline constexpr int32_t HelpEnglishFunctionX = 286;

// Fills `out` in drawing order for the viewport's top-left corner
// (left, top) on a screen `screenWidth` wide; returns how many. Titles are
// centred on the screen, the columns run left to right, each top down.
int LayOutKeyHelp(int useChinese, int32_t left, int32_t top, int32_t screenWidth,
                  HelpText out[HelpTextLimit]);

// Draws the list, each text on black cells.
void DrawKeyHelp(const PixelTarget& target, const HelpText* texts, int count);
