// Z80Execute on the shared workload: a synthetic game main loop that reads
// ROM and RAM through the real bus and never raises a report.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "board/memory.h"
#include "cpu/z80.h"

namespace {

bool LoadWorkload() {
  std::ifstream file(SELVARINTH_WORKLOAD, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.empty() || bytes.size() > 0x8000) return false;
  std::memset(Memory, 0, sizeof Memory);
  std::memcpy(Memory, bytes.data(), bytes.size());
  Z80Reset();
  Z80Regs.SP = 0x8800;
  return true;
}

// One iteration is one 50000-cycle frame, run in 3000-cycle slices as the
// frame loop does.
void BM_Z80ExecuteWorkload(benchmark::State& state) {
  if (!LoadWorkload()) {
    state.SkipWithError("cannot read " SELVARINTH_WORKLOAD);
    return;
  }
  int64_t instructions = 0;
  int64_t cycles = 0;
  for (auto _ : state) {
    for (int32_t left = 50000; left > 0;) {
      int32_t slice = left < 3000 ? left : 3000;
      CycleBudget = slice;
      while (CycleBudget > 0) {
        Z80Execute();
        ++instructions;
      }
      cycles += slice - CycleBudget;
      left -= slice;
    }
  }
  state.SetItemsProcessed(instructions);
  // Emulated cycles per host second, in MHz.
  state.counters["emulated_MHz"] =
      benchmark::Counter(static_cast<double>(cycles) / 1e6, benchmark::Counter::kIsRate);
  state.counters["frames"] = Memory[0x8004] | Memory[0x8005] << 8;
}
BENCHMARK(BM_Z80ExecuteWorkload)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
