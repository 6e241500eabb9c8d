// The display on SDL: the 8-bit surfaces, the flip chain and the palette are
// ours, in memory; SDL only shows the visible buffer through the palette.
// A flip waits for the next display frame and hands the new visible buffer
// to the main thread, which presents it.

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/display.h"
#include "platform/pixel_copy.h"
#include "platform/sdl/host.h"

struct Palette {
  PaletteEntry Entries[256] = {};
};

struct Surface {
  enum class Kind { Primary, BackBuffer, OverMemory, Offscreen } What = Kind::Offscreen;
  int Width = 0, Height = 0, Pitch = 0;
  uint8_t* Memory = nullptr;       // OverMemory and Offscreen
  std::vector<uint8_t> OwnMemory;  // Offscreen
  bool ColourKeyZero = false;
  // Primary: the buffers of the chain, the one visible now, the palette.
  std::vector<std::vector<uint8_t>> Chain;
  size_t Front = 0;
  Palette* AttachedPalette = nullptr;
  std::unique_ptr<Surface> Back;  // the attached back buffer
  Surface* Primary = nullptr;     // BackBuffer: the chain it belongs to
  // The picture handed to the presenter, kept alive while it is taken.
  sdl::ScreenPicture Shown;
};

struct DisplayObject {
  int ModeWidth = 0, ModeHeight = 0;  // 0 x 0: the desktop
  Surface* Primary = nullptr;
};

namespace {

// The primary surface that exists, and the display it belongs to; the
// releases keep both from pointing at what is gone.
Surface* ScreenPrimary = nullptr;
DisplayObject* ScreenOwner = nullptr;

const PaletteEntry Black[256] = {};

uint8_t* PixelsOf(Surface* s) {
  switch (s->What) {
    case Surface::Kind::Primary:
      return s->Chain[s->Front].data();
    case Surface::Kind::BackBuffer: {
      Surface* p = s->Primary;
      return p->Chain[(p->Front + 1) % p->Chain.size()].data();
    }
    default:
      return s->Memory;
  }
}

PixelView ViewOf(Surface* s) { return {PixelsOf(s), s->Width, s->Height, s->Pitch}; }



// Hands what the primary surface shows now to the presenter.
void ShowPrimary(Surface* primary) {
  sdl::ScreenPicture& p = primary->Shown;
  p.Pixels = PixelsOf(primary);
  p.Width = primary->Width;
  p.Height = primary->Height;
  p.Pitch = primary->Pitch;
  p.Colours = primary->AttachedPalette ? primary->AttachedPalette->Entries : Black;
  sdl::Present(p);
}

}  // namespace

bool DisplayCreate(DisplayObject** display) {
  if (!display) return false;
  *display = nullptr;
  if (!sdl::MainWindow()) return false;
  *display = new DisplayObject;
  return true;
}

bool DisplaySetCooperativeLevel(DisplayObject* display) { return display != nullptr; }

bool DisplaySetMode(DisplayObject* display, int width, int height) {
  if (!display || width <= 0 || height <= 0) return false;
  display->ModeWidth = width;
  display->ModeHeight = height;
  return true;
}

void DisplayRestoreMode(DisplayObject* display) {
  if (!display) return;
  display->ModeWidth = display->ModeHeight = 0;
  sdl::Present(sdl::ScreenPicture{});
}

void DisplayWaitForVerticalBlank(DisplayObject* display) {
  if (!display) return;
  sdl::WaitForNextFrame();
  // The palette may have changed since the last flip; it governs the
  // screen at once, so the frame shows it.
  if (display->Primary) ShowPrimary(display->Primary);
}

void DisplayRelease(DisplayObject* display) {
  if (!display) return;
  if (ScreenOwner == display) ScreenOwner = nullptr;
  delete display;
}

bool SurfaceCreatePrimary(DisplayObject* display, int backBuffers, Surface** primary) {
  if (!primary) return false;
  *primary = nullptr;
  if (!display || backBuffers < 0 || display->Primary || display->ModeWidth == 0) return false;
  auto* s = new Surface;
  s->What = Surface::Kind::Primary;
  s->Width = display->ModeWidth;
  s->Height = display->ModeHeight;
  s->Pitch = s->Width;
  s->Chain.assign(static_cast<size_t>(backBuffers) + 1,
                  std::vector<uint8_t>(static_cast<size_t>(s->Pitch) * s->Height, 0));
  if (backBuffers > 0) {
    s->Back = std::make_unique<Surface>();
    s->Back->What = Surface::Kind::BackBuffer;
    s->Back->Width = s->Width;
    s->Back->Height = s->Height;
    s->Back->Pitch = s->Pitch;
    s->Back->Primary = s;
  }
  display->Primary = s;
  ScreenPrimary = s;
  ScreenOwner = display;
  *primary = s;
  return true;
}

bool SurfaceGetBackBuffer(Surface* primary, Surface** back) {
  if (!back) return false;
  *back = nullptr;
  if (!primary || primary->What != Surface::Kind::Primary || !primary->Back) return false;
  *back = primary->Back.get();
  return true;
}

bool SurfaceCreateOverMemory(DisplayObject* display, int width, int height, int pitch,
                             uint8_t* memory, Surface** surface) {
  if (!surface) return false;
  *surface = nullptr;
  if (!display || !memory || width <= 0 || height <= 0 || pitch < width) return false;
  auto* s = new Surface;
  s->What = Surface::Kind::OverMemory;
  s->Width = width;
  s->Height = height;
  s->Pitch = pitch;
  s->Memory = memory;
  *surface = s;
  return true;
}

bool SurfaceCreateOffscreen(DisplayObject* display, int width, int height, bool colourKeyZero,
                            Surface** surface) {
  if (!surface) return false;
  *surface = nullptr;
  if (!display || width <= 0 || height <= 0) return false;
  auto* s = new Surface;
  s->What = Surface::Kind::Offscreen;
  s->Width = width;
  s->Height = height;
  s->Pitch = (width + 31) / 32 * 32;  // display memory rows are padded too
  s->OwnMemory.assign(static_cast<size_t>(s->Pitch) * height, 0);
  s->Memory = s->OwnMemory.data();
  s->ColourKeyZero = colourKeyZero;
  *surface = s;
  return true;
}

void SurfaceRelease(Surface* surface) {
  if (!surface || surface->What == Surface::Kind::BackBuffer) return;  // goes with its primary
  if (surface == ScreenPrimary) {
    if (ScreenOwner) ScreenOwner->Primary = nullptr;
    ScreenPrimary = nullptr;
  }
  delete surface;
}

// Every stretch here copies the whole rectangle.
void SurfaceRowsChanged(Surface*, int, int) {}

void SurfaceFill(Surface* destination, const Rect* rect, uint8_t index) {
  if (destination) FillPixels(ViewOf(destination), rect, index);
}

void SurfaceStretch(Surface* destination, const Rect& destRect, Surface* source,
                    const Rect& sourceRect) {
  if (destination && source) StretchPixels(ViewOf(destination), destRect, ViewOf(source), sourceRect);
}

void SurfaceCopyKeyed(Surface* destination, int x, int y, Surface* source, const Rect* sourceRect) {
  if (destination && source)
    CopyPixels(ViewOf(destination), x, y, ViewOf(source), sourceRect, source->ColourKeyZero);
}

void SurfaceFlip(Surface* primary) {
  if (!primary || primary->What != Surface::Kind::Primary) return;
  sdl::WaitForNextFrame();
  primary->Front = (primary->Front + 1) % primary->Chain.size();
  ShowPrimary(primary);
}

bool SurfaceLock(Surface* surface, uint8_t** pixels, int* pitch) {
  if (!surface || !pixels || !pitch) return false;
  *pixels = PixelsOf(surface);
  *pitch = surface->Pitch;
  return true;
}

void SurfaceUnlock(Surface*) {}

// Our surfaces live in our own memory and are never lost.
bool SurfaceIsLost(Surface*) { return false; }
void SurfaceRestore(Surface*) {}

bool SurfaceSetPalette(Surface* primary, Palette* palette) {
  if (!primary || primary->What != Surface::Kind::Primary) return false;
  primary->AttachedPalette = palette;
  return true;
}

bool PaletteCreate(DisplayObject* display, const PaletteEntry entries[256], Palette** palette) {
  if (!palette) return false;
  *palette = nullptr;
  if (!display) return false;
  auto* p = new Palette;
  if (entries) std::memcpy(p->Entries, entries, sizeof p->Entries);
  *palette = p;
  return true;
}

void PaletteSetEntries(Palette* palette, int first, int count, const PaletteEntry* entries) {
  if (!palette || !entries || first < 0 || count <= 0 || first >= 256) return;
  count = std::min(count, 256 - first);
  std::memcpy(palette->Entries + first, entries, sizeof(PaletteEntry) * static_cast<size_t>(count));
}

bool PaletteGetEntries(Palette* palette, int first, int count, PaletteEntry* entries) {
  if (!palette || !entries || first < 0 || count <= 0 || first + count > 256) return false;
  std::memcpy(entries, palette->Entries + first, sizeof(PaletteEntry) * static_cast<size_t>(count));
  return true;
}

void PaletteRelease(Palette* palette) {
  if (!palette) return;
  if (ScreenPrimary && ScreenPrimary->AttachedPalette == palette) ScreenPrimary->AttachedPalette = nullptr;
  delete palette;
}
