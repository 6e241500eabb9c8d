// The presenter: turns the visible buffer and the palette into a picture
// in the main window, scaled by the largest whole factor that fits (aspect
// kept, black around it), and the frame clock that paces every flip. The
// window's surface is written directly; the frame clock, not the driver's
// vsync, decides when a picture comes.

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/sdl/host.h"

namespace sdl {
namespace {

// Main thread only. The picture goes straight into the window's own
// surface, scaled here: no GPU is assumed, and under a software renderer
// this costs a fraction of a texture upload and a scaled copy.
std::vector<uint8_t> Taken8;  // the picture taken: palette indices, rows back to back
PaletteEntry TakenColours[256];
int TakenWidth = 0, TakenHeight = 0;
SDL_Rect LastDest{0, 0, 0, 0};
SDL_Surface* LastSurface = nullptr;

// Between a flipping thread and the main thread. Never destroyed: when the
// display connection breaks, the X library ends the process from the main
// thread while the flipping thread still waits here, and destroying a
// condition variable that has a waiter blocks for ever.
std::mutex& HandOver = *new std::mutex;
std::condition_variable& TakenSignal = *new std::condition_variable;
const ScreenPicture* Pending = nullptr;
uint64_t Requests = 0, Served = 0;
bool Released = false;  // the display is gone: nothing is handed over any more

std::atomic<int64_t> PeriodNs{1'000'000'000 / 60};

// With SELVARINTH_STATS set, the pictures of the run are counted and the
// figures written to stderr when the window goes: the time from the
// program's start to the first picture of the emulation thread, and the
// rate of its pictures after that.
const uint64_t StartMs = NowMs();
uint64_t RunPictures = 0, FirstRunPictureMs = 0, LastRunPictureMs = 0;

timespec NextFrame{};
bool NextFrameSet = false;

void Take(const ScreenPicture& picture) {
  TakenWidth = picture.Pixels ? picture.Width : 0;
  TakenHeight = picture.Pixels ? picture.Height : 0;
  Taken8.resize(static_cast<size_t>(TakenWidth) * TakenHeight);
  for (int y = 0; y < TakenHeight; ++y)
    std::memcpy(Taken8.data() + static_cast<size_t>(y) * TakenWidth,
                picture.Pixels + static_cast<size_t>(y) * picture.Pitch, static_cast<size_t>(TakenWidth));
  if (picture.Pixels) std::memcpy(TakenColours, picture.Colours, sizeof TakenColours);
}

// Where a w x h picture goes in an outW x outH window: the largest whole
// scale that fits, centred; a window smaller than the picture shrinks it.
SDL_Rect Placement(int w, int h, int outW, int outH, int maxScale) {
  SDL_Rect dest{0, 0, 0, 0};
  const int scale = std::min({outW / w, outH / h, maxScale});
  if (scale >= 1) {
    dest.w = w * scale;
    dest.h = h * scale;
  } else {
    const double f = std::min(double(outW) / w, double(outH) / h);
    dest.w = std::max(1, int(w * f));
    dest.h = std::max(1, int(h * f));
  }
  dest.x = (outW - dest.w) / 2;
  dest.y = (outH - dest.h) / 2;
  return dest;
}

// Shows what was taken, at most `maxScale` times its size.
void Show(int maxScale = 1 << 16) {
  SDL_Window* window = MainWindow();
  if (!window || DisplayIsLost()) return;
  SDL_Surface* out = SDL_GetWindowSurface(window);
  if (!out || out->format->BytesPerPixel != 4) return;
  if (SDL_MUSTLOCK(out)) SDL_LockSurface(out);
  SDL_Rect dest{0, 0, 0, 0};
  if (TakenWidth > 0 && TakenHeight > 0) dest = Placement(TakenWidth, TakenHeight, out->w, out->h, maxScale);
  bool whole = false;
  if (out != LastSurface || dest.x != LastDest.x || dest.y != LastDest.y || dest.w != LastDest.w ||
      dest.h != LastDest.h) {
    // The borders change: black everywhere first.
    SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0, 0, 0));
    LastSurface = out;
    LastDest = dest;
    whole = true;
  }
  if (dest.w > 0) {
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
      colours[i] = SDL_MapRGB(out->format, TakenColours[i].Red, TakenColours[i].Green, TakenColours[i].Blue);
    auto* base = static_cast<uint8_t*>(out->pixels);
    std::vector<int> columns(static_cast<size_t>(dest.w));
    for (int x = 0; x < dest.w; ++x) columns[static_cast<size_t>(x)] = int(int64_t{x} * TakenWidth / dest.w);
    int previousRow = -1;
    uint32_t* previous = nullptr;
    for (int y = 0; y < dest.h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(dest.y + y) * out->pitch) + dest.x;
      const int sy = int(int64_t{y} * TakenHeight / dest.h);
      if (sy == previousRow) {  // a repeated row: copy the one just made
        std::memcpy(row, previous, static_cast<size_t>(dest.w) * 4);
      } else {
        const uint8_t* src = Taken8.data() + static_cast<size_t>(sy) * TakenWidth;
        for (int x = 0; x < dest.w; ++x) row[x] = colours[src[columns[static_cast<size_t>(x)]]];
      }
      previousRow = sy;
      previous = row;
    }
  }
  if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
  if (whole || dest.w == 0)
    SDL_UpdateWindowSurface(window);
  else
    SDL_UpdateWindowSurfaceRects(window, &dest, 1);
}

int64_t ToNs(const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }
timespec FromNs(int64_t ns) {
  return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

}  // namespace

void ServicePresent() {
  bool took = false;
  {
    std::lock_guard<std::mutex> lock(HandOver);
    if (Pending) {
      Take(*Pending);
      Pending = nullptr;
      Served = Requests;
      took = true;
    }
  }
  if (!took) return;
  TakenSignal.notify_all();
  Show();
}

void Present(const ScreenPicture& picture) {
  if (OnMainThread()) {
    Take(picture);
    Show();
    PumpEvents(0);
    return;
  }
  const uint64_t now = NowMs();
  if (RunPictures++ == 0) FirstRunPictureMs = now;
  LastRunPictureMs = now;
  std::unique_lock<std::mutex> lock(HandOver);
  if (Released) return;
  Pending = &picture;
  const uint64_t mine = ++Requests;
  lock.unlock();
  WakeMainThread();
  lock.lock();
  TakenSignal.wait(lock, [&] { return Served >= mine || Released; });
}

void ReleasePresenter() {
  {
    std::lock_guard<std::mutex> lock(HandOver);
    Released = true;
    Pending = nullptr;
    Served = Requests;
  }
  TakenSignal.notify_all();
}

void WaitForNextFrame() {
  // Without a display the emulation thread winds down at once.
  if (DisplayIsLost()) return;
  const int64_t period = PeriodNs.load();
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  int64_t next = NextFrameSet ? ToNs(NextFrame) + period : ToNs(now) + period;
  // Fallen behind by more than a frame (a box, a stall): start afresh
  // rather than rushing through the frames missed.
  if (next < ToNs(now) - period) next = ToNs(now) + period;
  NextFrame = FromNs(next);
  NextFrameSet = true;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &NextFrame, nullptr) == EINTR) {
  }
}

void SetFrameRate(int hz) { PeriodNs = 1'000'000'000 / (hz > 0 ? hz : 60); }

int64_t FrameNanoseconds() { return PeriodNs.load(); }

void ReleaseScreen() {
  if (std::getenv("SELVARINTH_STATS") && RunPictures > 1) {
    const double seconds = double(LastRunPictureMs - FirstRunPictureMs) / 1000.0;
    std::fprintf(stderr, "stats: first game picture %llu ms after start; %llu pictures in %.2f s, %.2f a second\n",
                 static_cast<unsigned long long>(FirstRunPictureMs - StartMs),
                 static_cast<unsigned long long>(RunPictures), seconds, double(RunPictures - 1) / seconds);
  }
  LastSurface = nullptr;
  LastDest = SDL_Rect{0, 0, 0, 0};
}

void PresentBlack() {
  TakenWidth = TakenHeight = 0;
  Show();
}

void PresentBox(const ScreenPicture& picture) {
  Take(picture);
  // Dialog units at two pixels each, where the screen has room for it.
  Show(2);
  TakenWidth = TakenHeight = 0;
}

}  // namespace sdl
