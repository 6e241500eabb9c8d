#pragma once
// Frame composition: the board's picture built in FrameBuffer from the tile
// layer and the scrolling second layer, the button strip under it in mouse
// mode, the palette applied through a ring of three with fades, the stretch
// into the viewport, the cursor and the flip. Nothing here allocates.

#include <cstdint>

#include "platform/display.h"

inline constexpr int FrameWidth = 512;       // pixels, also the row stride
inline constexpr int FrameHeight = 256;      // rows 0-223 picture, 224-255 strip
inline constexpr int PictureRows = 224;
inline constexpr int StripTop = PictureRows;

// Palette indices, row-major; the memory of lpDDSBuffer.
alignas(64) inline uint8_t FrameBuffer[FrameWidth * FrameHeight];

// One second-layer window: map and scroll bases (with the window's first
// map column already added), first buffer column and row, columns, rows.
struct LayerWindow {
  uint16_t MapBase;
  uint16_t ScrollBase;
  int32_t X0;
  int32_t Columns;
  int32_t Y0;
  int32_t Rows;
};

// ReelSelect 0: the whole picture. Non-zero: the three reels.
inline constexpr LayerWindow SingleLayout[1] = {
    // map        scroll        x0  columns  y0  rows
    {0x9800,      0xB000,       0,  64,      0,  224},
};
inline constexpr LayerWindow ReelLayout[3] = {
    {0x9A00 + 11, 0xB200 + 11,  88, 52,      16, 56},
    {0x9C00 + 11, 0xB400 + 11,  88, 52,      80, 56},
    {0x9E00 + 11, 0xB600 + 11,  88, 52,      144, 56},
};

// Display palettes built one frame ahead of the frame that applies them.
inline PaletteEntry PaletteRing[3][256];
inline int RingIndex;       // slot applied in the current frame, 0..2
inline bool SlotReady[3];   // built and not yet applied
// 0 none; -n fade-in, next build at n/32; +n fade-out, next build at (32 - n)/32.
inline int32_t FadeCounter;
inline PaletteEntry ExitPalette[256];

// Colours of the reserved entries 249..255; every built palette takes them.
inline constexpr int FrameColourFirst = 249;
inline constexpr PaletteEntry FramePalette[7] = {
    {0, 0, 0, 0},        // 249 black
    {128, 128, 128, 0},  // 250 grey
    {192, 192, 192, 0},  // 251 silver
    {255, 255, 255, 0},  // 252 white
    {0, 255, 255, 0},    // 253 cyan
    {255, 255, 0, 0},    // 254 yellow
    {0, 0, 128, 0},      // 255 navy
};

// Called by the emulation thread once per frame; the flip paces the loop.
void ComposeFrame();
// End of a run: 32 palette steps to black, one per vertical blank.
void FadeOutDisplay();
// The same a step at a time, for a loop that returns every frame: the
// start, then one step (a wait for the vertical blank and a palette), true
// while steps remain.
void BeginFadeOut();
bool FadeOutStep();

// Zeroes the ring and ExitPalette and restarts the ring at slot 0.
void ResetPaletteRing();
void BuildPaletteSlot(int slot);
void StepExitFade();

// Steps 5-7 of a frame: tile layer, second layer, strip (mouse mode),
// each drawn whole.
void DrawTileLayer();
void MergeSecondLayer();
void DrawButtonStrip();

// Steps 5-7 as ComposeFrame does them: only the 8 x 8 cells of the picture
// whose inputs differ from those of the previous call are drawn again (the
// tile code and attribute; in a window of the second layer the column's
// scroll byte and the map cells its rows show; the layout), and the strip
// only when a button's state or the image set changed; the same bytes as
// drawing everything. The rows drawn are reported to lpDDSBuffer
// (SurfaceRowsChanged). Between calls only these functions write FrameBuffer;
// the graphics change only through UnpackGameImage.
void ComposeChangedCells();
// Whether ComposeChangedCells may use the host's 32-byte vectors where it
// has them (the same bytes; false, for tests, keeps to the baseline code).
inline bool ComposeWithWideVectors = true;
// The next ComposeChangedCells draws everything: FrameBuffer was written
// behind its back (the display set-up clears it).
void ForgetComposedFrame();

// The part of the 24 x 32 cursor image that stays inside the viewport, and
// where it goes (viewport pixels) in *x, *y.
Rect ClipCursorRect(int32_t* x, int32_t* y);
