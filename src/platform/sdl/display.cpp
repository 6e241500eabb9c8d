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
#include "platform/row_keys.h"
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
  // OverMemory: a version per row, new whenever the row may have changed
  // (SurfaceRowsChanged, or a write through this layer). Offscreen: one
  // version of the whole content.
  std::vector<uint64_t> RowVersions;
  uint64_t Version = 0;
  // Primary: the buffers of the chain, the one visible now, the palette,
  // and per buffer its rows' keys (what the presenter compares by).
  std::vector<std::vector<uint8_t>> Chain;
  std::vector<ChainRowKeys> Keys;
  std::vector<uint64_t> ShownKeys;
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

// The keys of the chain buffer a surface stands for now; null for a
// surface outside a chain.
ChainRowKeys* KeysOf(Surface* s) {
  switch (s->What) {
    case Surface::Kind::Primary:
      return &s->Keys[s->Front];
    case Surface::Kind::BackBuffer: {
      Surface* p = s->Primary;
      return &p->Keys[(p->Front + 1) % p->Chain.size()];
    }
    default:
      return nullptr;
  }
}

// A key of what a surface holds now, for an operation that reads it.
uint64_t ContentKey(Surface* s) {
  switch (s->What) {
    case Surface::Kind::OverMemory:
    case Surface::Kind::Offscreen:
      return s->Version;
    default:
      return FreshRowKey();  // a chain buffer as a source: matched by nothing
  }
}

// `area` of `s` is written by the operation keyed `op`.
void Written(Surface* s, const Rect& area, uint64_t op, bool opaque) {
  if (ChainRowKeys* keys = KeysOf(s)) {
    RowKeysWritten(*keys, area, op, opaque);
    return;
  }
  s->Version = FreshRowVersion();
  if (s->What != Surface::Kind::OverMemory) return;
  const int top = std::max(area.Top, 0), bottom = std::min(area.Bottom, s->Height);
  for (int y = top; y < bottom; ++y) s->RowVersions[static_cast<size_t>(y)] = s->Version;
}

uint64_t OperationKey(uint64_t kind, uint64_t content, const Rect& a, const Rect& b, uint64_t more) {
  auto rect = [](const Rect& r) {
    return MixKeys(MixKeys(static_cast<uint32_t>(r.Left), static_cast<uint32_t>(r.Top)),
                   MixKeys(static_cast<uint32_t>(r.Right), static_cast<uint32_t>(r.Bottom)));
  };
  return MixKeys(MixKeys(MixKeys(kind, content), MixKeys(rect(a), rect(b))), more);
}

Rect WholeOf(const Surface* s) { return Rect{0, 0, s->Width, s->Height}; }



// Hands what the primary surface shows now to the presenter.
void ShowPrimary(Surface* primary) {
  sdl::ScreenPicture& p = primary->Shown;
  p.Pixels = PixelsOf(primary);
  p.Width = primary->Width;
  p.Height = primary->Height;
  p.Pitch = primary->Pitch;
  p.Colours = primary->AttachedPalette ? primary->AttachedPalette->Entries : Black;
  const ChainRowKeys& keys = primary->Keys[primary->Front];
  primary->ShownKeys.assign(keys.Whole.begin(), keys.Whole.end());
  p.RowKeys = primary->ShownKeys.data();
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
  s->Keys.resize(s->Chain.size());
  for (ChainRowKeys& keys : s->Keys) ResetRowKeys(keys, s->Width, s->Height);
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
  s->Version = FreshRowVersion();
  s->RowVersions.assign(static_cast<size_t>(height), s->Version);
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
  s->Version = FreshRowVersion();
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

void SurfaceRowsChanged(Surface* surface, int top, int bottom) {
  if (surface && surface->What == Surface::Kind::OverMemory)
    Written(surface, Rect{0, top, surface->Width, bottom}, 0, true);
}

void SurfaceFill(Surface* destination, const Rect* rect, uint8_t index) {
  if (!destination) return;
  const Rect area = rect ? *rect : WholeOf(destination);
  Written(destination, area, OperationKey('F', index, area, Rect{}, 0), true);
  FillPixels(ViewOf(destination), rect, index);
}

// A stretch from a surface over memory into a buffer of the chain copies
// only the rows that buffer does not hold yet.
void SurfaceStretch(Surface* destination, const Rect& destRect, Surface* source,
                    const Rect& sourceRect) {
  if (!destination || !source) return;
  ChainRowKeys* keys = KeysOf(destination);
  if (keys && source->What == Surface::Kind::OverMemory) {
    StretchKeyed(*keys, ViewOf(destination), destRect, source, ViewOf(source), sourceRect,
                 source->RowVersions.data());
    return;
  }
  Written(destination, destRect, OperationKey('S', ContentKey(source), destRect, sourceRect, 0), true);
  StretchPixels(ViewOf(destination), destRect, ViewOf(source), sourceRect);
}

void SurfaceCopyKeyed(Surface* destination, int x, int y, Surface* source, const Rect* sourceRect) {
  if (!destination || !source) return;
  Rect from = sourceRect ? *sourceRect : WholeOf(source);
  int toX = x, toY = y;
  if (ClipCopy(ViewOf(destination), toX, toY, ViewOf(source), from)) {
    const Rect area{toX, toY, toX + (from.Right - from.Left), toY + (from.Bottom - from.Top)};
    Written(destination, area, OperationKey('C', ContentKey(source), area, from, source->ColourKeyZero),
            !source->ColourKeyZero);
  }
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
  // The caller may write anything.
  Written(surface, WholeOf(surface), FreshRowKey(), true);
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
