// The display on DirectDraw 7: exclusive full screen for the main window,
// 8-bit palettised modes, the primary surface with its flip chain, the
// palette object, surfaces over the caller's memory and off-screen ones
// with colour key 0. Each operation is the one call its name stands for;
// the flips and the vertical-blank waits are also held to the refresh rate
// (flip_pacer.h) where the driver returns from them at once.

#include <ddraw.h>
#include <mmsystem.h>
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/display.h"
#include "platform/pixel_copy.h"
#include "platform/win32/flip_pacer.h"
#include "platform/win32/host.h"

// Our palette entries are handed to the palette object as they are.
static_assert(sizeof(PaletteEntry) == sizeof(PALETTEENTRY));
// Equal size alone would let two swapped colour bytes through, so each field's offset is checked
// as well. PaletteCreate copies the entries byte for byte, and PaletteSetEntries and
// PaletteGetEntries cast the pointers.
static_assert(offsetof(PaletteEntry, Red) == offsetof(PALETTEENTRY, peRed));
static_assert(offsetof(PaletteEntry, Green) == offsetof(PALETTEENTRY, peGreen));
static_assert(offsetof(PaletteEntry, Blue) == offsetof(PALETTEENTRY, peBlue));
static_assert(offsetof(PaletteEntry, Flags) == offsetof(PALETTEENTRY, peFlags));

// Owned by the display object whose list holds it. PaletteRelease finds that list through Owner,
// and DisplayRelease deletes whatever is still in it, so a handle must not be used after its
// display is released.
struct Palette {
  DisplayObject* Owner = nullptr;
  IDirectDrawPalette* Object = nullptr;
};

// One DirectDraw surface and the reference held on it. Primaries, off-screen surfaces and those
// over caller memory stand in the owner's list; a back buffer does not, and is reached through its
// primary's Back.
struct Surface {
  DisplayObject* Owner = nullptr;
  IDirectDrawSurface7* Object = nullptr;
  int Width = 0, Height = 0;  // pixels
  // Set by SurfaceCreateOffscreen alone; SurfaceCopyKeyed reads it to choose between a keyed and a
  // plain copy.
  bool ColourKeyZero = false;
  bool IsPrimary = false;
  Surface* Back = nullptr;     // primary: the attached back buffer, if fetched
  Surface* Primary = nullptr;  // back buffer: the chain it belongs to
};

struct DisplayObject {
  IDirectDraw7* Object = nullptr;
  // Surfaces and palettes not yet released (back buffers are their
  // primary's): the device's release takes whatever is left with it.
  std::vector<Surface*> Surfaces;
  std::vector<Palette*> Palettes;
  win32::FlipPacer Pacer;
  HANDLE Timer = nullptr;  // waitable timer the pacing sleeps on
  // Counter ticks per second. NowUs divides by it, so DisplayCreate fills it before anything can
  // be paced.
  LARGE_INTEGER ClockFrequency{};
  // Remembers whether timeBeginPeriod succeeded, because each success has to be matched by one
  // timeEndPeriod.
  bool TimerPeriodRaised = false;
};

namespace {

int64_t NowUs(const DisplayObject* display) {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  const int64_t ticks = now.QuadPart, hz = display->ClockFrequency.QuadPart;
  // Whole seconds and the remainder are converted apart, since ticks * 1000000 would overflow 64
  // bits after about eleven days at 10 MHz. With hz = 10000000 and ticks = 25000000 this gives 2 *
  // 1000000 + 5000000 * 1000000 / 10000000 = 2500000.
  return ticks / hz * 1000000 + ticks % hz * 1000000 / hz;
}

// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION is newer than some systems (and
// Wine); without it the timer has the resolution timeBeginPeriod gives.
HANDLE CreatePacingTimer() {
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
  constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;
#endif
  HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                        TIMER_ALL_ACCESS);
  // A system that does not know the flag returns null for the first call. If this plain timer
  // fails too, the null handle makes SleepUs use Sleep.
  if (!timer) timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  return timer;
}

// Takes a positive time: a negative one would turn into a positive due time, which Windows reads
// as an absolute date. Pace checks for this before it calls.
void SleepUs(const DisplayObject* display, int64_t us) {
  if (display->Timer) {
    LARGE_INTEGER due;
    due.QuadPart = -us * 10;  // relative, in units of 100 ns
    if (SetWaitableTimer(display->Timer, &due, 0, nullptr, nullptr, FALSE)) {
      WaitForSingleObject(display->Timer, INFINITE);
      return;
    }
  }
  // Reached when there is no timer or it could not be set. Rounds up to whole milliseconds so that
  // the wait asked for is not cut short: 2500 us gives 3 ms, 1 us gives 1 ms.
  Sleep(static_cast<DWORD>((us + 999) / 1000));
}

// A flip or vertical-blank wait has returned: hold it back to the refresh
// if it came back early.
void Pace(DisplayObject* display) {
  const int64_t wait = win32::PacerWaitAfterReturn(display->Pacer, NowUs(display));
  if (wait > 0) SleepUs(display, wait);
}

// The refresh rate of the mode the display is in now.
void UpdateRefreshRate(DisplayObject* display) {
  DWORD monitorHz = 0;
  // A driver that cannot tell its rate counts as 0, the same value settingsHz keeps when the
  // settings cannot be read; ChooseRefreshHz then decides from the two numbers.
  if (FAILED(display->Object->GetMonitorFrequency(&monitorHz))) monitorHz = 0;
  DEVMODEA settings{};
  settings.dmSize = sizeof settings;
  unsigned settingsHz = 0;
  if (EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &settings))
    settingsHz = settings.dmDisplayFrequency;
  win32::PacerSetRate(display->Pacer, win32::ChooseRefreshHz(monitorHz, settingsHz));
}

// 8 bits a pixel, indices into the palette; the colour masks cover the
// whole byte.
DDPIXELFORMAT IndexedFormat() {
  DDPIXELFORMAT format{};
  format.dwSize = sizeof format;
  format.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
  format.dwRGBBitCount = 8;
  format.dwRBitMask = 0xFF;
  format.dwGBitMask = 0xFF;
  format.dwBBitMask = 0xFF;
  return format;
}

// Takes over the caller's reference to the object and enters the new surface in the display's
// list, from which SurfaceRelease or DisplayRelease later frees it. Call it after the last step
// that can fail, so no half-made surface is listed.
Surface* Adopt(DisplayObject* display, IDirectDrawSurface7* object, int width, int height) {
  auto* s = new Surface;
  s->Owner = display;
  s->Object = object;
  s->Width = width;
  s->Height = height;
  display->Surfaces.push_back(s);
  return s;
}

// Leaves the owner's list alone, because DisplayRelease calls this while walking that list. A
// caller that frees a single surface must take it out of the list first.
void DestroySurface(Surface* surface) {
  if (Surface* back = surface->Back) {
    back->Object->Release();  // the reference GetAttachedSurface added
    delete back;
  }
  surface->Object->Release();
  delete surface;
}

void DestroyPalette(Palette* palette) {
  palette->Object->Release();
  delete palette;
}

RECT ToRect(const Rect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }

}  // namespace

// --- the device ----------------------------------------------------------------

bool DisplayCreate(DisplayObject** display) {
  if (!display) return false;
  *display = nullptr;
  void* object = nullptr;
  // The null device means the active display driver. On failure the caller's pointer has already
  // been set to null.
  if (FAILED(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr)) || !object) return false;
  auto* d = new DisplayObject;
  d->Object = static_cast<IDirectDraw7*>(object);
  QueryPerformanceFrequency(&d->ClockFrequency);
  d->Timer = CreatePacingTimer();
  d->TimerPeriodRaised = timeBeginPeriod(1) == TIMERR_NOERROR;
  // Gives the pacer a rate for the current mode, so waits can be paced even before DisplaySetMode
  // is called. It queries d->Object, which therefore has to be set by now.
  UpdateRefreshRate(d);
  *display = d;
  return true;
}

bool DisplaySetCooperativeLevel(DisplayObject* display) {
  if (!display) return false;
  // The main window must exist by now. DirectDraw wants this exclusive level before it will create
  // a flipping primary surface.
  return SUCCEEDED(
      display->Object->SetCooperativeLevel(win32::MainWindow, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
}

bool DisplaySetMode(DisplayObject* display, int width, int height) {
  if (!display || width <= 0 || height <= 0) return false;
  // The mode is 8 bits a pixel, and the refresh rate of 0 leaves the choice to the driver. That is
  // why the rate is read back afterwards.
  if (FAILED(display->Object->SetDisplayMode(static_cast<DWORD>(width), static_cast<DWORD>(height), 8,
                                             0, 0)))
    return false;
  UpdateRefreshRate(display);
  return true;
}

void DisplayRestoreMode(DisplayObject* display) {
  if (!display) return;
  display->Object->RestoreDisplayMode();
  UpdateRefreshRate(display);
}

void DisplayWaitForVerticalBlank(DisplayObject* display) {
  if (!display) return;
  display->Object->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
  // Runs whatever the wait returned, so a loop that relies on this call is still paced when the
  // driver refuses to wait.
  Pace(display);
}

void DisplayRelease(DisplayObject* display) {
  if (!display) return;
  // Surfaces and palettes go before the DirectDraw object that made them. Every Surface and
  // Palette pointer of this display is invalid afterwards, and the lists are not touched again
  // before the delete.
  for (Surface* s : display->Surfaces) DestroySurface(s);
  for (Palette* p : display->Palettes) DestroyPalette(p);
  display->Object->Release();
  if (display->Timer) CloseHandle(display->Timer);
  if (display->TimerPeriodRaised) timeEndPeriod(1);
  delete display;
}

// --- surfaces ------------------------------------------------------------------

bool SurfaceCreatePrimary(DisplayObject* display, int backBuffers, Surface** primary) {
  if (!primary) return false;
  *primary = nullptr;
  if (!display || backBuffers < 0) return false;
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  // With no back buffers this is a plain primary without a flip chain. Otherwise DirectDraw needs
  // the flip and complex flags together with the count.
  if (backBuffers > 0) {
    desc.dwFlags |= DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = static_cast<DWORD>(backBuffers);
  }
  IDirectDrawSurface7* object = nullptr;
  if (FAILED(display->Object->CreateSurface(&desc, &object, nullptr)) || !object) return false;
  // Its size is the mode's.
  DDSURFACEDESC2 made{};
  made.dwSize = sizeof made;
  if (FAILED(object->GetSurfaceDesc(&made))) {
    // The object has not been adopted yet, so nothing else would release it.
    object->Release();
    return false;
  }
  Surface* s = Adopt(display, object, static_cast<int>(made.dwWidth), static_cast<int>(made.dwHeight));
  s->IsPrimary = true;
  *primary = s;
  return true;
}

bool SurfaceGetBackBuffer(Surface* primary, Surface** back) {
  if (!back) return false;
  *back = nullptr;
  if (!primary || !primary->IsPrimary) return false;
  // Fetched once and kept, as every GetAttachedSurface call adds a reference while DestroySurface
  // gives back just one. Later calls return the same pointer.
  if (!primary->Back) {
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    IDirectDrawSurface7* object = nullptr;
    if (FAILED(primary->Object->GetAttachedSurface(&caps, &object)) || !object) return false;
    auto* b = new Surface;
    b->Owner = primary->Owner;
    b->Object = object;
    b->Width = primary->Width;
    b->Height = primary->Height;
    b->Primary = primary;
    primary->Back = b;
  }
  *back = primary->Back;
  return true;
}

bool SurfaceCreateOverMemory(DisplayObject* display, int width, int height, int pitch,
                             uint8_t* memory, Surface** surface) {
  if (!surface) return false;
  *surface = nullptr;
  // A pitch below the width would make rows overlap; a larger one is fine and leaves padding at
  // the end of each row.
  if (!display || !memory || width <= 0 || height <= 0 || pitch < width) return false;
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_LPSURFACE | DDSD_PIXELFORMAT;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  desc.lPitch = pitch;
  // DirectDraw draws straight into this memory and does not own it, so the caller must keep it
  // alive until the surface is released.
  desc.lpSurface = memory;
  desc.ddpfPixelFormat = IndexedFormat();
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  IDirectDrawSurface7* object = nullptr;
  if (FAILED(display->Object->CreateSurface(&desc, &object, nullptr)) || !object) return false;
  *surface = Adopt(display, object, width, height);
  return true;
}

bool SurfaceCreateOffscreen(DisplayObject* display, int width, int height, bool colourKeyZero,
                            Surface** surface) {
  if (!surface) return false;
  *surface = nullptr;
  if (!display || width <= 0 || height <= 0) return false;
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  desc.ddpfPixelFormat = IndexedFormat();
  if (colourKeyZero) {
    desc.dwFlags |= DDSD_CKSRCBLT;
    // The low and high ends of the key are equal, so index 0 alone is transparent.
    desc.ddckCKSrcBlt.dwColorSpaceLowValue = 0;
    desc.ddckCKSrcBlt.dwColorSpaceHighValue = 0;
  }
  // Display memory where there is room, else system memory.
  IDirectDrawSurface7* object = nullptr;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
  if (FAILED(display->Object->CreateSurface(&desc, &object, nullptr)) || !object) {
    object = nullptr;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    if (FAILED(display->Object->CreateSurface(&desc, &object, nullptr)) || !object) return false;
  }
  Surface* s = Adopt(display, object, width, height);
  s->ColourKeyZero = colourKeyZero;
  *surface = s;
  return true;
}

void SurfaceRelease(Surface* surface) {
  // A back buffer goes with its primary.
  if (!surface || surface->Primary) return;
  // Taken out of the list before it is freed, or DisplayRelease would free it a second time.
  std::erase(surface->Owner->Surfaces, surface);
  DestroySurface(surface);
}

// A surface's size, for the clipping the display interface leaves to us
// (it copies nothing of a rectangle that leaves its surface).
namespace {
// Carries the size alone: pixels are null and the pitch is 0, so the view is fit for clipping and
// not for reading or writing.
PixelView Bounds(const Surface* surface) { return {nullptr, surface->Width, surface->Height, 0}; }
}  // namespace

// Every copy here goes through the display interface whole.
void SurfaceRowsChanged(Surface*, int, int) {}

void SurfaceFill(Surface* destination, const Rect* rect, uint8_t index) {
  if (!destination) return;
  Rect r = rect ? *rect : Rect{0, 0, destination->Width, destination->Height};
  if (!ClipRect(Bounds(destination), r)) return;
  RECT area = ToRect(r);
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = index;
  destination->Object->Blt(&area, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// Clips nothing, unlike the fill and the keyed copy: both rectangles must already lie inside their
// surfaces. The source's colour key is not applied either, as no key flag is passed.
void SurfaceStretch(Surface* destination, const Rect& destRect, Surface* source,
                    const Rect& sourceRect) {
  if (!destination || !source) return;
  RECT to = ToRect(destRect), from = ToRect(sourceRect);
  destination->Object->Blt(&to, source->Object, &from, DDBLT_WAIT, nullptr);
}

void SurfaceCopyKeyed(Surface* destination, int x, int y, Surface* source, const Rect* sourceRect) {
  if (!destination || !source) return;
  Rect s = sourceRect ? *sourceRect : Rect{0, 0, source->Width, source->Height};
  // Has to come before the casts below: BltFast takes unsigned positions, and an x of -10 would
  // arrive as 4294967286.
  if (!ClipCopy(Bounds(destination), x, y, Bounds(source), s)) return;
  RECT from = ToRect(s);
  const DWORD key = source->ColourKeyZero ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY;
  destination->Object->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), source->Object, &from,
                               key | DDBLTFAST_WAIT);
}

void SurfaceFlip(Surface* primary) {
  if (!primary || !primary->IsPrimary) return;
  // The null target means the next buffer in the chain. DirectDraw swaps the memory behind the
  // surfaces and not the objects, so the stored Back pointer stays the one to draw on.
  primary->Object->Flip(nullptr, DDFLIP_WAIT);
  Pace(primary->Owner);
}

bool SurfaceLock(Surface* surface, uint8_t** pixels, int* pitch) {
  if (!surface || !pixels || !pitch) return false;
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  // Locks the whole surface. The pitch handed out is the driver's and may exceed the width, so
  // rows must be stepped by it. On failure the outputs are left as they were; after success
  // SurfaceUnlock must follow.
  if (FAILED(surface->Object->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) return false;
  *pixels = static_cast<uint8_t*>(desc.lpSurface);
  *pitch = static_cast<int>(desc.lPitch);
  return true;
}

void SurfaceUnlock(Surface* surface) {
  if (surface) surface->Object->Unlock(nullptr);
}

bool SurfaceIsLost(Surface* surface) {
  return surface && surface->Object->IsLost() == DDERR_SURFACELOST;
}

void SurfaceRestore(Surface* surface) {
  // Brings back the surface's memory but not its contents, so the caller has to draw them again.
  if (surface) surface->Object->Restore();
}

bool SurfaceSetPalette(Surface* primary, Palette* palette) {
  if (!primary || !primary->IsPrimary) return false;
  // A null palette detaches the one that is set.
  return SUCCEEDED(primary->Object->SetPalette(palette ? palette->Object : nullptr));
}

// --- palettes ------------------------------------------------------------------

bool PaletteCreate(DisplayObject* display, const PaletteEntry entries[256], Palette** palette) {
  if (!palette) return false;
  *palette = nullptr;
  if (!display) return false;
  PALETTEENTRY initial[256] = {};
  // Without entries the palette starts out all zero, which is black.
  if (entries) std::memcpy(initial, entries, sizeof initial);
  IDirectDrawPalette* object = nullptr;
  // DDPCAPS_ALLOW256 makes all 256 entries definable; without it DirectDraw keeps entries 0 and
  // 255 for itself.
  if (FAILED(display->Object->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, initial, &object, nullptr)) ||
      !object)
    return false;
  auto* p = new Palette;
  p->Owner = display;
  p->Object = object;
  display->Palettes.push_back(p);
  *palette = p;
  return true;
}

void PaletteSetEntries(Palette* palette, int first, int count, const PaletteEntry* entries) {
  if (!palette || !entries || first < 0 || count <= 0 || first >= 256) return;
  // Cuts a range that runs past the end: first = 250 with count = 10 sets the 6 entries 250 to
  // 255.
  count = std::min(count, 256 - first);
  // SetEntries only reads the entries, whatever its signature says.
  auto* changed = reinterpret_cast<PALETTEENTRY*>(const_cast<PaletteEntry*>(entries));
  palette->Object->SetEntries(0, static_cast<DWORD>(first), static_cast<DWORD>(count), changed);
}

bool PaletteGetEntries(Palette* palette, int first, int count, PaletteEntry* entries) {
  // Refuses a range past the end where PaletteSetEntries shortens it: 250 + 10 is 260, so nothing
  // is read and the result is false.
  if (!palette || !entries || first < 0 || count <= 0 || first + count > 256) return false;
  return SUCCEEDED(palette->Object->GetEntries(0, static_cast<DWORD>(first), static_cast<DWORD>(count),
                                               reinterpret_cast<PALETTEENTRY*>(entries)));
}

void PaletteRelease(Palette* palette) {
  if (!palette) return;
  // Leaves the owner's list first, for the same reason as in SurfaceRelease. A palette still set
  // on the primary lives on through the reference that surface holds.
  std::erase(palette->Owner->Palettes, palette);
  DestroyPalette(palette);
}
