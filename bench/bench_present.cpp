// Presenting one 640 x 480 picture, as the SDL program does it: the
// processor's work alone for each way to the screen (the window surface
// scaled here to 1280 x 960, or 32-bit rows for a texture the graphics
// card scales), the old per-output-pixel scaler for comparison, and,
// where a display is at hand (DISPLAY set, for instance under Xvfb), each
// way through SDL whole: converting, sending and showing. Figures are the
// calling thread's CPU time per picture; the arguments are the rows that
// changed (480: all of them) and, where there is a second, the columns of
// each that changed (640: the whole row; 224: the span over the reels
// while they spin). BM_ChainRowKeys: the row keys the emulation thread
// keeps for the presenter, per frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "platform/row_keys.h"
#include "platform/sdl/row_scaler.h"

namespace {

constexpr int Width = 640, Height = 480, Scale = 2;

struct Frame {
  std::vector<uint8_t> Pixels = std::vector<uint8_t>(Width * Height);
  RowColours Colours{};
  Frame() {
    std::mt19937 random(7);
    for (uint8_t& p : Pixels) p = static_cast<uint8_t>(random());
    uint32_t pixels[256];
    for (int i = 0; i < 256; ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010203);
    SetRowColours(Colours, pixels);
  }
};

// Whether row y is one of `rows` changed rows spread over the picture.
bool Changed(int y, int rows) { return (y * rows) % Height < rows; }

// The first of `columns` changed columns, centred as the reels are.
int FirstColumn(int columns) { return (Width - columns) / 2 / ColumnGroup * ColumnGroup; }

// The window surface's work: each changed row scaled up once and copied
// for the repeated output row.
void BM_SurfaceScale(benchmark::State& state) {
  const Frame frame;
  std::vector<uint32_t> out(static_cast<size_t>(Width * Scale) * Height * Scale);
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int y = 0; y < Height; ++y) {
      if (!Changed(y, rows)) continue;
      uint32_t* row = out.data() + static_cast<size_t>(y) * Scale * Width * Scale;
      ScaleRowWhole(frame.Pixels.data() + y * Width, Width, Scale, frame.Colours, row);
      std::memcpy(row + Width * Scale, row, Width * Scale * 4);
    }
    benchmark::ClobberMemory();
  }
}

// The same in one pass over both output rows, past the cache, for the
// changed columns only.
void BM_SurfaceScaleDouble(benchmark::State& state) {
  const Frame frame;
  std::vector<uint32_t> out(static_cast<size_t>(Width * Scale) * Height * Scale + 4);
  uint32_t* aligned = out.data() + (reinterpret_cast<uintptr_t>(out.data()) & 15 ? (16 - (reinterpret_cast<uintptr_t>(out.data()) & 15)) / 4 : 0);
  const int rows = static_cast<int>(state.range(0)), columns = static_cast<int>(state.range(1));
  const int x = FirstColumn(columns);
  for (auto _ : state) {
    for (int y = 0; y < Height; ++y) {
      if (!Changed(y, rows)) continue;
      uint32_t* row = aligned + static_cast<size_t>(y) * Scale * Width * Scale + x * Scale;
      ScaleRowDouble(frame.Pixels.data() + y * Width + x, columns, frame.Colours, row, row + Width * Scale);
    }
    benchmark::ClobberMemory();
  }
}

// The scaler this replaced: a column table looked up for every output
// pixel, every output row converted anew.
void BM_SurfaceScaleByColumns(benchmark::State& state) {
  const Frame frame;
  std::vector<uint32_t> out(static_cast<size_t>(Width * Scale) * Height * Scale);
  std::vector<uint16_t> columns(Width * Scale);
  FillColumns(Width, Width * Scale, columns.data());
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int y = 0; y < Height; ++y)
      for (int r = 0; r < Scale && Changed(y, rows); ++r)
        ScaleRowColumns(frame.Pixels.data() + y * Width, columns.data(), Width * Scale, frame.Colours,
                        out.data() + static_cast<size_t>(y * Scale + r) * Width * Scale);
    benchmark::ClobberMemory();
  }
}

// What the flipping thread does for every picture: each row against the
// picture shown before, the changed columns found in the rows that differ.
void BM_FindChangedColumns(benchmark::State& state) {
  const Frame before;
  Frame now;
  const int rows = static_cast<int>(state.range(0)), columns = static_cast<int>(state.range(1));
  for (int y = 0; y < Height; ++y)
    if (Changed(y, rows))
      for (int x = FirstColumn(columns); x < FirstColumn(columns) + columns; x += 37) now.Pixels[y * Width + x] ^= 1;
  for (auto _ : state) {
    int found = 0;
    for (int y = 0; y < Height; ++y) {
      const ColumnSpan span = ChangedColumns(before.Pixels.data() + y * Width, now.Pixels.data() + y * Width, Width);
      found += span.End - span.First;
    }
    benchmark::DoNotOptimize(found);
  }
}

// The graphics card's way: only the palette, into rows of the picture's size.
void BM_TextureRows(benchmark::State& state) {
  const Frame frame;
  std::vector<uint32_t> out(static_cast<size_t>(Width) * Height);
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int y = 0; y < Height; ++y)
      if (Changed(y, rows))
        ConvertRow(frame.Pixels.data() + y * Width, Width, frame.Colours, out.data() + static_cast<size_t>(y) * Width);
    benchmark::ClobberMemory();
  }
}

// The emulation thread's share of a frame on the SDL program: the stretch
// of the composed 512 x 256 picture into a 640 x 480 buffer of the chain,
// its rows keyed by the versions of their source rows, and the keys of
// every row handed over with the flip. The argument: source rows changed
// each frame (168: the three reels spinning).
void BM_ChainRowKeys(benchmark::State& state) {
  constexpr int SourceWidth = 512, SourceHeight = 256;
  std::vector<uint8_t> source(static_cast<size_t>(SourceWidth) * SourceHeight, 1);
  std::vector<uint64_t> versions(SourceHeight);
  for (uint64_t& v : versions) v = FreshRowVersion();
  std::vector<uint8_t> buffer(static_cast<size_t>(Width) * Height);
  ChainRowKeys keys;
  ResetRowKeys(keys, Width, Height);
  std::vector<uint64_t> shown(Height);
  const PixelView to{buffer.data(), Width, Height, Width}, from{source.data(), SourceWidth, SourceHeight, SourceWidth};
  const Rect destRect{64, 48, 64 + SourceWidth, 48 + SourceHeight * 3 / 2}, sourceRect{0, 0, SourceWidth, SourceHeight};
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int y = 16; y < 16 + rows; ++y) versions[static_cast<size_t>(y)] = FreshRowVersion();
    StretchKeyed(keys, to, destRect, source.data(), from, sourceRect, versions.data());
    for (int y = 0; y < Height; ++y) shown[static_cast<size_t>(y)] = RowKey(keys, y);
    benchmark::DoNotOptimize(shown.data());
    benchmark::ClobberMemory();
  }
}

// --- through SDL, where there is a display --------------------------------

SDL_Window* OpenWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display (run under Xvfb: xvfb-run -s '-screen 0 1280x1024x24')");
    return nullptr;
  }
  SDL_Window* window = SDL_CreateWindow("bench_present", 0, 0, Width * Scale, Height * Scale, SDL_WINDOW_SHOWN);
  if (!window) state.SkipWithError(SDL_GetError());
  return window;
}

void BM_SurfacePathThroughSdl(benchmark::State& state) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = OpenWindow(state);
  if (!window) return;
  const Frame frame;
  const int rows = static_cast<int>(state.range(0)), columns = static_cast<int>(state.range(1));
  const int x = FirstColumn(columns);
  std::vector<SDL_Rect> rects;
  for (auto _ : state) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    auto* base = static_cast<uint8_t*>(surface->pixels);
    rects.clear();
    for (int y = 0; y < Height; ++y) {
      if (!Changed(y, rows)) continue;
      auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * Scale * surface->pitch) + x * Scale;
      ScaleRowDouble(frame.Pixels.data() + y * Width + x, columns, frame.Colours, row,
                     reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y * Scale + 1) * surface->pitch) + x * Scale);
      if (!rects.empty() && rects.back().y + rects.back().h == y * Scale)
        rects.back().h += Scale;
      else
        rects.push_back(SDL_Rect{x * Scale, y * Scale, columns * Scale, Scale});
    }
    SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BM_RendererPathThroughSdl(benchmark::State& state) {
  SDL_Window* window = OpenWindow(state);
  if (!window) return;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) {
    state.SkipWithError("no accelerated renderer");
    SDL_DestroyWindow(window);
    return;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  state.SetLabel(info.name);
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, Width, Height);
  const Frame frame;
  std::vector<uint32_t> staging(static_cast<size_t>(Width) * Height);
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int y = 0; y < Height; ++y) {
      if (!Changed(y, rows)) continue;
      ConvertRow(frame.Pixels.data() + y * Width, Width, frame.Colours, staging.data() + static_cast<size_t>(y) * Width);
      const SDL_Rect row{0, y, Width, 1};
      SDL_UpdateTexture(texture, &row, staging.data() + static_cast<size_t>(y) * Width, Width * 4);
    }
    SDL_RenderClear(renderer);
    const SDL_Rect dest{0, 0, Width * Scale, Height * Scale};
    SDL_RenderCopy(renderer, texture, nullptr, &dest);
    SDL_RenderPresent(renderer);
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

BENCHMARK(BM_SurfaceScale)->Arg(175)->Arg(480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SurfaceScaleDouble)->Args({175, 224})->Args({175, 640})->Args({480, 640})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindChangedColumns)->Args({0, 0})->Args({175, 224})->Args({480, 640})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SurfaceScaleByColumns)->Arg(175)->Arg(480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextureRows)->Arg(175)->Arg(480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChainRowKeys)->Arg(0)->Arg(168)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SurfacePathThroughSdl)
    ->Args({175, 224})
    ->Args({175, 640})
    ->Args({480, 640})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RendererPathThroughSdl)->Arg(175)->Arg(480)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
