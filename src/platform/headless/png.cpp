// The PNG encoder of the headless backend: the single-header writer of the
// stb collection (Debian package libstb-dev), compiled here and nowhere
// else, so that every build of the runner, on every host, writes the same
// bytes for the same screen.

#include <cstdint>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include "platform/headless/internal.h"

namespace {

void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

namespace headless {

bool EncodePng(const uint8_t* rgb, int width, int height, std::vector<uint8_t>& png) {
  png.clear();
  // stb counts bytes in int.
  if (!rgb || width <= 0 || height <= 0 || static_cast<int64_t>(width) * 3 * height > INT32_MAX / 2) return false;
  return stbi_write_png_to_func(Append, &png, width, height, 3, rgb, width * 3) != 0 && !png.empty();
}

}  // namespace headless
