// One 441-sample block, the 10 ms the emulation thread asks for at a time,
// with every generator busy: three tones, noise and a repeating envelope.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "board/psg.h"

namespace {

void RenderBlocks(benchmark::State& state) {
  int16_t block[441];
  for (auto _ : state) {
    PsgRender(block, 441);
    benchmark::DoNotOptimize(block);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 441);
}

void Program(std::initializer_list<std::pair<unsigned, uint8_t>> writes) {
  PsgInit(PsgClock);
  for (const auto& [reg, value] : writes) PsgWriteRegister(reg, value);
}

// Music as the game plays it.
void BM_PsgRenderBlock(benchmark::State& state) {
  Program({
      {0, 0xFE}, {1, 0x00},  // tone A, about 370 Hz
      {2, 0x7F}, {3, 0x00},  // tone B, an octave up
      {4, 0x53}, {5, 0x01},  // tone C
      {6, 0x08},             // noise
      {7, 0x20},             // all tones, noise on A and B
      {8, 0x10}, {9, 0x0C}, {10, 0x10},
      {11, 0x20}, {12, 0x00},  // envelope step of about 5.6 ms
      {13, 0x0A},              // alternating ramps, never stops
  });
  RenderBlocks(state);
}
BENCHMARK(BM_PsgRenderBlock);

// The most events the registers allow: every period at its shortest, noise
// on every channel.
void BM_PsgRenderBlockShortestPeriods(benchmark::State& state) {
  Program({
      {0, 0x01}, {2, 0x01}, {4, 0x01}, {6, 0x01}, {7, 0x00},
      {8, 0x10}, {9, 0x10}, {10, 0x10}, {13, 0x08},
  });
  RenderBlocks(state);
}
BENCHMARK(BM_PsgRenderBlockShortestPeriods);

}  // namespace

BENCHMARK_MAIN();
