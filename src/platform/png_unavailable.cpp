// The web build's PNG encoder: that toolchain has no zlib, so no PNG is
// made; the headless backend's screenshots (its test programs) and the
// screenshot key then say the picture could not be made.

#include "platform/png.h"

bool EncodePng(const uint8_t*, int, int, int, const PaletteEntry*, std::vector<uint8_t>& png) {
  png.clear();
  return false;
}
