// The software display: 8-bit surfaces in memory, a primary surface whose
// flip chain rotates, a palette that governs the screen at once, and the
// backend's refresh that every flip and every wait for the vertical blank
// moves its clock to.

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/software/software.h"
#include "platform/pixel_copy.h"

using namespace software;

struct Palette {
  DisplayObject* Owner = nullptr;
  PaletteEntry Entries[256] = {};
};

struct Surface {
  DisplayObject* Owner = nullptr;
  enum class Kind { Primary, BackBuffer, OverMemory, Offscreen } What = Kind::Offscreen;
  int Width = 0, Height = 0, Pitch = 0;
  uint8_t* Memory = nullptr;          // Offscreen and OverMemory
  std::vector<uint8_t> OwnMemory;     // Offscreen
  bool ColourKeyZero = false;
  // OverMemory: a version per row, new whenever the row may have changed
  // (SurfaceRowsChanged, or a write through this layer).
  std::vector<uint64_t> RowVersions;
  uint64_t LatestVersion = 0;  // the newest of RowVersions
  // Primary: the chain's buffers, the one shown now, the attached palette.
  std::vector<std::vector<uint8_t>> Chain;
  // Primary, per buffer of the chain: the last stretch into it from a
  // surface over memory (source, rectangles) and, per row, the version of
  // the source row it holds from that stretch, 0 when it holds none.
  struct StretchMemo {
    const Surface* Source = nullptr;
    Rect Dest{}, Src{};
    std::vector<uint64_t> RowHolds;
    // Every row of Dest holds its source row as of the source's
    // LatestVersion `UpTo`: the next stretch has nothing to copy.
    bool Whole = false;
    uint64_t UpTo = 0;
  };
  std::vector<StretchMemo> Memos;
  size_t Front = 0;
  Palette* AttachedPalette = nullptr;
  Surface* Back = nullptr;            // the attached back buffer object
  Surface* Primary = nullptr;         // BackBuffer: its primary
  bool Locked = false;
};

struct DisplayObject {
  bool Exclusive = false;
  int ModeWidth = 0, ModeHeight = 0;  // 0 x 0: the desktop mode
  std::vector<std::unique_ptr<Surface>> Surfaces;
  std::vector<std::unique_ptr<Palette>> Palettes;
  Surface* Primary = nullptr;
};

namespace {

std::vector<std::unique_ptr<DisplayObject>> Displays;
// The primary surface on screen (the latest created that still exists).
Surface* ScreenPrimary = nullptr;
int PaletteUpdateCount = 0;
// Moves whenever what the screen shows may have changed.
uint64_t ScreenChangeCount = 0;
uint64_t PrimaryFlipCount = 0;
void (*PaletteHook)(const PaletteEntry*) = nullptr;
const PaletteEntry BlackPalette[256] = {};

// Rows of off-screen surfaces are padded to a multiple of this, as display
// memory often is, so that code which assumes pitch == width shows up in
// the tests. The screen's rows are not padded.
constexpr int PitchAlignment = 32;

int AlignedPitch(int width) { return (width + PitchAlignment - 1) / PitchAlignment * PitchAlignment; }

// The pixels a surface stands for now.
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

// Row versions are never reused, across surfaces and resets: a memo can
// only ever match the content it was made from.
uint64_t LastRowVersion = 0;

// The memo of the chain buffer a surface stands for now; null for a
// surface outside a chain.
Surface::StretchMemo* MemoOf(Surface* s) {
  switch (s->What) {
    case Surface::Kind::Primary:
      return &s->Memos[s->Front];
    case Surface::Kind::BackBuffer: {
      Surface* p = s->Primary;
      return &p->Memos[(p->Front + 1) % p->Chain.size()];
    }
    default:
      return nullptr;
  }
}

bool SameRect(const Rect& a, const Rect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

// Rows top..bottom - 1 of `s` are being written other than by a tracked
// stretch: a chain buffer no longer holds source rows there, a surface over
// memory gets new versions.
void RowsWritten(Surface* s, int top, int bottom) {
  if (s == ScreenPrimary) ++ScreenChangeCount;
  top = std::max(top, 0);
  bottom = std::min(bottom, s->Height);
  if (top >= bottom) return;
  if (Surface::StretchMemo* memo = MemoOf(s)) {
    std::fill(memo->RowHolds.begin() + top, memo->RowHolds.begin() + bottom, 0);
    memo->Whole = false;
  } else if (s->What == Surface::Kind::OverMemory) {
    s->LatestVersion = ++LastRowVersion;
    std::fill(s->RowVersions.begin() + top, s->RowVersions.begin() + bottom, s->LatestVersion);
  }
}

bool Owned(DisplayObject* d) {
  return std::any_of(Displays.begin(), Displays.end(), [&](const auto& p) { return p.get() == d; });
}

void ForgetSurface(DisplayObject* d, Surface* s) {
  if (s == ScreenPrimary) {
    ScreenPrimary = nullptr;
    ++ScreenChangeCount;
  }
  if (d->Primary == s) d->Primary = nullptr;
  std::erase_if(d->Surfaces, [&](const auto& p) { return p.get() == s; });
}



}  // namespace

namespace software {
void ResetDisplay() {
  Displays.clear();
  ScreenPrimary = nullptr;
  ++ScreenChangeCount;
  PaletteUpdateCount = 0;
  PrimaryFlipCount = 0;
  PaletteHook = nullptr;
}
}  // namespace software

// --- the device ----------------------------------------------------------------

bool DisplayCreate(DisplayObject** display) {
  if (!display) return false;
  *display = nullptr;
  if (CallFails(Op::DisplayCreate)) return false;
  Displays.push_back(std::make_unique<DisplayObject>());
  *display = Displays.back().get();
  return true;
}

bool DisplaySetCooperativeLevel(DisplayObject* display) {
  if (CallFails(Op::DisplaySetCooperativeLevel) || !display) return false;
  display->Exclusive = true;
  return true;
}

bool DisplaySetMode(DisplayObject* display, int width, int height) {
  if (CallFails(Op::DisplaySetMode) || !display || width <= 0 || height <= 0) return false;
  if (DisplayModeRefused(width, height)) return false;
  display->ModeWidth = width;
  display->ModeHeight = height;
  return true;
}

void DisplayRestoreMode(DisplayObject* display) {
  CountCall(Op::DisplayRestoreMode);
  if (!display) return;
  display->ModeWidth = 0;
  display->ModeHeight = 0;
}

void DisplayWaitForVerticalBlank(DisplayObject* display) {
  CountCall(Op::DisplayWaitForVerticalBlank);
  if (!display) return;
  AdvanceToNextRefresh();
}

void DisplayRelease(DisplayObject* display) {
  CountCall(Op::DisplayRelease);
  if (!display || !Owned(display)) return;
  if (ScreenPrimary && ScreenPrimary->Owner == display) ScreenPrimary = nullptr;
  std::erase_if(Displays, [&](const auto& p) { return p.get() == display; });
}

// --- surfaces ------------------------------------------------------------------

bool SurfaceCreatePrimary(DisplayObject* display, int backBuffers, Surface** primary) {
  if (!primary) return false;
  *primary = nullptr;
  if (CallFails(Op::SurfaceCreatePrimary) || !display || backBuffers < 0) return false;
  // One primary surface per device, and only in a mode of our own.
  if (display->Primary || display->ModeWidth == 0) return false;
  auto s = std::make_unique<Surface>();
  s->Owner = display;
  s->What = Surface::Kind::Primary;
  s->Width = display->ModeWidth;
  s->Height = display->ModeHeight;
  s->Pitch = s->Width;  // the screen's rows are back to back
  // Each buffer made zeroed in place: filling one and copying it would
  // write every byte of the chain twice at each start.
  s->Chain.resize(static_cast<size_t>(backBuffers) + 1);
  for (auto& buffer : s->Chain) buffer.resize(static_cast<size_t>(s->Pitch) * s->Height);
  s->Memos.resize(s->Chain.size());
  for (auto& memo : s->Memos) memo.RowHolds.assign(static_cast<size_t>(s->Height), 0);
  if (backBuffers > 0) {
    auto back = std::make_unique<Surface>();
    back->Owner = display;
    back->What = Surface::Kind::BackBuffer;
    back->Width = s->Width;
    back->Height = s->Height;
    back->Pitch = s->Pitch;
    back->Primary = s.get();
    s->Back = back.get();
    display->Surfaces.push_back(std::move(back));
  }
  *primary = s.get();
  display->Primary = s.get();
  ScreenPrimary = s.get();
  ++ScreenChangeCount;
  display->Surfaces.push_back(std::move(s));
  return true;
}

bool SurfaceGetBackBuffer(Surface* primary, Surface** back) {
  if (!back) return false;
  *back = nullptr;
  if (CallFails(Op::SurfaceGetBackBuffer) || !primary || primary->What != Surface::Kind::Primary ||
      !primary->Back)
    return false;
  *back = primary->Back;
  return true;
}

bool SurfaceCreateOverMemory(DisplayObject* display, int width, int height, int pitch,
                             uint8_t* memory, Surface** surface) {
  if (!surface) return false;
  *surface = nullptr;
  if (CallFails(Op::SurfaceCreateOverMemory) || !display || !memory || width <= 0 || height <= 0 ||
      pitch < width)
    return false;
  auto s = std::make_unique<Surface>();
  s->Owner = display;
  s->What = Surface::Kind::OverMemory;
  s->Width = width;
  s->Height = height;
  s->Pitch = pitch;
  s->Memory = memory;
  s->LatestVersion = ++LastRowVersion;
  s->RowVersions.assign(static_cast<size_t>(height), s->LatestVersion);
  *surface = s.get();
  display->Surfaces.push_back(std::move(s));
  return true;
}

bool SurfaceCreateOffscreen(DisplayObject* display, int width, int height, bool colourKeyZero,
                            Surface** surface) {
  if (!surface) return false;
  *surface = nullptr;
  if (CallFails(Op::SurfaceCreateOffscreen) || !display || width <= 0 || height <= 0) return false;
  auto s = std::make_unique<Surface>();
  s->Owner = display;
  s->What = Surface::Kind::Offscreen;
  s->Width = width;
  s->Height = height;
  s->Pitch = AlignedPitch(width);
  s->OwnMemory.assign(static_cast<size_t>(s->Pitch) * height, 0);
  s->Memory = s->OwnMemory.data();
  s->ColourKeyZero = colourKeyZero;
  *surface = s.get();
  display->Surfaces.push_back(std::move(s));
  return true;
}

void SurfaceRelease(Surface* surface) {
  CountCall(Op::SurfaceRelease);
  if (!surface) return;
  // The back buffer belongs to its primary and goes with it.
  if (surface->What == Surface::Kind::BackBuffer) return;
  DisplayObject* d = surface->Owner;
  if (surface->What == Surface::Kind::Primary && surface->Back) ForgetSurface(d, surface->Back);
  ForgetSurface(d, surface);
}

void SurfaceRowsChanged(Surface* surface, int top, int bottom) {
  if (surface && surface->What == Surface::Kind::OverMemory) RowsWritten(surface, top, bottom);
}

void SurfaceFill(Surface* destination, const Rect* rect, uint8_t index) {
  CountCall(Op::SurfaceFill);
  if (!destination) return;
  RowsWritten(destination, rect ? rect->Top : 0, rect ? rect->Bottom : destination->Height);
  FillPixels(ViewOf(destination), rect, index);
}

// A stretch from a surface over memory into a buffer of the chain copies
// only the rows that buffer does not hold yet: the picture of a game
// changes in few rows from frame to frame.
void SurfaceStretch(Surface* destination, const Rect& destRect, Surface* source,
                    const Rect& sourceRect) {
  CountCall(Op::SurfaceStretch);
  if (!destination || !source) return;
  Surface::StretchMemo* memo = MemoOf(destination);
  if (memo && source->What == Surface::Kind::OverMemory && source != destination) {
    if (memo->Source != source || !SameRect(memo->Dest, destRect) || !SameRect(memo->Src, sourceRect)) {
      std::fill(memo->RowHolds.begin(), memo->RowHolds.end(), 0);
      memo->Source = source;
      memo->Dest = destRect;
      memo->Src = sourceRect;
      memo->Whole = false;
    }
    if (memo->Whole && memo->UpTo == source->LatestVersion) return;
    if (destination == ScreenPrimary) ++ScreenChangeCount;
    StretchPixels(ViewOf(destination), destRect, ViewOf(source), sourceRect, memo->RowHolds.data(),
                  source->RowVersions.data());
    memo->Whole = true;
    memo->UpTo = source->LatestVersion;
    return;
  }
  RowsWritten(destination, destRect.Top, destRect.Bottom);
  StretchPixels(ViewOf(destination), destRect, ViewOf(source), sourceRect);
}

void SurfaceCopyKeyed(Surface* destination, int x, int y, Surface* source, const Rect* sourceRect) {
  CountCall(Op::SurfaceCopyKeyed);
  if (!destination || !source) return;
  RowsWritten(destination, y, y + (sourceRect ? sourceRect->Bottom - sourceRect->Top : source->Height));
  CopyPixels(ViewOf(destination), x, y, ViewOf(source), sourceRect, source->ColourKeyZero);
}

void SurfaceFlip(Surface* primary) {
  CountCall(Op::SurfaceFlip);
  if (!primary || primary->What != Surface::Kind::Primary) return;
  primary->Front = (primary->Front + 1) % primary->Chain.size();
  ++PrimaryFlipCount;
  ++ScreenChangeCount;
  AdvanceToNextRefresh();
  AfterPrimaryFlip();
}

bool SurfaceLock(Surface* surface, uint8_t** pixels, int* pitch) {
  if (CallFails(Op::SurfaceLock) || !surface || !pixels || !pitch) return false;
  surface->Locked = true;
  RowsWritten(surface, 0, surface->Height);  // the caller may write anything
  *pixels = PixelsOf(surface);
  *pitch = surface->Pitch;
  return true;
}

void SurfaceUnlock(Surface* surface) {
  CountCall(Op::SurfaceUnlock);
  if (surface) surface->Locked = false;
}

bool SurfaceIsLost(Surface*) {
  CountCall(Op::SurfaceIsLost);
  return false;
}

void SurfaceRestore(Surface*) { CountCall(Op::SurfaceRestore); }

bool SurfaceSetPalette(Surface* primary, Palette* palette) {
  if (CallFails(Op::SurfaceSetPalette) || !primary || primary->What != Surface::Kind::Primary)
    return false;
  primary->AttachedPalette = palette;
  ++ScreenChangeCount;
  return true;
}

// --- palettes ------------------------------------------------------------------

bool PaletteCreate(DisplayObject* display, const PaletteEntry entries[256], Palette** palette) {
  if (!palette) return false;
  *palette = nullptr;
  if (CallFails(Op::PaletteCreate) || !display) return false;
  auto p = std::make_unique<Palette>();
  p->Owner = display;
  if (entries) std::memcpy(p->Entries, entries, sizeof p->Entries);
  *palette = p.get();
  display->Palettes.push_back(std::move(p));
  return true;
}

void PaletteSetEntries(Palette* palette, int first, int count, const PaletteEntry* entries) {
  CountCall(Op::PaletteSetEntries);
  if (!palette || !entries || first < 0 || count <= 0 || first >= 256) return;
  count = std::min(count, 256 - first);
  std::memcpy(palette->Entries + first, entries, sizeof(PaletteEntry) * static_cast<size_t>(count));
  ++PaletteUpdateCount;
  ++ScreenChangeCount;
  if (PaletteHook && ScreenPrimary && ScreenPrimary->AttachedPalette == palette)
    PaletteHook(palette->Entries);
}

bool PaletteGetEntries(Palette* palette, int first, int count, PaletteEntry* entries) {
  if (CallFails(Op::PaletteGetEntries)) return false;
  if (!palette || !entries || first < 0 || count <= 0 || first + count > 256) return false;
  std::memcpy(entries, palette->Entries + first, sizeof(PaletteEntry) * static_cast<size_t>(count));
  return true;
}

void PaletteRelease(Palette* palette) {
  CountCall(Op::PaletteRelease);
  if (!palette) return;
  DisplayObject* d = palette->Owner;
  for (auto& s : d->Surfaces)
    if (s->AttachedPalette == palette) s->AttachedPalette = nullptr;
  std::erase_if(d->Palettes, [&](const auto& p) { return p.get() == palette; });
}

// --- what the screen shows ---------------------------------------------------------

namespace software {

int ScreenWidth() { return ScreenPrimary ? ScreenPrimary->Width : 0; }
int ScreenHeight() { return ScreenPrimary ? ScreenPrimary->Height : 0; }
int ScreenPitch() { return ScreenPrimary ? ScreenPrimary->Pitch : 0; }

const uint8_t* ScreenPixels() { return ScreenPrimary ? PixelsOf(ScreenPrimary) : nullptr; }

const PaletteEntry* ScreenPalette() {
  if (ScreenPrimary && ScreenPrimary->AttachedPalette) return ScreenPrimary->AttachedPalette->Entries;
  return BlackPalette;
}

int PaletteUpdates() { return PaletteUpdateCount; }

uint64_t PrimaryFlips() { return PrimaryFlipCount; }

uint64_t ScreenChanges() { return ScreenChangeCount; }

void SetPaletteHook(void (*hook)(const PaletteEntry* entries)) { PaletteHook = hook; }

std::pair<int, int> DisplayMode() {
  for (const auto& d : Displays)
    if (d->ModeWidth != 0) return {d->ModeWidth, d->ModeHeight};
  return {0, 0};
}

}  // namespace software
