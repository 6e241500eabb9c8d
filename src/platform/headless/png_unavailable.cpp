// The web build's headless backend, for its test programs: that toolchain
// has no zlib, so no PNG is made; HeadlessWritePng and HeadlessQueuePng
// then say the picture could not be made.

#include "platform/headless/internal.h"

namespace headless {

bool EncodePng(const uint8_t*, int, int, int, const PaletteEntry*, std::vector<uint8_t>& png) {
  png.clear();
  return false;
}

}  // namespace headless
