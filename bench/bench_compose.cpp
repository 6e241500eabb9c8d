// One frame's composition, in the single and the three-reel layout, on
// busy video memory (random tiles with many transparent pixels, every
// column scrolled differently): the layers alone, and the whole
// ComposeFrame with the headless display's stretch and flip.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "board/memory.h"
#include "board/ports.h"
#include "data/game_image.h"
#include "platform/headless/headless.h"
#include "video/compose.h"
#include "video/display.h"

namespace {

void BusyPicture(bool reels, int controlMode) {
  HeadlessReset();
  ControlMode = controlMode;
  FrameShown = 1;
  SetUpDisplay();
  std::mt19937 random(5);
  auto pixel = [&] { return static_cast<uint8_t>(random() % 3 == 0 ? 0 : random()); };
  for (uint8_t& b : TileGraphics) b = pixel();
  for (uint8_t& b : ReelGraphics) b = pixel();
  for (unsigned a = 0x8800; a < 0xB800; ++a) Memory[a] = static_cast<uint8_t>(random());
  ReelSelect = reels;
  PaletteDirty = -1;  // a palette rebuilt every frame as well
}

void BM_ComposeLayers(benchmark::State& state) {
  BusyPicture(state.range(0) != 0, 1);
  for (auto _ : state) {
    DrawTileLayer();
    MergeSecondLayer();
    DrawButtonStrip();
    benchmark::ClobberMemory();
  }
  ShutDownDisplay();
}

void BM_TileLayer(benchmark::State& state) {
  BusyPicture(false, 1);
  for (auto _ : state) {
    DrawTileLayer();
    benchmark::ClobberMemory();
  }
  ShutDownDisplay();
}

void BM_MergeSecondLayer(benchmark::State& state) {
  BusyPicture(state.range(0) != 0, 1);
  for (auto _ : state) {
    MergeSecondLayer();
    benchmark::ClobberMemory();
  }
  ShutDownDisplay();
}

// What ComposeFrame draws when every column of the layer's windows scrolls
// by a line each frame (the reels spinning), and when nothing changes.
void BM_ComposeChangedCells(benchmark::State& state) {
  const bool reels = state.range(0) != 0;
  const bool scrolling = state.range(1) != 0;
  BusyPicture(reels, 1);
  ComposeChangedCells();
  for (auto _ : state) {
    if (scrolling) {
      for (unsigned a = 0xB000; a < 0xB800; ++a) ++Memory[a];
    }
    ComposeChangedCells();
    benchmark::ClobberMemory();
  }
  ShutDownDisplay();
}

// The whole frame; with `scrolling` every column of the layer's windows
// moves by a line each frame, so that the stretch into the chain copies the
// rows of the windows as well.
void BM_ComposeFrame(benchmark::State& state) {
  const bool scrolling = state.range(1) != 0;
  BusyPicture(state.range(0) != 0, 1);
  for (auto _ : state) {
    PaletteDirty = -1;
    if (scrolling) {
      for (unsigned a = 0xB000; a < 0xB800; ++a) ++Memory[a];
    }
    ComposeFrame();
    benchmark::ClobberMemory();
  }
  ShutDownDisplay();
}

}  // namespace

// Argument: 0 single layout, 1 three reels.
BENCHMARK(BM_ComposeLayers)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TileLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergeSecondLayer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
// Arguments: the layout as above; 1 when the layer scrolls every frame.
BENCHMARK(BM_ComposeFrame)
    ->ArgNames({"reels", "scrolling"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeChangedCells)
    ->ArgNames({"reels", "scrolling"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
