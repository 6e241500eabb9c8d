#include "benchmark/benchmark.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <regex>

namespace benchmark {

namespace {

double RealNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The calling thread's processor time, as the library measures it.
double CpuNow() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::vector<std::unique_ptr<Benchmark>>& Registry() {
  static std::vector<std::unique_ptr<Benchmark>> benchmarks;
  return benchmarks;
}

}  // namespace

State::State(int64_t iterations, std::vector<int64_t> arguments)
    : iterations_(iterations), arguments_(std::move(arguments)) {}

State::Iterator State::begin() {
  running_ = true;
  startReal_ = RealNow();
  startCpu_ = CpuNow();
  return Iterator(this);
}

bool State::Iterator::operator!=(const Iterator&) const {
  if (state_->skipped_ || done_ >= state_->iterations_) {
    state_->Finish();
    return false;
  }
  return true;
}

void State::Finish() {
  if (!running_) return;
  running_ = false;
  realSeconds_ = RealNow() - startReal_;
  cpuSeconds_ = CpuNow() - startCpu_;
}

void State::SkipWithError(const char* message) {
  skipped_ = true;
  error_ = message ? message : "";
}

Benchmark* RegisterBenchmark(const char* name, void (*function)(State&)) {
  Registry().push_back(std::make_unique<Benchmark>(name, function));
  return Registry().back().get();
}

struct Runner {
  static void Run(const Benchmark& b, const std::vector<int64_t>& arguments, const std::string& name,
                  double minSeconds) {
    int64_t iterations = 1;
    for (;;) {
      State state(iterations, arguments);
      b.function_(state);
      state.Finish();
      if (state.skipped_) {
        std::printf("%-40s ERROR OCCURRED: '%s'\n", name.c_str(), state.error_.c_str());
        return;
      }
      const double seconds = b.manualTime_ ? state.manualSeconds_ : state.realSeconds_;
      if (seconds >= minSeconds || iterations >= 1000000000) {
        Report(b, state, name, seconds);
        return;
      }
      // Aim 40 % past the minimum, growing at most tenfold a step.
      const double factor = seconds > 0 ? std::min(10.0, minSeconds * 1.4 / seconds) : 10.0;
      iterations = std::max(iterations + 1, static_cast<int64_t>(std::ceil(static_cast<double>(iterations) * factor)));
    }
  }

  static void Report(const Benchmark& b, const State& s, const std::string& name, double seconds) {
    static const double Scale[] = {1e9, 1e6, 1e3, 1.0};
    static const char* const Units[] = {"ns", "us", "ms", "s"};
    const double perIteration = Scale[b.unit_] / static_cast<double>(s.iterations_);
    std::string extra;
    char text[128];
    // Rates are per second of processor time, as the library does unless
    // the benchmark keeps its own time.
    const double rateSeconds = b.manualTime_ ? seconds : s.cpuSeconds_;
    for (const auto& [counter, value] : s.counters) {
      const double v = value.flags & Counter::kIsRate ? value.value / rateSeconds : value.value;
      std::snprintf(text, sizeof text, " %s=%.6g%s", counter.c_str(), v, value.flags & Counter::kIsRate ? "/s" : "");
      extra += text;
    }
    if (s.items_ > 0) {
      std::snprintf(text, sizeof text, " items_per_second=%.6g/s", static_cast<double>(s.items_) / rateSeconds);
      extra += text;
    }
    if (s.bytes_ > 0) {
      std::snprintf(text, sizeof text, " bytes_per_second=%.6g/s", static_cast<double>(s.bytes_) / rateSeconds);
      extra += text;
    }
    std::printf("%-40s %10.3f %s %10.3f %s %10lld%s\n", name.c_str(), seconds * perIteration, Units[b.unit_],
                s.cpuSeconds_ * perIteration, Units[b.unit_], static_cast<long long>(s.iterations_), extra.c_str());
    std::fflush(stdout);
  }
};

int RunSpecifiedBenchmarks(int argc, char** argv) {
  std::string filter = ".";
  double minSeconds = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--benchmark_filter=", 19) == 0) {
      filter = argv[i] + 19;
    } else if (std::strncmp(argv[i], "--benchmark_min_time=", 21) == 0) {
      minSeconds = std::atof(argv[i] + 21);
    } else {
      std::fprintf(stderr, "%s: unknown argument %s (this stand-in knows --benchmark_filter= and "
                   "--benchmark_min_time=)\n", argv[0], argv[i]);
      return 2;
    }
  }
  const std::regex pattern(filter);
  std::printf("%-40s %13s %13s %10s\n", "Benchmark", "Time", "CPU", "Iterations");
  for (const auto& b : Registry()) {
    std::vector<std::vector<int64_t>> runs;
    for (int64_t a : b->arguments_) runs.push_back({a});
    if (runs.empty()) runs.push_back({});
    for (const auto& arguments : runs) {
      std::string name = b->name_;
      if (!arguments.empty())
        name += "/" + (b->argumentName_.empty() ? "" : b->argumentName_ + ":") + std::to_string(arguments[0]);
      if (b->manualTime_) name += "/manual_time";
      if (!std::regex_search(name, pattern)) continue;
      Runner::Run(*b, arguments, name, minSeconds >= 0 ? minSeconds : b->minSeconds_);
    }
  }
  return 0;
}

}  // namespace benchmark
