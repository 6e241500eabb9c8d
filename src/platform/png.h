#pragma once
// Pictures as PNG files.

#include <cstdint>
#include <vector>

#include "platform/display.h"

// `width` x `height` palette indices (`pitch` bytes a row) with the 256
// colours of `palette` as a whole 8-bit indexed PNG file in `png`.
bool EncodePng(const uint8_t* pixels, int width, int height, int pitch, const PaletteEntry* palette,
               std::vector<uint8_t>& png);
