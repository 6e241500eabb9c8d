#pragma once
// Our display layer: 8-bit palette-indexed surfaces, a flip chain, a palette
// that governs the whole screen at once, fills, a stretching copy and a copy
// with index 0 transparent. Each operation stands for one call of the
// full-screen display interface the program was designed on, with the same
// meaning, so a native backend maps onto it one to one:
//
//   DisplayCreate                DirectDrawCreateEx
//   DisplaySetCooperativeLevel   IDirectDraw7::SetCooperativeLevel (exclusive, full screen)
//   DisplaySetMode               IDirectDraw7::SetDisplayMode (8 bits per pixel)
//   DisplayRestoreMode           IDirectDraw7::RestoreDisplayMode
//   DisplayWaitForVerticalBlank  IDirectDraw7::WaitForVerticalBlank (block begin)
//   SurfaceCreatePrimary         IDirectDraw7::CreateSurface (primary, flip, complex, 2 back buffers)
//   SurfaceGetBackBuffer         IDirectDrawSurface7::GetAttachedSurface (back buffer)
//   SurfaceCreateOverMemory      IDirectDraw7::CreateSurface (caller's memory, system memory)
//   SurfaceCreateOffscreen       IDirectDraw7::CreateSurface (off-screen plain, optional key 0)
//   SurfaceRowsChanged           (none: a hint, see below)
//   SurfaceFill                  IDirectDrawSurface7::Blt (colour fill, wait)
//   SurfaceStretch               IDirectDrawSurface7::Blt (source rectangle onto destination rectangle)
//   SurfaceCopyKeyed             IDirectDrawSurface7::BltFast (source colour key: index 0 not copied)
//   SurfaceFlip                  IDirectDrawSurface7::Flip (wait)
//   SurfaceLock / SurfaceUnlock  IDirectDrawSurface7::Lock / Unlock (whole surface, wait)
//   SurfaceIsLost / SurfaceRestore   IDirectDrawSurface7::IsLost / Restore
//   SurfaceSetPalette            IDirectDrawSurface7::SetPalette
//   PaletteCreate                IDirectDraw7::CreatePalette (8 bit, all 256 entries)
//   PaletteSetEntries            IDirectDrawPalette::SetEntries (takes effect at once)
//   PaletteGetEntries            IDirectDrawPalette::GetEntries
//   ...Release                   the object's Release
//
// Results: true means success (a non-negative result), false a failure.
//
// A copy onto the primary surface lands on the buffer that is visible now;
// drawing goes to the back buffer, which the next flip shows. The chain has
// three buffers: front and two back buffers, rotated by each flip.

#include <cstdint>

struct PaletteEntry {
  uint8_t Red, Green, Blue, Flags;
};

struct Rect {
  int32_t Left, Top, Right, Bottom;  // pixels; Right and Bottom exclusive
};

struct DisplayObject;  // the display device (one per program)
struct Surface;        // an 8-bit surface, or the primary with its chain
struct Palette;        // 256 entries

bool DisplayCreate(DisplayObject** display);
bool DisplaySetCooperativeLevel(DisplayObject* display);
bool DisplaySetMode(DisplayObject* display, int width, int height);
void DisplayRestoreMode(DisplayObject* display);
void DisplayWaitForVerticalBlank(DisplayObject* display);
void DisplayRelease(DisplayObject* display);

// The primary surface of the current mode, with `backBuffers` back buffers.
bool SurfaceCreatePrimary(DisplayObject* display, int backBuffers, Surface** primary);
bool SurfaceGetBackBuffer(Surface* primary, Surface** back);
// A surface whose pixels are `memory` (width x height, `pitch` bytes a row).
bool SurfaceCreateOverMemory(DisplayObject* display, int width, int height, int pitch,
                             uint8_t* memory, Surface** surface);
// A surface of its own memory; with `colourKeyZero` index 0 is transparent
// when it is the source of SurfaceCopyKeyed.
bool SurfaceCreateOffscreen(DisplayObject* display, int width, int height, bool colourKeyZero,
                            Surface** surface);
void SurfaceRelease(Surface* surface);
// The caller has rewritten rows top..bottom - 1 of a surface over its own
// memory. Whoever writes such a surface's memory directly reports every
// change before the surface is next the source of a copy; a backend may then
// leave alone destination rows that already hold the source rows unchanged
// since it copied them last, and a backend that keeps no such record
// ignores the call.
void SurfaceRowsChanged(Surface* surface, int top, int bottom);

// Fills `rect` (the whole surface when null) with palette index `index`.
void SurfaceFill(Surface* destination, const Rect* rect, uint8_t index);
// Copies `sourceRect` of `source` onto `destRect` of `destination`,
// scaling each axis to fit (nearest source row and column).
void SurfaceStretch(Surface* destination, const Rect& destRect, Surface* source,
                    const Rect& sourceRect);
// Copies `sourceRect` (the whole source when null) to (x, y); source pixels
// of index 0 leave the destination unchanged. Clipped to the destination.
void SurfaceCopyKeyed(Surface* destination, int x, int y, Surface* source, const Rect* sourceRect);
// Shows the back buffer; returns when the flip has been accepted, at the
// display's refresh rate.
void SurfaceFlip(Surface* primary);
bool SurfaceLock(Surface* surface, uint8_t** pixels, int* pitch);
void SurfaceUnlock(Surface* surface);
bool SurfaceIsLost(Surface* surface);
void SurfaceRestore(Surface* surface);
bool SurfaceSetPalette(Surface* primary, Palette* palette);

bool PaletteCreate(DisplayObject* display, const PaletteEntry entries[256], Palette** palette);
void PaletteSetEntries(Palette* palette, int first, int count, const PaletteEntry* entries);
bool PaletteGetEntries(Palette* palette, int first, int count, PaletteEntry* entries);
void PaletteRelease(Palette* palette);
