// A PNG reader of our own on zlib: the chunks with their sums, the header,
// the palette, the image data inflated by zlib and unfiltered row by row
// with every filter type. It shares only zlib with the writer (whose chunks
// and rows are its own code), so a file the two agree on is a PNG file.

#include "support/png_file.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Most significant byte first, the order PNG stores its numbers in. The top byte is widened before
// its shift, since 0x80 or more moved up 24 places does not fit a signed int.
uint32_t Big32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Returns whichever neighbour lies nearest to a + b - c, with ties going to a, then b. For a = 10,
// b = 20, c = 12 the estimate is 18, the distances are 8, 2 and 6, and b is chosen.
int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

bool Fail(std::string* error, const std::filesystem::path& path, const std::string& why) {
  if (error) *error = path.string() + ": " + why;
  return false;
}

}  // namespace

bool ReadPng(const std::filesystem::path& path, PngPicture& picture, std::string* error) {
  // Drops the result of an earlier call. The palette checks near the end can still fail after some
  // fields are set, so the picture counts only when true is returned.
  picture = PngPicture{};
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, path, "cannot be opened");
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  static const uint8_t Signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (file.size() < 8 || std::memcmp(file.data(), Signature, 8) != 0) return Fail(error, path, "no PNG signature");

  uint32_t width = 0, height = 0;
  int channels = 0;
  bool indexed = false;
  std::vector<uint8_t> palette, compressed;
  bool ended = false;
  for (size_t at = 8; !ended;) {
    // The 12 bytes are the length, type and CRC fields that even an empty chunk has. The
    // subtraction cannot wrap, because the checks on each chunk keep `at` from passing the end of
    // the file.
    if (file.size() - at < 12) return Fail(error, path, "a chunk is cut short");
    const uint32_t length = Big32(&file[at]);
    // Compared by subtraction, so that a huge length cannot overflow a sum and slip through.
    if (length > file.size() - at - 12) return Fail(error, path, "a chunk is longer than the file");
    const uint8_t* type = &file[at + 4];
    const uint8_t* data = type + 4;
    // The CRC covers the type and the data but not the length field, hence the 4 extra bytes
    // starting at the type.
    const uLong sum = crc32(0, type, static_cast<uInt>(length + 4));
    if (sum != Big32(data + length)) return Fail(error, path, "a chunk's CRC does not match");
    const std::string name(reinterpret_cast<const char*>(type), 4);
    if (name == "IHDR") {
      if (length != 13) return Fail(error, path, "IHDR is not 13 bytes");
      width = Big32(data);
      height = Big32(data + 4);
      // 8 bits a sample, no interlace; grey, RGB, palette indices or RGBA.
      const uint8_t depth = data[8], colour = data[9], interlace = data[12];
      // Zero channels marks a colour type that is refused below, such as 4, grey with alpha.
      channels = colour == 0 || colour == 3 ? 1 : colour == 2 ? 3 : colour == 6 ? 4 : 0;
      indexed = colour == 3;
      if (depth != 8 || channels == 0 || interlace != 0) return Fail(error, path, "a format this reader does not take");
    } else if (name == "PLTE") {
      if (length == 0 || length % 3 != 0 || length > 768) return Fail(error, path, "PLTE is not 1 to 256 colours");
      palette.assign(data, data + length);
    } else if (name == "IDAT") {
      // The IDAT chunks are pieces of one zlib stream, cut anywhere, so they are joined before
      // inflating.
      compressed.insert(compressed.end(), data, data + length);
    } else if (name == "IEND") {
      ended = true;
    }
    // Chunks of other types end up here too: their CRC has been checked and their contents are
    // skipped.
    at += 12 + length;
  }
  // Also catches a file without IHDR, where both sizes are still 0.
  if (width == 0 || height == 0 || width > 65536 || height > 65536) return Fail(error, path, "no usable IHDR");

  const size_t stride = static_cast<size_t>(width) * channels;
  // Each stored row has its filter byte in front: 2 RGB pixels make a stride of 6 and a stored row
  // of 7 bytes.
  std::vector<uint8_t> raw(height * (stride + 1));
  uLongf rawSize = static_cast<uLongf>(raw.size());
  // rawSize goes in as the room available and comes back as the bytes written, so data that ends
  // early is caught by the comparison after it.
  if (uncompress(raw.data(), &rawSize, compressed.data(), static_cast<uLong>(compressed.size())) != Z_OK ||
      rawSize != raw.size())
    return Fail(error, path, "the image data does not inflate to its rows");

  std::vector<uint8_t> pixels(height * stride);
  for (size_t y = 0; y < height; ++y) {
    const uint8_t filter = raw[y * (stride + 1)];
    const uint8_t* row = &raw[y * (stride + 1) + 1];
    uint8_t* out = &pixels[y * stride];
    // The row above is read from the output, already unfiltered, which is why rows must be handled
    // top to bottom.
    const uint8_t* above = y > 0 ? out - stride : nullptr;
    for (size_t x = 0; x < stride; ++x) {
      // The left neighbour is the same sample one pixel back, so `channels` bytes away. Neighbours
      // outside the picture count as 0.
      const int a = x >= static_cast<size_t>(channels) ? out[x - channels] : 0;
      const int b = above ? above[x] : 0;
      const int c = above && x >= static_cast<size_t>(channels) ? above[x - channels] : 0;
      int predicted = 0;
      switch (filter) {
        case 0: predicted = 0; break;
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: predicted = Paeth(a, b, c); break;
        default: return Fail(error, path, "a row has an unknown filter");
      }
      // The sum wraps modulo 256, as the filters require: 250 + 10 gives 4.
      out[x] = static_cast<uint8_t>(row[x] + predicted);
    }
  }

  const size_t count = static_cast<size_t>(width) * height;
  picture.Width = static_cast<int>(width);
  picture.Height = static_cast<int>(height);
  picture.Channels = channels;
  picture.Rgb.resize(count * 3);
  if (indexed) {
    if (palette.empty()) return Fail(error, path, "palette indices without a PLTE");
    picture.Indexed = true;
    picture.PaletteSize = static_cast<int>(palette.size() / 3);
    for (size_t i = 0; i < count; ++i) {
      if (pixels[i] >= picture.PaletteSize) return Fail(error, path, "an index beyond the palette");
      std::memcpy(&picture.Rgb[i * 3], &palette[pixels[i] * 3u], 3);
    }
    // Moved only after the loop above, which still reads the indices.
    picture.Indices = std::move(pixels);
    return true;
  }
  // Grey repeats its one sample in all three places, and the alpha of RGBA is dropped.
  for (size_t i = 0; i < count; ++i)
    for (int k = 0; k < 3; ++k) picture.Rgb[i * 3 + k] = pixels[i * channels + (channels >= 3 ? k : 0)];
  return true;
}
