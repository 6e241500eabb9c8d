#include "video/display.h"

#include <cstring>

#include "platform/system.h"
#include "platform/warning.h"
#include "runtime/emulation.h"
#include "runtime/sound_output.h"
#include "video/compose.h"
#include "video/frame_picture.h"
#include "video/images.h"

namespace {

int Fail(const char* text) {
  ShowWarning("%s", text);
  return 0;
}

void FillCursor(Surface* surface, const uint8_t* image) {
  uint8_t* pixels = nullptr;
  int pitch = 0;
  if (!SurfaceLock(surface, &pixels, &pitch)) return;
  for (int row = 0; row < CursorHeight; ++row)
    std::memcpy(pixels + row * pitch, image + row * CursorWidth, CursorWidth);
  SurfaceUnlock(surface);
}

// Without both surfaces no cursor is drawn; a failure is reported once and
// the set-up goes on.
void CreateCursorSurfaces() {
  if (!SurfaceCreateOffscreen(lpDD, CursorWidth, CursorHeight, true, &lpDDSCursor0)) {
    lpDDSCursor0 = nullptr;
    Fail("Can Not Create Cursor 0 Surface");
    return;
  }
  if (!SurfaceCreateOffscreen(lpDD, CursorWidth, CursorHeight, true, &lpDDSCursor1)) {
    lpDDSCursor1 = nullptr;
    Fail("Can Not Create Cursor 1 Surface");
    return;
  }
  FillCursor(lpDDSCursor0, CursorReleased);
  FillCursor(lpDDSCursor1, CursorPressed);
}

}  // namespace

void ComputeViewport(int frameShown, int controlMode) {
  // The strip adds 32 rows in mouse mode; the picture is stretched 1.5 times.
  const int32_t shownRows = controlMode == 1 ? 256 : 224;
  SourceRect = {0, 0, 512, shownRows};
  ViewportWidth = 512;
  ViewportHeight = 3 * shownRows / 2;
  const int32_t left = frameShown ? 64 : 0;
  const int32_t top = (frameShown ? 90 : 0) + (controlMode == 1 ? 0 : 24);
  ViewportRect = {left, top, left + ViewportWidth, top + ViewportHeight};
}

int SetUpDisplay() {
  if (!DisplayCreate(&lpDD)) {
    lpDD = nullptr;
    return Fail("Can Not Create Direct Draw Object");
  }
  if (!DisplaySetCooperativeLevel(lpDD)) return Fail("Can Not Set Cooperative Level");
  return CreateDisplaySurfaces();
}

int CreateDisplaySurfaces() {
  int mode = FrameShown ? 1 : 0;
  while (ModeTable[mode].Width != 0 && ModeTable[mode].Height != 0 &&
         !DisplaySetMode(lpDD, ModeTable[mode].Width, ModeTable[mode].Height))
    ++mode;
  if (ModeTable[mode].Width == 0 || ModeTable[mode].Height == 0) {
    CurrentMode = {0, 0};
    DisplayRestoreMode(lpDD);
    return Fail("Can Not Setup Display Mode");
  }
  CurrentMode = ModeTable[mode];
  // The geometry follows FrameShown, not the mode obtained.
  ComputeViewport(FrameShown, ControlMode);

  if (!SurfaceCreatePrimary(lpDD, 2, &lpDDSPrimary)) {
    lpDDSPrimary = nullptr;
    return Fail("Can Not Create Primary Surface");
  }
  if (!SurfaceGetBackBuffer(lpDDSPrimary, &lpDDSBack)) {
    lpDDSBack = nullptr;
    return Fail("Can Not Get Back Surface");
  }
  ResetPaletteRing();
  // A rebuild after F2 would otherwise leave the earlier palette behind.
  if (lpDDPalette) {
    PaletteRelease(lpDDPalette);
    lpDDPalette = nullptr;
  }
  if (!PaletteCreate(lpDD, ExitPalette, &lpDDPalette)) {
    lpDDPalette = nullptr;
    return Fail("Can Not Create Palette");
  }
  if (!SurfaceSetPalette(lpDDSPrimary, lpDDPalette)) return Fail("Can Not Set Palette");
  ClearDisplay(nullptr);
  std::memset(FrameBuffer, 0, sizeof FrameBuffer);
  ForgetComposedFrame();
  if (!SurfaceCreateOverMemory(lpDD, FrameWidth, FrameHeight, FrameWidth, FrameBuffer, &lpDDSBuffer)) {
    lpDDSBuffer = nullptr;
    return Fail("Can Not Create Buffer Surface");
  }
  CreateCursorSurfaces();
  if (!BuildFramePicture(lpDD, &lpFrame)) return 0;
  // Every set-up fades the picture in from black over 32 frames.
  FadeCounter = -1;
  MeasureFramePeriod();
  return 1;
}

void MeasureFramePeriod() {
  for (int i = 0; i < 8; ++i) SurfaceFlip(lpDDSPrimary);
  const uint32_t t0 = SystemTickCount();
  for (int i = 0; i < 120; ++i) SurfaceFlip(lpDDSPrimary);
  FramePeriodMs = static_cast<double>(SystemTickCount() - t0) * 0.008333333333333333;
  // A display slower than 60 Hz is run as if it were 60 Hz.
  if (FramePeriodMs > LongestFramePeriodMs) FramePeriodMs = LongestFramePeriodMs;
}

void ClearDisplay(const Rect* rect) {
  if (!lpDDSPrimary || !lpDDSBack) return;
  // Once per buffer of the three-buffer chain.
  for (int i = 0; i < 3; ++i) {
    SurfaceFill(lpDDSBack, rect, 0);
    SurfaceFlip(lpDDSPrimary);
  }
}

void OnDisplayToggleKey(uint8_t state) {
  const uint8_t pressed = state & static_cast<uint8_t>(~F2WasDown);
  F2WasDown = state;
  if (pressed) {
    PauseSound(true);
    ReleaseDisplaySurfaces();
    FrameShown = 1 - FrameShown;
    // Composition and the help screen need the surfaces: without them the
    // run ends as on Escape, after the failure's own message.
    if (!CreateDisplaySurfaces()) RunFlag.store(0, std::memory_order_relaxed);
    PauseSound(false);
    FrameRedrawCount = 3;
  } else if (FrameRedrawCount == 0) {
    return;
  }
  // Onto the visible buffer: three polls reach all three buffers of the
  // chain. A picture larger than the screen is not shown.
  if (lpDDSPrimary && lpFrame && CurrentMode.Width >= FramePictureWidth &&
      CurrentMode.Height >= FramePictureHeight)
    SurfaceCopyKeyed(lpDDSPrimary, 0, 0, lpFrame, nullptr);
  --FrameRedrawCount;
}

void ReleaseDisplaySurfaces() {
  ReleaseFramePicture();
  if (lpDDSBuffer) {
    SurfaceRelease(lpDDSBuffer);
    lpDDSBuffer = nullptr;
  }
  if (lpDDSCursor0) {
    SurfaceRelease(lpDDSCursor0);
    lpDDSCursor0 = nullptr;
  }
  if (lpDDSCursor1) {
    SurfaceRelease(lpDDSCursor1);
    lpDDSCursor1 = nullptr;
  }
  if (lpDDSPrimary) {
    // The back buffers go with it.
    SurfaceRelease(lpDDSPrimary);
    lpDDSPrimary = nullptr;
    lpDDSBack = nullptr;
  }
}

void ShutDownDisplay() {
  ReleaseDisplaySurfaces();
  if (lpDDPalette) {
    PaletteRelease(lpDDPalette);
    lpDDPalette = nullptr;
  }
  if (lpDD) {
    DisplayRelease(lpDD);
    lpDD = nullptr;
  }
}
