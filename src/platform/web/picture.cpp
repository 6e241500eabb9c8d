// The screen as RGBA for the page's canvas: the visible buffer's palette
// indices through the screen's palette, 4 bytes a pixel (R, G, B, 255),
// looked at only when the software display says the screen changed, and
// then rebuilt in the rows whose indices changed (all of them when the
// palette or the size did): a game's picture changes in few rows a frame.

#include <cstring>
#include <vector>

#include "platform/pixel_copy.h"
#include "platform/software/software.h"
#include "platform/web/web.h"

namespace {

std::vector<uint32_t> Pixels;  // RGBA in memory order on a little-endian host
int Width = 0, Height = 0;
uint64_t SeenChanges = ~uint64_t{0};
// What Pixels show: the indices, rows back to back, and the palette.
std::vector<uint8_t> ShownIndices;
PaletteEntry ShownPalette[256];
uint32_t Colours[256];

}  // namespace

namespace web {

void UpdatePicture() {
  const uint64_t changes = software::ScreenChanges();
  if (changes == SeenChanges) return;
  SeenChanges = changes;
  const uint8_t* indices = software::ScreenPixels();
  const int width = indices ? software::ScreenWidth() : 0;
  const int height = indices ? software::ScreenHeight() : 0;
  const PaletteEntry* palette = software::ScreenPalette();
  bool all = width != Width || height != Height || std::memcmp(palette, ShownPalette, sizeof ShownPalette) != 0;
  Width = width;
  Height = height;
  if (all) {
    Pixels.resize(static_cast<size_t>(Width) * Height);
    ShownIndices.resize(Pixels.size());
    std::memcpy(ShownPalette, palette, sizeof ShownPalette);
    for (int i = 0; i < 256; ++i)
      Colours[i] = palette[i].Red | palette[i].Green << 8 | palette[i].Blue << 16 | 0xFF000000u;
  }
  if (!indices) return;
  const int pitch = software::ScreenPitch();
  for (int y = 0; y < Height; ++y) {
    const uint8_t* row = indices + static_cast<size_t>(y) * pitch;
    uint8_t* shown = ShownIndices.data() + static_cast<size_t>(y) * Width;
    if (!all && SameBytes(row, shown, static_cast<size_t>(Width))) continue;
    std::memcpy(shown, row, static_cast<size_t>(Width));
    uint32_t* out = Pixels.data() + static_cast<size_t>(y) * Width;
    for (int x = 0; x < Width; ++x) out[x] = Colours[row[x]];
  }
}

const uint8_t* Picture() { return Width > 0 ? reinterpret_cast<const uint8_t*>(Pixels.data()) : nullptr; }
int PictureWidth() { return Width; }
int PictureHeight() { return Height; }
// The screen's change count itself: the page may look at it every frame
// without the picture being made.
uint32_t PictureSerial() { return static_cast<uint32_t>(software::ScreenChanges()); }

}  // namespace web
