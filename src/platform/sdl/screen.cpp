// The presenter: turns the visible buffer and the palette into a picture
// in the main window, scaled by the largest whole factor that fits (aspect
// kept, black around it), and the frame clock that paces every flip.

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

// Main thread only.
SDL_Renderer* Renderer = nullptr;
SDL_Texture* Texture = nullptr;
int TextureWidth = 0, TextureHeight = 0;
std::vector<uint32_t> Rgb;  // the picture taken, ARGB
int RgbWidth = 0, RgbHeight = 0;

// Between a flipping thread and the main thread.
std::mutex HandOver;
std::condition_variable Taken;
const ScreenPicture* Pending = nullptr;
uint64_t Requests = 0, Served = 0;

std::atomic<int64_t> PeriodNs{1'000'000'000 / 60};

// With SELVARINTH_STATS set, the pictures of the run are counted and the
// figures written to stderr when the window goes: the time from the
// program's start to the first picture of the emulation thread, and the
// rate of its pictures after that.
const uint64_t StartMs = NowMs();
uint64_t RunPictures = 0, FirstRunPictureMs = 0, LastRunPictureMs = 0;
timespec NextFrame{};
bool NextFrameSet = false;

void Convert(const ScreenPicture& picture) {
  RgbWidth = picture.Pixels ? picture.Width : 0;
  RgbHeight = picture.Pixels ? picture.Height : 0;
  Rgb.resize(static_cast<size_t>(RgbWidth) * RgbHeight);
  if (!picture.Pixels) return;
  uint32_t colours[256];
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry& e = picture.Colours[i];
    colours[i] = 0xFF000000u | uint32_t{e.Red} << 16 | uint32_t{e.Green} << 8 | e.Blue;
  }
  for (int y = 0; y < RgbHeight; ++y) {
    const uint8_t* row = picture.Pixels + static_cast<size_t>(y) * picture.Pitch;
    uint32_t* out = Rgb.data() + static_cast<size_t>(y) * RgbWidth;
    for (int x = 0; x < RgbWidth; ++x) out[x] = colours[row[x]];
  }
}

bool EnsureRenderer() {
  if (Renderer) return true;
  SDL_Window* window = MainWindow();
  if (!window) return false;
  // Vsync only smooths the presentation; the frame clock below paces the loop.
  Renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!Renderer) Renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return Renderer != nullptr;
}

// Shows what Rgb holds.
void Show() {
  if (!EnsureRenderer()) return;
  SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
  SDL_RenderClear(Renderer);
  if (RgbWidth > 0 && RgbHeight > 0) {
    if (!Texture || TextureWidth != RgbWidth || TextureHeight != RgbHeight) {
      if (Texture) SDL_DestroyTexture(Texture);
      Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  RgbWidth, RgbHeight);
      TextureWidth = Texture ? RgbWidth : 0;
      TextureHeight = Texture ? RgbHeight : 0;
    }
    if (Texture) {
      SDL_UpdateTexture(Texture, nullptr, Rgb.data(), RgbWidth * 4);
      int outW = 0, outH = 0;
      SDL_GetRendererOutputSize(Renderer, &outW, &outH);
      SDL_Rect dest;
      const int scale = std::min(outW / RgbWidth, outH / RgbHeight);
      if (scale >= 1) {
        dest.w = RgbWidth * scale;
        dest.h = RgbHeight * scale;
      } else {  // a screen smaller than the mode: shrink, aspect kept
        const double f = std::min(double(outW) / RgbWidth, double(outH) / RgbHeight);
        dest.w = std::max(1, int(RgbWidth * f));
        dest.h = std::max(1, int(RgbHeight * f));
      }
      dest.x = (outW - dest.w) / 2;
      dest.y = (outH - dest.h) / 2;
      SDL_RenderCopy(Renderer, Texture, nullptr, &dest);
    }
  }
  SDL_RenderPresent(Renderer);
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
      Convert(*Pending);
      Pending = nullptr;
      Served = Requests;
      took = true;
    }
  }
  if (!took) return;
  Taken.notify_all();
  Show();
}

void Present(const ScreenPicture& picture) {
  if (OnMainThread()) {
    Convert(picture);
    Show();
    PumpEvents(0);
    return;
  }
  const uint64_t now = NowMs();
  if (RunPictures++ == 0) FirstRunPictureMs = now;
  LastRunPictureMs = now;
  std::unique_lock<std::mutex> lock(HandOver);
  Pending = &picture;
  const uint64_t mine = ++Requests;
  lock.unlock();
  WakeMainThread();
  lock.lock();
  Taken.wait(lock, [&] { return Served >= mine; });
}

void WaitForNextFrame() {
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
  if (Texture) SDL_DestroyTexture(Texture);
  Texture = nullptr;
  TextureWidth = TextureHeight = 0;
  if (Renderer) SDL_DestroyRenderer(Renderer);
  Renderer = nullptr;
}

void PresentBlack() {
  RgbWidth = RgbHeight = 0;
  Show();
}

void PresentBox(const ScreenPicture& picture) {
  if (!EnsureRenderer()) return;
  Convert(picture);
  SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
  SDL_RenderClear(Renderer);
  SDL_Texture* box = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       RgbWidth, RgbHeight);
  if (box) {
    SDL_UpdateTexture(box, nullptr, Rgb.data(), RgbWidth * 4);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(Renderer, &outW, &outH);
    const int scale = outW >= 4 * RgbWidth && outH >= 4 * RgbHeight ? 2 : 1;
    const SDL_Rect dest{(outW - RgbWidth * scale) / 2, (outH - RgbHeight * scale) / 2,
                        RgbWidth * scale, RgbHeight * scale};
    SDL_RenderCopy(Renderer, box, nullptr, &dest);
    SDL_DestroyTexture(box);
  }
  SDL_RenderPresent(Renderer);
  RgbWidth = RgbHeight = 0;
}

}  // namespace sdl
