// make_icon ICON_TXT LARGE_ICO SMALL_ICO
// make_icon --png ICON_TXT SIZE PNG
//
// Turns the program's icon pictures (assets/icon/selvarinth_icon.txt: a
// 32 x 32 and a 16 x 16 picture in the 16 colours of the standard palette,
// one character a pixel, '.' transparent) into the two icon files of the
// Windows program: LARGE_ICO with both pictures, SMALL_ICO with the
// 16 x 16 one. Each picture is stored as a 4-bit bitmap with its mask.
//
// With --png: the icon as a SIZE x SIZE PNG with an alpha channel, for the
// desktop's icon theme. SIZE is a whole multiple of 16 or 32: the picture
// of that size is taken whole, or enlarged pixel for pixel (the 32 x 32 one
// where it divides SIZE, as its detail is finer), so the pixel art stays
// crisp at every size.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

namespace {

struct Rgb {
  uint8_t R, G, B;
};

// The standard 16-colour palette and the letters of the pictures.
constexpr Rgb Palette[16] = {
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},  {0, 0, 128},     {128, 0, 128},
    {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},     {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

// Index of a picture's letter; -1 transparent, -2 not a colour.
int ColourOf(char c) {
  switch (c) {
    case '.': return -1;
    case 'K': return 0;
    case 'M': return 1;
    case 'O': return 3;
    case 'N': return 4;
    case 'S': return 7;
    case 'G': return 8;
    case 'R': return 9;
    case 'Y': return 11;
    case 'W': return 15;
    default: return -2;
  }
}

struct Picture {
  int Width = 0, Height = 0;
  std::vector<int> Pixels;  // rows top down; -1 transparent
};

bool ReadPictures(const char* path, std::vector<Picture>& pictures) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "make_icon: cannot read %s\n", path);
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    int w = 0, h = 0;
    if (std::sscanf(line.c_str(), "size %d %d", &w, &h) == 2) {
      if ((w != 16 && w != 32) || w != h) {
        std::fprintf(stderr, "make_icon: %s:%d: a picture is 16 x 16 or 32 x 32\n", path, number);
        return false;
      }
      pictures.push_back({w, h, {}});
      continue;
    }
    if (pictures.empty() || static_cast<int>(line.size()) != pictures.back().Width) {
      std::fprintf(stderr, "make_icon: %s:%d: a row of the wrong width, or no size line before it\n", path,
                   number);
      return false;
    }
    for (char c : line) {
      const int colour = ColourOf(c);
      if (colour == -2) {
        std::fprintf(stderr, "make_icon: %s:%d: unknown pixel '%c'\n", path, number, c);
        return false;
      }
      pictures.back().Pixels.push_back(colour);
    }
  }
  for (const Picture& p : pictures)
    if (p.Pixels.size() != static_cast<size_t>(p.Width * p.Height)) {
      std::fprintf(stderr, "make_icon: %s: a %d x %d picture has the wrong number of rows\n", path, p.Width,
                   p.Height);
      return false;
    }
  if (pictures.size() != 2 || pictures[0].Width != 32 || pictures[1].Width != 16) {
    std::fprintf(stderr, "make_icon: %s: wants a 32 x 32 picture, then a 16 x 16 one\n", path);
    return false;
  }
  return true;
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// One picture as an icon image: the bitmap header (twice the height: the
// colour bitmap and the mask), the palette, the 4-bit rows and the 1-bit
// mask rows, both bottom up and padded to 4 bytes.
std::vector<uint8_t> IconImage(const Picture& p) {
  const uint32_t colourRow = ((p.Width * 4 + 31) / 32) * 4;
  const uint32_t maskRow = ((p.Width + 31) / 32) * 4;
  std::vector<uint8_t> out;
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(p.Width));
  Put32(out, static_cast<uint32_t>(p.Height * 2));
  Put16(out, 1);  // planes
  Put16(out, 4);  // bits per pixel
  Put32(out, 0);  // no compression
  Put32(out, (colourRow + maskRow) * static_cast<uint32_t>(p.Height));
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 16);  // colours used
  Put32(out, 0);
  for (const Rgb& c : Palette) {
    out.push_back(c.B);
    out.push_back(c.G);
    out.push_back(c.R);
    out.push_back(0);
  }
  for (int y = p.Height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(colourRow, 0);
    for (int x = 0; x < p.Width; ++x) {
      const int c = p.Pixels[static_cast<size_t>(y * p.Width + x)];
      const uint8_t index = static_cast<uint8_t>(c < 0 ? 0 : c);
      row[static_cast<size_t>(x / 2)] |= static_cast<uint8_t>(x % 2 ? index : index << 4);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  for (int y = p.Height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(maskRow, 0);
    for (int x = 0; x < p.Width; ++x)
      if (p.Pixels[static_cast<size_t>(y * p.Width + x)] < 0) row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

bool WriteIcon(const char* path, const std::vector<const Picture*>& pictures) {
  std::vector<std::vector<uint8_t>> images;
  for (const Picture* p : pictures) images.push_back(IconImage(*p));
  std::vector<uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);  // an icon
  Put16(out, static_cast<uint32_t>(images.size()));
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    out.push_back(static_cast<uint8_t>(pictures[i]->Width));
    out.push_back(static_cast<uint8_t>(pictures[i]->Height));
    out.push_back(16);  // colours
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 4);
    Put32(out, static_cast<uint32_t>(images[i].size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(images[i].size());
  }
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
  std::FILE* f = std::fopen(path, "wb");
  if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", path);
    return false;
  }
  return true;
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PngChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  PutBe32(png, static_cast<uint32_t>(data.size()));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  PutBe32(png, static_cast<uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
}

// `p` enlarged `scale` times as an 8-bit RGBA PNG.
bool WritePng(const char* path, const Picture& p, int scale) {
  const int size = p.Width * scale;
  std::vector<uint8_t> rows;
  for (int y = 0; y < size; ++y) {
    rows.push_back(0);  // no filter
    for (int x = 0; x < size; ++x) {
      const int c = p.Pixels[static_cast<size_t>((y / scale) * p.Width + x / scale)];
      const Rgb rgb = c < 0 ? Rgb{0, 0, 0} : Palette[c];
      rows.insert(rows.end(), {rgb.R, rgb.G, rgb.B, static_cast<uint8_t>(c < 0 ? 0 : 255)});
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), 9) != Z_OK) {
    std::fprintf(stderr, "make_icon: cannot compress the %d x %d picture\n", size, size);
    return false;
  }
  packed.resize(packedSize);
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBe32(header, static_cast<uint32_t>(size));
  PutBe32(header, static_cast<uint32_t>(size));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  PngChunk(png, "IHDR", header);
  PngChunk(png, "IDAT", packed);
  PngChunk(png, "IEND", {});
  std::FILE* f = std::fopen(path, "wb");
  if (!f || std::fwrite(png.data(), 1, png.size(), f) != png.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", path);
    return false;
  }
  return true;
}

int MakePng(const char* source, const char* sizeText, const char* path) {
  char* end = nullptr;
  const long size = std::strtol(sizeText, &end, 10);
  if (*end != '\0' || size < 16 || size > 1024 || (size % 16 != 0)) {
    std::fprintf(stderr, "make_icon: the size %s is not a multiple of 16 from 16 to 1024\n", sizeText);
    return 2;
  }
  std::vector<Picture> pictures;
  if (!ReadPictures(source, pictures)) return 1;
  const Picture& picture = size % 32 == 0 ? pictures[0] : pictures[1];
  return WritePng(path, picture, static_cast<int>(size) / picture.Width) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--png") return MakePng(argv[2], argv[3], argv[4]);
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_icon ICON_TXT LARGE_ICO SMALL_ICO\n       make_icon --png ICON_TXT SIZE PNG\n");
    return 2;
  }
  std::vector<Picture> pictures;
  if (!ReadPictures(argv[1], pictures)) return 1;
  if (!WriteIcon(argv[2], {&pictures[0], &pictures[1]})) return 1;
  if (!WriteIcon(argv[3], {&pictures[1]})) return 1;
  return 0;
}
