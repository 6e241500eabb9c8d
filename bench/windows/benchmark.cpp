/*
 * Runs registered benchmark functions and reports how long they took. Registration fills a shared
 * list before main, Initialize sets the filter and minimum time from the command line, and
 * RunSpecifiedBenchmarks then walks the list, so it has to come last. Each selected function is
 * called with a fresh State, whose loop iterator starts and stops the clocks, and is called again
 * with more iterations until the run is long enough. That last run becomes a result handed to the
 * reporter.
 */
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

// The list is built on first use because BENCHMARK registers from static initialisers, whose order
// across source files is not fixed. Holding pointers keeps each Benchmark at its address while the
// vector grows, which the pointers given out by RegisterBenchmark rely on.
std::vector<std::unique_ptr<internal::Benchmark>>& Registry() {
  static std::vector<std::unique_ptr<internal::Benchmark>> benchmarks;
  return benchmarks;
}

std::string Filter = ".";
// Negative means not given, so that each benchmark's own minimum applies; 0 is a valid choice.
double MinSecondsOption = -1;

}  // namespace

State::State(int64_t iterations, std::vector<int64_t> arguments)
    : iterations_(iterations), arguments_(std::move(arguments)) {}

// A range-based for calls this once, so whatever the function does before its loop is left out of
// the time.
State::Iterator State::begin() {
  running_ = true;
  startReal_ = RealNow();
  startCpu_ = CpuNow();
  return Iterator(this);
}

// The loop's end test also stops the clocks, before any code after the loop runs. The other
// iterator is ignored: the one from end() holds a null state.
bool State::Iterator::operator!=(const Iterator&) const {
  if (state_->skipped_ || done_ >= state_->iterations_) {
    state_->Finish();
    return false;
  }
  return true;
}

// Runner calls this again after the function returns, for a loop left by break or return. The
// guard keeps the first measurement, and leaves the times at 0 if no loop was started.
void State::Finish() {
  if (!running_) return;
  running_ = false;
  realSeconds_ = RealNow() - startReal_;
  cpuSeconds_ = CpuNow() - startCpu_;
}

// This does not leave the loop body: the rest of the current pass still runs, and the next end
// test stops the loop.
void State::SkipWithError(const char* message) {
  skipped_ = true;
  error_ = message ? message : "";
}

internal::Benchmark* RegisterBenchmark(const char* name, void (*function)(State&)) {
  Registry().push_back(std::make_unique<internal::Benchmark>(name, function));
  return Registry().back().get();
}

// A friend of State and internal::Benchmark, which lets it read the settings and measurements that
// benchmark code cannot reach.
struct Runner {
  // Every registered benchmark and argument that the filter lets through.
  static size_t RunAll(BenchmarkReporter& reporter) {
    const std::regex pattern(Filter);
    size_t count = 0;
    for (const auto& b : Registry()) {
      std::vector<std::vector<int64_t>> runs;
      for (int64_t a : b->arguments_) runs.push_back({a});
      // A benchmark without arguments still gets one run, with an empty list.
      if (runs.empty()) runs.push_back({});
      for (const auto& arguments : runs) {
        std::string name = b->name_;
        if (!arguments.empty())
          name += "/" + (b->argumentName_.empty() ? "" : b->argumentName_ + ":") + std::to_string(arguments[0]);
        if (b->manualTime_) name += "/manual_time";
        // The filter is searched for in the full name, so it can pick out a single argument:
        // "Fill" with the argument name "size", the value 8 and manual time is
        // "Fill/size:8/manual_time".
        if (!std::regex_search(name, pattern)) continue;
        reporter.ReportRuns({Run(*b, arguments, name)});
        ++count;
      }
    }
    return count;
  }

  static BenchmarkReporter::Run Run(const internal::Benchmark& b, const std::vector<int64_t>& arguments,
                                    const std::string& name) {
    // The command line wins over the benchmark's own minimum. With 0, the first round is already
    // long enough.
    const double minSeconds = MinSecondsOption >= 0 ? MinSecondsOption : b.minSeconds_;
    int64_t iterations = b.iterations_ > 0 ? b.iterations_ : 1;
    for (;;) {
      State state(iterations, arguments);
      b.function_(state);
      state.Finish();
      const double seconds = b.manualTime_ ? state.manualSeconds_ : state.realSeconds_;
      // A fixed iteration count gets a single round, whatever its time. The limit of 1000000000
      // ends the search for a body too quick to reach the minimum, or one whose manual time stays
      // 0.
      if (state.skipped_ || b.iterations_ > 0 || seconds >= minSeconds || iterations >= 1000000000)
        return Result(b, state, name, seconds);
      // Aim 40 % past the minimum, growing at most tenfold a step.
      const double factor = seconds > 0 ? std::min(10.0, minSeconds * 1.4 / seconds) : 10.0;
      // With a minimum of 0.5 s, 100 iterations in 0.35 s give a factor of 0.7 / 0.35 = 2 and so
      // 200 next; 1 iteration in 0.01 s would give 70, cut to 10.
      iterations =
          std::max(iterations + 1, static_cast<int64_t>(std::ceil(static_cast<double>(iterations) * factor)));
    }
  }

  static BenchmarkReporter::Run Result(const internal::Benchmark& b, const State& s, const std::string& name,
                                       double seconds) {
    BenchmarkReporter::Run run;
    run.run_name.function_name = b.name_;
    run.run_name.full = name;
    run.error_occurred = s.skipped_;
    run.error_message = s.error_;
    run.iterations = s.iterations_;
    run.real_accumulated_time = seconds;
    run.cpu_accumulated_time = s.cpuSeconds_;
    run.time_unit = b.unit_;
    // Rates are per second of processor time unless the benchmark keeps
    // its own time, as the library does.
    const double rateSeconds = b.manualTime_ ? seconds : s.cpuSeconds_;
    // A rate counter holds a total until here: 5000 over 0.5 s becomes 10000. It keeps its flag so
    // that the reporter can add "/s".
    for (const auto& [counter, value] : s.counters)
      run.counters[counter] = value.flags & Counter::kIsRate ? Counter(value.value / rateSeconds, Counter::kIsRate)
                                                             : value;
    if (s.items_ > 0)
      run.counters["items_per_second"] = Counter(static_cast<double>(s.items_) / rateSeconds, Counter::kIsRate);
    if (s.bytes_ > 0)
      run.counters["bytes_per_second"] = Counter(static_cast<double>(s.bytes_) / rateSeconds, Counter::kIsRate);
    return run;
  }
};

void ConsoleReporter::ReportRuns(const std::vector<Run>& runs) {
  // Both tables are indexed by TimeUnit and must keep the order of its values.
  static const double Scale[] = {1e9, 1e6, 1e3, 1.0};
  static const char* const Units[] = {"ns", "us", "ms", "s"};
  if (!headerPrinted_) {
    std::printf("%-44s %13s %13s %10s\n", "Benchmark", "Time", "CPU", "Iterations");
    headerPrinted_ = true;
  }
  for (const Run& run : runs) {
    if (run.error_occurred) {
      std::printf("%-44s ERROR OCCURRED: '%s'\n", run.run_name.str().c_str(), run.error_message.c_str());
      continue;
    }
    // The run carries total seconds: 0.7 s over 200 iterations in milliseconds is 0.7 * 1000 / 200
    // = 3.5.
    const double perIteration = Scale[run.time_unit] / static_cast<double>(run.iterations);
    std::string extra;
    for (const auto& [name, counter] : run.counters) {
      char text[128];
      std::snprintf(text, sizeof text, " %s=%.6g%s", name.c_str(), counter.value,
                    counter.flags & Counter::kIsRate ? "/s" : "");
      extra += text;
    }
    std::printf("%-44s %10.3f %s %10.3f %s %10lld%s\n", run.run_name.str().c_str(),
                run.real_accumulated_time * perIteration, Units[run.time_unit],
                run.cpu_accumulated_time * perIteration, Units[run.time_unit],
                static_cast<long long>(run.iterations), extra.c_str());
  }
  // RunAll reports after each run, so flushing shows every row at once even when the output goes
  // to a pipe.
  std::fflush(stdout);
}

// Arguments not taken here move down in place behind argv[0], and *argc shrinks to match, which
// leaves them for ReportUnrecognizedArguments to find.
void Initialize(int* argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp(argv[i], "--benchmark_filter=", 19) == 0)
      Filter = argv[i] + 19;
    else if (std::strncmp(argv[i], "--benchmark_min_time=", 21) == 0)
      MinSecondsOption = std::atof(argv[i] + 21);
    else
      argv[kept++] = argv[i];
  }
  *argc = kept;
}

bool ReportUnrecognizedArguments(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    std::fprintf(stderr, "%s: unknown argument %s (this stand-in knows --benchmark_filter= and "
                 "--benchmark_min_time=)\n", argv[0], argv[i]);
  return argc > 1;
}

// The caller owns the new reporter; RunSpecifiedBenchmarks does not delete the one it is given.
BenchmarkReporter* CreateDefaultDisplayReporter() { return new ConsoleReporter; }

size_t RunSpecifiedBenchmarks(BenchmarkReporter* reporter) {
  ConsoleReporter console;
  BenchmarkReporter& out = reporter ? *reporter : console;
  // A reporter that returns false here stops everything: no benchmark runs and Finalize is not
  // called.
  if (!out.ReportContext(BenchmarkReporter::Context{})) return 0;
  const size_t count = Runner::RunAll(out);
  out.Finalize();
  return count;
}

}  // namespace benchmark
