// The PNG encoder of the headless backend's screenshots and the screenshot
// key: the screen as it is, 8-bit
// palette indices with the frame's 256 colours (IHDR, PLTE, IDAT, IEND),
// every row with filter Up, the image data deflated by zlib at level 1.
// Up turns the rows that the stretch repeats, and every row that equals
// the one above, into zeros.
// zlib is linked statically into the Windows build and is the same release
// there as on the Debian host, so every build writes the same bytes for
// the same screen.

#include <zlib.h>

#include <cstdint>
#include <cstring>

#include "platform/png.h"

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                            static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  out.insert(out.end(), bytes, bytes + 4);
}

// A chunk: its length, type and data, and the CRC of type and data. The
// data are already at the end of `out` after `start`, where the length and
// the type were put first.
void CloseChunk(std::vector<uint8_t>& out, size_t start) {
  const auto length = static_cast<uint32_t>(out.size() - start - 8);
  for (int i = 0; i < 4; ++i) out[start + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
  Put32(out, static_cast<uint32_t>(crc32(0, out.data() + start + 4, length + 4)));
}

size_t OpenChunk(std::vector<uint8_t>& out, const char* type) {
  const size_t start = out.size();
  Put32(out, 0);  // the length, once the data are there
  out.insert(out.end(), type, type + 4);
  return start;
}

// The rows with their filter bytes, kept between pictures: the runner
// writes many of the same size. One per thread: pictures are encoded both
// on the caller's thread and on the writer thread.
thread_local std::vector<uint8_t> Rows;

}  // namespace

bool EncodePng(const uint8_t* pixels, int width, int height, int pitch, const PaletteEntry* palette,
               std::vector<uint8_t>& png) {
  png.clear();
  if (!pixels || !palette || width <= 0 || height <= 0 || pitch < width || width > 65536 || height > 65536)
    return false;
  const size_t rowBytes = static_cast<size_t>(width) + 1;
  Rows.resize(rowBytes * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    uint8_t* row = &Rows[rowBytes * static_cast<size_t>(y)];
    const uint8_t* from = pixels + static_cast<size_t>(y) * pitch;
    row[0] = 2;  // Up: each byte less the one above it (above row 0: zeros)
    if (y == 0) {
      std::memcpy(row + 1, from, static_cast<size_t>(width));
    } else {
      const uint8_t* above = from - pitch;
      for (int x = 0; x < width; ++x) row[1 + x] = static_cast<uint8_t>(from[x] - above[x]);
    }
  }
  uLongf packed = compressBound(static_cast<uLong>(Rows.size()));

  static const uint8_t Signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  png.reserve(8 + 25 + 780 + 12 + packed + 12);
  png.insert(png.end(), Signature, Signature + 8);
  size_t chunk = OpenChunk(png, "IHDR");
  Put32(png, static_cast<uint32_t>(width));
  Put32(png, static_cast<uint32_t>(height));
  const uint8_t format[5] = {8, 3, 0, 0, 0};  // depth 8, indexed colour, deflate, adaptive filters, no interlace
  png.insert(png.end(), format, format + 5);
  CloseChunk(png, chunk);
  chunk = OpenChunk(png, "PLTE");
  for (int e = 0; e < 256; ++e) {
    const uint8_t rgb[3] = {palette[e].Red, palette[e].Green, palette[e].Blue};
    png.insert(png.end(), rgb, rgb + 3);
  }
  CloseChunk(png, chunk);
  chunk = OpenChunk(png, "IDAT");
  const size_t data = png.size();
  png.resize(data + packed);
  if (compress2(png.data() + data, &packed, Rows.data(), static_cast<uLong>(Rows.size()), 1) != Z_OK) {
    png.clear();
    return false;
  }
  png.resize(data + packed);
  CloseChunk(png, chunk);
  CloseChunk(png, OpenChunk(png, "IEND"));
  return true;
}

