// asset_preview FRAME_RAW OUT_DIR
//
// Renders what the program carries as PNG files for review, without the
// program around it: the finished frame picture in both languages
// (frame-en.png, frame-zh.png), the key help screen in both languages over
// a black viewport (help-en.png, help-zh.png), and both button strips
// released and pressed with the two cursors beside them (buttons.png).

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "video/compose.h"
#include "video/frame_layout.h"
#include "video/images.h"
#include "video/key_help_screen.h"

namespace {

uint32_t Crc(const uint8_t* p, size_t n, uint32_t c = 0xFFFFFFFF) {
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
  }
  return c;
}

void Be32(std::vector<uint8_t>& v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(x >> s));
}

void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  Be32(png, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  Be32(png, Crc(body.data(), body.size()) ^ 0xFFFFFFFF);
}

// An 8-bit indexed picture through the frame colours (other indices black),
// as an RGB PNG with stored (uncompressed) deflate blocks.
bool WritePng(const std::string& path, const uint8_t* px, int w, int h) {
  std::vector<uint8_t> raw;
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);
    for (int x = 0; x < w; ++x) {
      const uint8_t i = px[y * w + x];
      PaletteEntry e{0, 0, 0, 0};
      if (i >= FrameColourFirst) e = FramePalette[i - FrameColourFirst];
      raw.insert(raw.end(), {e.Red, e.Green, e.Blue});
    }
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  for (size_t at = 0; at < raw.size();) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.insert(z.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                       static_cast<uint8_t>(~n), static_cast<uint8_t>(~n >> 8)});
    z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
    at += n;
  }
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
  Be32(z, b << 16 | a);
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  Be32(ihdr, static_cast<uint32_t>(w));
  Be32(ihdr, static_cast<uint32_t>(h));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  Chunk(png, "IHDR", ihdr);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  return std::fclose(f) == 0 && ok;
}

void Blit(std::vector<uint8_t>& dst, int dw, int x, int y, const uint8_t* src, int w, int h) {
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      if (src[r * w + c]) dst[(y + r) * dw + x + c] = src[r * w + c];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: asset_preview FRAME_RAW OUT_DIR\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> stored((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
  if (stored.size() != FrameBytes) {
    std::fprintf(stderr, "asset_preview: %s is not a frame picture\n", argv[1]);
    return 1;
  }
  const std::string dir = argv[2];
  bool ok = true;
  for (int chinese = 0; chinese < 2; ++chinese) {
    std::vector<uint8_t> px(stored.begin() + FrameHeaderBytes, stored.end());
    FinishFramePicture(px.data(), FramePictureWidth, FramePictureHeight, chinese);
    ok &= WritePng(dir + (chinese ? "/frame-zh.png" : "/frame-en.png"), px.data(), FramePictureWidth,
                   FramePictureHeight);
    // The help screen in the framed keyboard mode's viewport (64, 114).
    for (int y = 114; y < 114 + 336; ++y)
      std::memset(&px[static_cast<size_t>(y) * FramePictureWidth + 64], 249, 512);
    HelpText texts[HelpTextLimit];
    const int n = LayOutKeyHelp(chinese, 64, 114, FramePictureWidth, texts);
    DrawKeyHelp(PixelTarget{px.data(), FramePictureWidth, FramePictureHeight, FramePictureWidth}, texts, n);
    ok &= WritePng(dir + (chinese ? "/help-zh.png" : "/help-en.png"), px.data(), FramePictureWidth,
                   FramePictureHeight);
  }
  // Four strips (Chinese released, pressed; English released, pressed) and
  // the cursors, on grey.
  constexpr int w = 512 + 8 + 2 * (CursorWidth + 8), h = 4 * (ButtonHeight + 8);
  std::vector<uint8_t> sheet(w * h, 250);
  for (int row = 0; row < 4; ++row) {
    int x = 0;
    for (int i = 0; i < ButtonCount; ++i) {
      const ButtonImagePair& pair = ButtonImages[(row / 2) * ButtonCount + i];
      Blit(sheet, w, 4 + x, 4 + row * (ButtonHeight + 8), row % 2 ? pair.Pressed : pair.Released,
           ButtonWidths[i], ButtonHeight);
      x += ButtonWidths[i];
    }
  }
  Blit(sheet, w, 512 + 12, 4, CursorReleased, CursorWidth, CursorHeight);
  Blit(sheet, w, 512 + 12 + CursorWidth + 8, 4, CursorPressed, CursorWidth, CursorHeight);
  ok &= WritePng(dir + "/buttons.png", sheet.data(), w, h);
  return ok ? 0 : 1;
}
