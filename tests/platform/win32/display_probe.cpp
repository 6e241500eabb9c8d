// A check of the DirectDraw display backend on a real display: run by
// display_probe.sh under Wine in a virtual desktop (it needs a screen, so
// it is no ctest test). It does what the video set-up and the composition
// do: window, exclusive mode 640 x 480 x 8, flip chain, palette, the
// surface over memory, a keyed surface, fills, the stretch, keyed copies
// (one clipped at the screen's edge), flips; it reads the visible buffer
// back, and times flips and vertical-blank waits, which must come at the
// refresh rate and not as fast as the driver allows.
//
//   display_probe.exe [ready-file]
// With a ready file, it writes the file once the picture is on the screen
// and keeps the picture for three seconds (for a screenshot).
// Exit status 0 when every check passed; each result is printed.

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "platform/display.h"
#include "platform/win32/host.h"

namespace {

int Failures = 0;

void Check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok  " : "FAIL", what);
  std::fflush(stdout);
  if (!ok) ++Failures;
}

void PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

double Seconds() {
  LARGE_INTEGER now, hz;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&hz);
  return static_cast<double>(now.QuadPart) / static_cast<double>(hz.QuadPart);
}

constexpr int BufferWidth = 512, BufferHeight = 256, BufferRows = 224;
constexpr Rect Viewport{64, 114, 576, 450};  // framed picture, keyboard mode
constexpr uint8_t Background = 5, Opaque = 4;
constexpr int KeyWidth = 24, KeyHeight = 32;

uint8_t FrameBuffer[BufferWidth * BufferHeight];

// Rows of 8 in the colours 1..4, so that the stretch shows in the rows.
uint8_t BufferPixel(int x, int y) { return static_cast<uint8_t>(1 + (y / 8 + x / 128) % 4); }
// Left half transparent, right half colour 4.
uint8_t KeyPixel(int x, int) { return x < KeyWidth / 2 ? 0 : Opaque; }

// What the visible picture must be at (x, y) after DrawFrame.
uint8_t Expected(int x, int y) {
  // The keyed copies: at (200, 200), at (620, 10) cut at the right edge,
  // at (-7, 460) cut at the left and the bottom edge.
  const int keyed[3][2] = {{200, 200}, {620, 10}, {-7, 460}};
  for (const auto& at : keyed) {
    const int kx = x - at[0], ky = y - at[1];
    if (kx >= 0 && kx < KeyWidth && ky >= 0 && ky < KeyHeight && KeyPixel(kx, ky) != 0)
      return KeyPixel(kx, ky);
  }
  if (x >= Viewport.Left && x < Viewport.Right && y >= Viewport.Top && y < Viewport.Bottom) {
    const int sy = (y - Viewport.Top) * BufferRows / (Viewport.Bottom - Viewport.Top);
    return BufferPixel(x - Viewport.Left, sy);
  }
  return Background;
}

void DrawFrame(Surface* primary, Surface* back, Surface* buffer, Surface* keyed) {
  SurfaceFill(back, nullptr, Background);
  const Rect source{0, 0, BufferWidth, BufferRows};
  SurfaceStretch(back, Viewport, buffer, source);
  SurfaceCopyKeyed(back, 200, 200, keyed, nullptr);
  SurfaceCopyKeyed(back, 620, 10, keyed, nullptr);
  SurfaceCopyKeyed(back, -7, 460, keyed, nullptr);
  SurfaceFlip(primary);
}

// Compares the visible buffer with Expected; rows of the stretch may take
// a neighbouring source row where the filter rounds otherwise, so inside
// the viewport a pixel may also equal the row above or below.
void CheckPicture(Surface* primary) {
  uint8_t* pixels = nullptr;
  int pitch = 0;
  if (!SurfaceLock(primary, &pixels, &pitch)) {
    Check(false, "lock of the visible buffer");
    return;
  }
  int wrong = 0, rounded = 0, firstX = -1, firstY = -1, got = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint8_t p = pixels[y * pitch + x];
      bool ok = p == Expected(x, y);
      if (!ok && y > 0 && y < 479 && (p == Expected(x, y - 1) || p == Expected(x, y + 1))) {
        ok = true;
        ++rounded;
      }
      if (!ok) {
        if (wrong++ == 0) {
          firstX = x;
          firstY = y;
          got = p;
        }
      }
    }
  SurfaceUnlock(primary);
  std::printf("      %d pixels of the stretch took a neighbouring row\n", rounded);
  char what[160];
  std::snprintf(what, sizeof what,
                "read-back of fill, stretch and keyed copies (%d pixels wrong, first at %d,%d: %d, not %d)",
                wrong, firstX, firstY, got, firstX >= 0 ? Expected(firstX, firstY) : 0);
  Check(wrong == 0, what);
}

LRESULT CALLBACK ProbeWindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  return DefWindowProcA(window, message, w, l);
}

}  // namespace

int main(int argc, char** argv) {
  const char* readyFile = argc > 1 ? argv[1] : nullptr;
  win32::Instance = GetModuleHandleA(nullptr);
  WNDCLASSA cls{};
  cls.lpfnWndProc = ProbeWindowProc;
  cls.hInstance = win32::Instance;
  cls.lpszClassName = "DisplayProbe";
  RegisterClassA(&cls);
  win32::MainWindow = CreateWindowExA(WS_EX_TOPMOST, "DisplayProbe", "Display probe", WS_POPUP | WS_VISIBLE, 0,
                                      0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                      nullptr, nullptr, win32::Instance, nullptr);
  Check(win32::MainWindow != nullptr, "main window");
  PumpMessages();

  DisplayObject* display = nullptr;
  Surface *primary = nullptr, *back = nullptr, *buffer = nullptr, *keyed = nullptr;
  Palette* palette = nullptr;
  Check(DisplayCreate(&display), "DirectDraw object");
  if (!display) return 1;
  Check(DisplaySetCooperativeLevel(display), "exclusive full-screen cooperative level");
  if (!DisplaySetMode(display, 640, 480)) {
    Check(false, "mode 640 x 480 x 8 (needs a virtual desktop)");
    DisplayRelease(display);
    return 1;
  }
  Check(true, "mode 640 x 480 x 8");
  PumpMessages();
  Check(SurfaceCreatePrimary(display, 2, &primary), "primary with two back buffers");
  Check(primary && SurfaceGetBackBuffer(primary, &back), "back buffer");
  if (!primary || !back) return 1;

  PaletteEntry colours[256] = {};
  Check(PaletteCreate(display, colours, &palette), "palette");
  Check(palette && SurfaceSetPalette(primary, palette), "palette on the primary");
  colours[1] = {255, 0, 0, 0};
  colours[2] = {0, 255, 0, 0};
  colours[3] = {0, 0, 255, 0};
  colours[4] = {255, 255, 255, 0};
  colours[5] = {0, 0, 128, 0};
  PaletteSetEntries(palette, 0, 256, colours);

  for (int y = 0; y < BufferHeight; ++y)
    for (int x = 0; x < BufferWidth; ++x) FrameBuffer[y * BufferWidth + x] = BufferPixel(x, y);
  Check(SurfaceCreateOverMemory(display, BufferWidth, BufferHeight, BufferWidth, FrameBuffer, &buffer),
        "surface over memory");
  Check(SurfaceCreateOffscreen(display, KeyWidth, KeyHeight, true, &keyed), "off-screen surface with key 0");
  if (!buffer || !keyed) return 1;
  uint8_t* pixels = nullptr;
  int pitch = 0;
  Check(SurfaceLock(keyed, &pixels, &pitch), "lock of the keyed surface");
  if (pixels) {
    for (int y = 0; y < KeyHeight; ++y)
      for (int x = 0; x < KeyWidth; ++x) pixels[y * pitch + x] = KeyPixel(x, y);
    SurfaceUnlock(keyed);
  }
  Check(!SurfaceIsLost(primary), "primary not lost");

  // Three buffers in the chain: after three frames each holds the picture.
  for (int i = 0; i < 3; ++i) DrawFrame(primary, back, buffer, keyed);
  PumpMessages();
  CheckPicture(primary);

  if (readyFile) {
    if (FILE* f = std::fopen(readyFile, "w")) std::fclose(f);
    const double until = Seconds() + 3.0;
    while (Seconds() < until) {
      DrawFrame(primary, back, buffer, keyed);
      PumpMessages();
    }
  }

  // The refresh measurement of the display set-up: 8 flips, then 120
  // timed in milliseconds.
  for (int i = 0; i < 8; ++i) SurfaceFlip(primary);
  const DWORD t0 = GetTickCount();
  for (int i = 0; i < 120; ++i) SurfaceFlip(primary);
  const double periodMs = static_cast<double>(GetTickCount() - t0) / 120.0;
  char what[120];
  std::snprintf(what, sizeof what, "refresh period measured by 120 flips: %.3f ms", periodMs);
  Check(periodMs > 12.0 && periodMs < 21.0, what);

  // Frames as the game draws them, for three seconds.
  int frames = 0;
  const double start = Seconds();
  while (Seconds() - start < 3.0) {
    DrawFrame(primary, back, buffer, keyed);
    ++frames;
    if (frames % 16 == 0) PumpMessages();
  }
  const double flipsPerSecond = frames / (Seconds() - start);
  std::snprintf(what, sizeof what, "frames a second: %.2f", flipsPerSecond);
  Check(flipsPerSecond > 50.0 && flipsPerSecond < 80.0, what);

  // Vertical-blank waits (the exit fade makes 32 of them).
  const double vblankStart = Seconds();
  for (int i = 0; i < 32; ++i) DisplayWaitForVerticalBlank(display);
  const double vblankMs = (Seconds() - vblankStart) * 1000.0 / 32.0;
  std::snprintf(what, sizeof what, "vertical-blank wait: %.3f ms each", vblankMs);
  Check(vblankMs > 12.0 && vblankMs < 21.0, what);

  // The clear at the end of a run.
  SurfaceFill(back, nullptr, 0);
  SurfaceFlip(primary);
  Check(SurfaceLock(primary, &pixels, &pitch), "lock of the cleared buffer");
  if (pixels) {
    bool clear = true;
    for (int y = 0; y < 480 && clear; ++y)
      for (int x = 0; x < 640; ++x)
        if (pixels[y * pitch + x] != 0) {
          clear = false;
          break;
        }
    SurfaceUnlock(primary);
    Check(clear, "cleared buffer reads back as index 0");
  }

  // The display toggle: surfaces released, the other mode, a new chain.
  SurfaceRelease(keyed);
  SurfaceRelease(buffer);
  SurfaceRelease(primary);
  primary = back = nullptr;
  Check(DisplaySetMode(display, 512, 384), "mode 512 x 384 x 8 after 640 x 480");
  Check(SurfaceCreatePrimary(display, 2, &primary), "new primary");
  Check(primary && SurfaceGetBackBuffer(primary, &back), "new back buffer");
  if (primary && back) {
    Check(SurfaceSetPalette(primary, palette), "palette on the new primary");
    for (int i = 0; i < 3; ++i) {
      SurfaceFill(back, nullptr, Background);
      SurfaceFlip(primary);
    }
    const double toggled = Seconds();
    for (int i = 0; i < 60; ++i) SurfaceFlip(primary);
    const double rate = 60.0 / (Seconds() - toggled);
    std::snprintf(what, sizeof what, "frames a second in the new mode: %.2f", rate);
    Check(rate > 50.0 && rate < 80.0, what);
    Check(SurfaceLock(primary, &pixels, &pitch), "lock in the new mode");
    if (pixels) {
      Check(pixels[0] == Background && pixels[383 * pitch + 511] == Background,
            "the new mode's corners read back as filled");
      SurfaceUnlock(primary);
    }
    SurfaceRelease(primary);
  }
  PaletteRelease(palette);
  DisplayRestoreMode(display);
  DisplayRelease(display);
  DestroyWindow(win32::MainWindow);
  win32::MainWindow = nullptr;
  std::printf("%s\n", Failures ? "display probe: FAILED" : "display probe: all checks passed");
  return Failures ? 1 : 0;
}
