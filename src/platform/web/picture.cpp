// The screen as RGBA for the page's canvas: the visible buffer's palette
// indices through the screen's palette, 4 bytes a pixel (R, G, B, 255).
// A frame only notes that the screen changed; the conversion is made when
// the page asks for the picture, once for however many frames ran since
// (a page draws once per animation frame, a test or a benchmark after
// thousands), so running frames costs no conversion.

#include <cstring>
#include <vector>

#include "platform/software/software.h"
#include "platform/web/web.h"

namespace {

std::vector<uint32_t> Pixels;  // RGBA in memory order on a little-endian host
int Width = 0, Height = 0;
uint64_t SeenChanges = ~uint64_t{0};
uint32_t Serial = 0;
uint32_t ConvertedSerial = ~uint32_t{0};

void Convert() {
  if (ConvertedSerial == Serial) return;
  ConvertedSerial = Serial;
  const uint8_t* indices = software::ScreenPixels();
  Width = indices ? software::ScreenWidth() : 0;
  Height = indices ? software::ScreenHeight() : 0;
  Pixels.resize(static_cast<size_t>(Width) * Height);
  if (!indices) return;
  const PaletteEntry* palette = software::ScreenPalette();
  uint32_t colours[256];
  for (int i = 0; i < 256; ++i)
    colours[i] = palette[i].Red | palette[i].Green << 8 | palette[i].Blue << 16 | 0xFF000000u;
  const int pitch = software::ScreenPitch();
  for (int y = 0; y < Height; ++y) {
    const uint8_t* row = indices + static_cast<size_t>(y) * pitch;
    uint32_t* out = Pixels.data() + static_cast<size_t>(y) * Width;
    for (int x = 0; x < Width; ++x) out[x] = colours[row[x]];
  }
}

}  // namespace

namespace web {

void UpdatePicture() {
  const uint64_t changes = software::ScreenChanges();
  if (changes == SeenChanges) return;
  SeenChanges = changes;
  ++Serial;
}

const uint8_t* Picture() {
  Convert();
  return Width > 0 ? reinterpret_cast<const uint8_t*>(Pixels.data()) : nullptr;
}

int PictureWidth() {
  Convert();
  return Width;
}

int PictureHeight() {
  Convert();
  return Height;
}

uint32_t PictureSerial() { return Serial; }

}  // namespace web
