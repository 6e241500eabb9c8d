#include "video/compose.h"

#include <algorithm>
#include <cstring>

#include "board/memory.h"
#include "board/ports.h"
#include "data/game_image.h"
#include "runtime/input.h"
#include "shell/shell_state.h"
#include "video/display.h"
#include "video/images.h"

namespace {

constexpr uint16_t TileCodes = 0x8880;       // tile map rows 2..29
constexpr uint16_t AttributeOffset = 0x800;  // attributes sit this far above codes
constexpr int TileRows = 28;
constexpr int TileColumns = 64;
constexpr int LayerLineOffset = 16;          // buffer row 0 shows layer line 16 + scroll

// The rows of 8 bytes of one tile, top row first.
const uint8_t* Tile(unsigned code, unsigned attribute) {
  return TileGraphics + (((attribute & 0x1F) << 8) | code) * 64;
}

// Row (line mod 32) of the second-layer tile in column k at `line` of the
// 256-line map that starts at `mapBase`.
const uint8_t* LayerRow(uint16_t mapBase, int k, unsigned line) {
  const unsigned cell = mapBase + 64 * (line >> 5) + k;
  const unsigned index = ((Memory[cell + AttributeOffset] & 0x07u) << 8) | Memory[cell];
  return ReelGraphics + index * 256 + (line & 31) * 8;
}

// Eight pixels at once, as one packed-byte operation: a destination byte
// of 0 takes the source byte, any other stays.
using Pixels8 = uint8_t __attribute__((vector_size(8)));

inline void Merge8(uint8_t* dest, const uint8_t* src) {
  Pixels8 d, s;
  std::memcpy(&d, dest, 8);
  std::memcpy(&s, src, 8);
  const Pixels8 mask = reinterpret_cast<Pixels8>(d == 0);  // 0xFF where dest is 0
  d |= s & mask;
  std::memcpy(dest, &d, 8);
}

// Down each column in runs that stay inside one tile row of the map: the
// source of a run is contiguous (8 bytes a line), and a new run reads the
// map cell of the next tile row, after line 255 that of tile row 0. The
// same bytes as computing every row from the rule.
void MergeWindow(const LayerWindow& w) {
  const uint16_t mapBase = w.MapBase;
  const int columns = w.Columns;
  const int rows = w.Rows;
  uint8_t* const top = FrameBuffer + w.Y0 * FrameWidth + w.X0;
  for (int k = 0; k < columns; ++k) {
    unsigned line = (w.Y0 + LayerLineOffset + Memory[w.ScrollBase + k]) & 0xFF;
    uint8_t* dest = top + 8 * k;
    for (int left = rows; left > 0;) {
      const int run = std::min(left, static_cast<int>(32 - (line & 31)));
      const uint8_t* src = LayerRow(mapBase, k, line);
      for (int i = 0; i < run; ++i, dest += FrameWidth, src += 8) Merge8(dest, src);
      left -= run;
      line = (line + static_cast<unsigned>(run)) & 0xFF;
    }
  }
}

// Fade step shared by the ring and the exit fade. Returns the brightness
// in 32nds, or -1 when no scaling applies.
int32_t FadeStep() {
  const int32_t a = FadeCounter;
  if (a > 0) {
    FadeCounter = a + 1;
    if (a + 1 > 32) {
      FadeCounter = 0;
      PaletteDirty = 0;
    }
    return 32 - a;
  }
  if (a < 0) {
    FadeCounter = a - 1;
    if (a - 1 < -32) {
      FadeCounter = 0;
      PaletteDirty = 0;
    }
    return -a;
  }
  return -1;
}

uint8_t Scale(unsigned value, int32_t brightness) {
  return brightness < 0 ? static_cast<uint8_t>(value)
                        : static_cast<uint8_t>(value * static_cast<unsigned>(brightness) / 32);
}

// The game's colours, then the reserved entries from FramePalette, whatever
// the game wrote there.
void FillPalette(PaletteEntry* entries, int32_t brightness) {
  const uint8_t* rgb = PaletteRamA.Data;
  for (int e = 0; e < 256; ++e, rgb += 3)
    entries[e] = {Scale(rgb[0], brightness), Scale(rgb[1], brightness), Scale(rgb[2], brightness), 0};
  for (int e = FrameColourFirst; e < 256; ++e) {
    const PaletteEntry& c = FramePalette[e - FrameColourFirst];
    entries[e] = {Scale(c.Red, brightness), Scale(c.Green, brightness), Scale(c.Blue, brightness), 0};
  }
}

void DrawCursor() {
  if (!lpDDSCursor0 || !lpDDSCursor1) return;
  int32_t x = 0, y = 0;
  const Rect source = ClipCursorRect(&x, &y);
  Surface* image = (MouseState.Buttons[0] & 0x80) ? lpDDSCursor1 : lpDDSCursor0;
  SurfaceCopyKeyed(lpDDSBack, ViewportRect.Left + x, ViewportRect.Top + y, image, &source);
}

}  // namespace

void ResetPaletteRing() {
  std::memset(PaletteRing, 0, sizeof PaletteRing);
  std::memset(ExitPalette, 0, sizeof ExitPalette);
  RingIndex = 0;
}

void BuildPaletteSlot(int slot) {
  const int32_t brightness = FadeStep();
  FillPalette(PaletteRing[slot], brightness);
  if (brightness < 0) PaletteDirty = 0;
  SlotReady[slot] = true;
}

void StepExitFade() {
  FillPalette(ExitPalette, FadeStep());
  if (lpDDPalette) PaletteSetEntries(lpDDPalette, 0, 256, ExitPalette);
}

void FadeOutDisplay() {
  PaletteDirty = 1;
  FadeCounter = 1;
  do {
    if (lpDD) DisplayWaitForVerticalBlank(lpDD);
    StepExitFade();
  } while (FadeCounter != 0);
}

void DrawTileLayer() {
  for (int r = 0; r < TileRows; ++r) {
    const uint8_t* codes = Memory + TileCodes + 64 * r;
    uint8_t* rowBase = FrameBuffer + 8 * r * FrameWidth;
    for (int k = 0; k < TileColumns; ++k) {
      const uint8_t* tile = Tile(codes[k], codes[k + AttributeOffset]);
      uint8_t* dest = rowBase + 8 * k;
      for (int row = 0; row < 8; ++row) std::memcpy(dest + row * FrameWidth, tile + row * 8, 8);
    }
  }
}

void MergeSecondLayer() {
  if (ReelSelect) {
    for (const LayerWindow& w : ReelLayout) MergeWindow(w);
  } else {
    MergeWindow(SingleLayout[0]);
  }
}

void DrawButtonStrip() {
  int x = 0;
  for (int i = 0; i < ButtonCount; ++i) {
    const KeyRecord& record = KeyTable[i];
    // Active low: pressed while the bit this row clears is 0.
    const bool pressed = (*record.Latch & static_cast<uint8_t>(~record.PressMask)) == 0;
    const ButtonImagePair& pair = ButtonImages[ButtonImageSet + i];
    const uint8_t* image = pressed ? pair.Pressed : pair.Released;
    const int width = ButtonWidths[i];
    for (int row = 0; row < ButtonHeight; ++row)
      std::memcpy(FrameBuffer + (StripTop + row) * FrameWidth + x, image + row * width, width);
    x += width;
  }
}

Rect ClipCursorRect(int32_t* outX, int32_t* outY) {
  Rect source{};
  int32_t x = CursorX - CursorHotSpotX;
  int32_t y = CursorY;
  if (x < 0) {
    source.Left = -x;
    source.Right = CursorWidth;
    x = 0;
  } else {
    source.Left = 0;
    source.Right = x + CursorWidth <= ViewportWidth ? CursorWidth : ViewportWidth - x;
  }
  if (y < 0) {
    source.Top = -y;
    source.Bottom = CursorHeight;
    y = 0;
  } else {
    source.Top = 0;
    source.Bottom = y + CursorHeight <= ViewportHeight ? CursorHeight : ViewportHeight - y;
  }
  *outX = x;
  *outY = y;
  return source;
}

void ComposeFrame() {
  // Only after a failed rebuild on F2, in the frame that ends the run.
  if (!lpDDSPrimary || !lpDDSBack || !lpDDSBuffer) return;
  if (SurfaceIsLost(lpDDSPrimary)) SurfaceRestore(lpDDSPrimary);
  RingIndex = (RingIndex + 1) % 3;
  // Built one slot ahead: a palette change reaches the screen a frame later.
  if (PaletteDirty) BuildPaletteSlot((RingIndex + 1) % 3);
  if (SlotReady[RingIndex]) {
    if (lpDDPalette) PaletteSetEntries(lpDDPalette, 0, 256, PaletteRing[RingIndex]);
    SlotReady[RingIndex] = false;
  }
  DrawTileLayer();
  MergeSecondLayer();
  if (ControlMode == 1) DrawButtonStrip();
  SurfaceStretch(lpDDSBack, ViewportRect, lpDDSBuffer, SourceRect);
  if (ControlMode == 1) DrawCursor();
  SurfaceFlip(lpDDSPrimary);
}
