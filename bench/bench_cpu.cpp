// The CPU core on the shared workload (a synthetic game main loop that reads
// ROM and RAM through the real bus and never raises a report), run as the
// frame loop runs it: Z80RunSlice over 3000-cycle slices of 50000-cycle
// frames. Beside it, where the library is installed, the same workload with
// the same slicing on a general-purpose Z80 library (z80ex) as the peer, and
// at the end the ratio of the two, so that it is always measured side by side.
//
// Counted: emulated instructions, each repeat of a repeating block
// instruction as one, as the peer counts them. Reported: instructions a
// second (items_per_second) and emulated cycles a second in MHz.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/memory.h"
#include "cpu/z80.h"

#ifdef SELVARINTH_HAVE_Z80EX
#include <z80ex/z80ex.h>
#endif

namespace {

constexpr int32_t FrameCycles = 50000;
constexpr int32_t SliceCycles = 3000;

std::vector<uint8_t> Workload() {
  std::ifstream file(SELVARINTH_WORKLOAD, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() > 0x8000) bytes.clear();
  return bytes;
}

void LoadWorkload(const std::vector<uint8_t>& bytes) {
  std::memset(Memory, 0, sizeof Memory);
  std::memcpy(Memory, bytes.data(), bytes.size());
  Z80Reset();
  Z80Regs.SP = 0x8800;
}

// Slices of one frame, as the frame loop cuts them.
template <typename RunSlice>
void RunFrame(RunSlice&& runSlice) {
  for (int32_t left = FrameCycles; left > 0;) {
    const int32_t slice = left < SliceCycles ? left : SliceCycles;
    runSlice(slice);
    left -= slice;
  }
}

// Steps at PC that the instruction there will take: the repeats of a
// repeating block instruction, from its cost (23 per repeat, 18 for the
// last), and 1 for everything else.
int64_t StepsOf(uint16_t pc, int32_t cost) {
  const bool repeating = Memory[pc] == 0xED && (Memory[static_cast<uint16_t>(pc + 1)] & 0xF4) == 0xB0;
  return repeating ? (cost - 18) / 23 + 1 : 1;
}

bool SameRegisters(const Z80State& a, const Z80State& b) {
  return a.AF == b.AF && a.BC == b.BC && a.DE == b.DE && a.HL == b.HL && a.IX == b.IX && a.IY == b.IY &&
         a.SP == b.SP && a.PC == b.PC && a.AF_ == b.AF_ && a.BC_ == b.BC_ && a.DE_ == b.DE_ &&
         a.HL_ == b.HL_ && a.I == b.I && a.R == b.R && a.IFF1 == b.IFF1 && a.IFF2 == b.IFF2 && a.IM == b.IM;
}

// The same frames again in single steps, counting the emulated instructions
// of the timed run, which is deterministic. Returns -1 if the two runs end in
// different states.
int64_t CountInstructions(const std::vector<uint8_t>& bytes, int64_t frames, const Z80State& end) {
  LoadWorkload(bytes);
  int64_t steps = 0;
  for (int64_t f = 0; f < frames; ++f)
    RunFrame([&](int32_t slice) {
      CycleBudget = slice;
      for (int32_t executed = 0; CycleBudget > 0 && executed < slice; ++executed) {
        const uint16_t pc = Z80Regs.PC;
        const int32_t before = CycleBudget;
        Z80Execute();
        steps += StepsOf(pc, before - CycleBudget);
      }
    });
  return SameRegisters(end, Z80Regs) ? steps : -1;
}

void BM_Z80RunSliceWorkload(benchmark::State& state) {
  const std::vector<uint8_t> bytes = Workload();
  if (bytes.empty()) {
    state.SkipWithError("cannot read " SELVARINTH_WORKLOAD);
    return;
  }
  LoadWorkload(bytes);
  int64_t frames = 0;
  int64_t cycles = 0;
  for (auto _ : state) {
    RunFrame([&](int32_t slice) {
      Z80RunSlice(slice);
      cycles += slice - CycleBudget;
    });
    ++frames;
  }
  const Z80State end = Z80Regs;
  const int64_t instructions = CountInstructions(bytes, frames, end);
  if (instructions < 0) {
    state.SkipWithError("Z80RunSlice and Z80Execute ended in different states");
    return;
  }
  state.SetItemsProcessed(instructions);
  state.counters["emulated_MHz"] =
      benchmark::Counter(static_cast<double>(cycles) / 1e6, benchmark::Counter::kIsRate);
  state.counters["instructions"] = static_cast<double>(instructions);
  state.counters["passes"] = Memory[0x8004] | Memory[0x8005] << 8;
}

#ifdef SELVARINTH_HAVE_Z80EX

// The peer's whole address space is plain memory.
uint8_t PeerMemory[65536];

Z80EX_BYTE PeerRead(Z80EX_CONTEXT*, Z80EX_WORD address, int, void*) { return PeerMemory[address]; }
void PeerWrite(Z80EX_CONTEXT*, Z80EX_WORD address, Z80EX_BYTE value, void*) { PeerMemory[address] = value; }
Z80EX_BYTE PeerPortIn(Z80EX_CONTEXT*, Z80EX_WORD, void*) { return 0xFF; }
void PeerPortOut(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
Z80EX_BYTE PeerInterruptVector(Z80EX_CONTEXT*, void*) { return 0xFF; }

// The peer counts in the Zilog part's own T-states; its slices are cut the
// same way and bounded by the same instruction count. A step is a whole
// instruction (or one repeat of a block instruction) unless it was a prefix.
void BM_Z80exWorkload(benchmark::State& state) {
  const std::vector<uint8_t> bytes = Workload();
  if (bytes.empty()) {
    state.SkipWithError("cannot read " SELVARINTH_WORKLOAD);
    return;
  }
  std::memset(PeerMemory, 0, sizeof PeerMemory);
  std::memcpy(PeerMemory, bytes.data(), bytes.size());
  Z80EX_CONTEXT* cpu = z80ex_create(PeerRead, nullptr, PeerWrite, nullptr, PeerPortIn, nullptr,
                                    PeerPortOut, nullptr, PeerInterruptVector, nullptr);
  z80ex_reset(cpu);
  z80ex_set_reg(cpu, regSP, 0x8800);
  int64_t instructions = 0;
  int64_t cycles = 0;
  for (auto _ : state) {
    RunFrame([&](int32_t slice) {
      int32_t budget = slice;
      for (int32_t executed = 0; budget > 0 && executed < slice;) {
        budget -= z80ex_step(cpu);
        if (z80ex_last_op_type(cpu) == 0) {
          ++executed;
          ++instructions;
        }
      }
      cycles += slice - budget;
    });
  }
  state.SetItemsProcessed(instructions);
  state.counters["emulated_MHz"] =
      benchmark::Counter(static_cast<double>(cycles) / 1e6, benchmark::Counter::kIsRate);
  state.counters["instructions"] = static_cast<double>(instructions);
  state.counters["passes"] = PeerMemory[0x8004] | PeerMemory[0x8005] << 8;
  z80ex_destroy(cpu);
}

#endif

// The report the flags ask for (--benchmark_format=console|json|csv), and
// the ratio of instructions a second: ours over the peer's, from the medians
// when repetitions were asked for. On the console the ratio follows the
// table as three lines; in JSON it is one more run, "ratio_to_z80ex", whose
// counters hold the two rates and the ratio; in CSV, where every row has the
// columns of the first, that run gives the ratio as its label only.
class RatioReporter : public benchmark::BenchmarkReporter {
 public:
  explicit RatioReporter(std::string format)
      : out_(benchmark::CreateDefaultDisplayReporter()), format_(std::move(format)) {}

  bool ReportContext(const Context& context) override { return out_->ReportContext(context); }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      const auto rate = run.counters.find("items_per_second");
      if (rate == run.counters.end()) continue;
      const std::string name = run.run_name.function_name;
      // A median replaces the single repetitions.
      if (median || !medians_.count(name)) rates_[name] = rate->second.value;
      if (name == "BM_Z80RunSliceWorkload") shape_ = run;
      if (median) medians_[name] = true;
    }
    out_->ReportRuns(runs);
  }

  void Finalize() override {
    const bool console = format_.empty() || format_ == "console";
    const auto ours = rates_.find("BM_Z80RunSliceWorkload");
    const auto peer = rates_.find("BM_Z80exWorkload");
    const bool paired = ours != rates_.end() && peer != rates_.end() && peer->second > 0;
    if (paired && !console) {
      // Every field the library prints set, from one of our own runs.
      Run ratio = shape_;
      ratio.run_name = {};
      ratio.run_name.function_name = "ratio_to_z80ex";
      ratio.run_type = Run::RT_Iteration;
      ratio.aggregate_name.clear();
      ratio.iterations = 1;
      ratio.real_accumulated_time = ratio.cpu_accumulated_time = 0;
      ratio.counters.clear();
      char label[64];
      std::snprintf(label, sizeof label, "%.2f times z80ex", ours->second / peer->second);
      ratio.report_label = label;
      if (format_ == "json") {
        ratio.counters["ours_items_per_second"] = ours->second;
        ratio.counters["z80ex_items_per_second"] = peer->second;
        ratio.counters["ratio"] = ours->second / peer->second;
      }
      out_->ReportRuns({ratio});
    }
    out_->Finalize();
    if (!console || ours == rates_.end()) return;
    std::printf("\nSELVARINTH core: %.1f M instructions/s\n", ours->second / 1e6);
    if (!paired) {
#ifndef SELVARINTH_HAVE_Z80EX
      std::printf("z80ex: not installed (libz80ex-dev), no side-by-side ratio\n");
#endif
      return;
    }
    std::printf("z80ex:           %.1f M instructions/s\n", peer->second / 1e6);
    std::printf("ratio:           %.2f times z80ex\n", ours->second / peer->second);
  }

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> out_;
  std::string format_;
  Run shape_;
  std::map<std::string, double> rates_;
  std::map<std::string, bool> medians_;
};

}  // namespace

// --frames=N runs each benchmark exactly N iterations (frames), once: for
// counting host instructions under callgrind, e.g.
//   valgrind --tool=callgrind --toggle-collect='Z80RunSlice*' bench_cpu --frames=300
// and dividing the Ir by the "instructions" counter.
int main(int argc, char** argv) {
  int64_t frames = 0;
  // As the library reads it: the environment, then the last flag.
  std::string format = std::getenv("BENCHMARK_FORMAT") ? std::getenv("BENCHMARK_FORMAT") : "";
  int kept = 1;
  for (int n = 1; n < argc; ++n) {
    if (std::strncmp(argv[n], "--frames=", 9) == 0) {
      frames = std::atoll(argv[n] + 9);
      continue;
    }
    if (std::strncmp(argv[n], "--benchmark_format=", 19) == 0) format = argv[n] + 19;
    argv[kept++] = argv[n];
  }
  argc = kept;
  auto add = [frames](const char* name, void (*function)(benchmark::State&)) {
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(name, function);
    b->Unit(benchmark::kMicrosecond);
    if (frames > 0) b->Iterations(frames);
  };
  add("BM_Z80RunSliceWorkload", BM_Z80RunSliceWorkload);
#ifdef SELVARINTH_HAVE_Z80EX
  add("BM_Z80exWorkload", BM_Z80exWorkload);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(format);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
