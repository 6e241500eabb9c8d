#pragma once
// A stand-in for Google Benchmark on hosts where the library is not
// packaged (MinGW): the same names and behaviour for what the benchmarks
// in bench/ use. A benchmark runs with 1, 10, 100, ... iterations (scaled
// to the time the last run took) until one run lasts its minimum time, or
// exactly the iterations it asks for; that run is reported.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace benchmark {

enum TimeUnit { kNanosecond, kMicrosecond, kMillisecond, kSecond };

struct Counter {
  enum Flags { kDefaults = 0, kIsRate = 1 };
  Counter(double v = 0.0, Flags f = kDefaults) : value(v), flags(f) {}
  double value;
  Flags flags;
};
using UserCounters = std::map<std::string, Counter>;

struct Runner;

class State {
 public:
  State(int64_t iterations, std::vector<int64_t> arguments);

  // for (auto _ : state): the loop runs `iterations` times and is timed.
  struct __attribute__((unused)) Value {};
  class Iterator {
   public:
    explicit Iterator(State* state) : state_(state) {}
    Value operator*() const { return {}; }
    Iterator& operator++() {
      ++done_;
      return *this;
    }
    bool operator!=(const Iterator&) const;

   private:
    State* state_;
    int64_t done_ = 0;
  };
  Iterator begin();
  Iterator end() { return Iterator(nullptr); }

  int64_t range(std::size_t index = 0) const { return arguments_.at(index); }
  int64_t iterations() const { return iterations_; }
  void SetIterationTime(double seconds) { manualSeconds_ += seconds; }
  void SetItemsProcessed(int64_t items) { items_ = items; }
  void SetBytesProcessed(int64_t bytes) { bytes_ = bytes; }
  void SkipWithError(const char* message);

  UserCounters counters;

 private:
  friend struct Runner;
  void Finish();

  int64_t iterations_;
  std::vector<int64_t> arguments_;
  bool skipped_ = false;
  std::string error_;
  bool running_ = false;
  double startReal_ = 0, startCpu_ = 0;
  double realSeconds_ = 0, cpuSeconds_ = 0, manualSeconds_ = 0;
  int64_t items_ = 0, bytes_ = 0;
};

namespace internal {

class Benchmark {
 public:
  Benchmark(std::string name, void (*function)(State&)) : name_(std::move(name)), function_(function) {}
  Benchmark* Arg(int64_t value) {
    arguments_.push_back(value);
    return this;
  }
  Benchmark* ArgName(const std::string& name) {
    argumentName_ = name;
    return this;
  }
  Benchmark* Unit(TimeUnit unit) {
    unit_ = unit;
    return this;
  }
  Benchmark* UseManualTime() {
    manualTime_ = true;
    return this;
  }
  Benchmark* MinTime(double seconds) {
    minSeconds_ = seconds;
    return this;
  }
  Benchmark* Iterations(int64_t iterations) {
    iterations_ = iterations;
    return this;
  }

 private:
  friend struct benchmark::Runner;
  std::string name_;
  void (*function_)(State&);
  std::vector<int64_t> arguments_;
  std::string argumentName_;
  TimeUnit unit_ = kNanosecond;
  bool manualTime_ = false;
  double minSeconds_ = 0.5;
  int64_t iterations_ = 0;  // 0: as many as the minimum time needs
};

}  // namespace internal

// What a reporter is given for each benchmark run.
class BenchmarkReporter {
 public:
  struct Run {
    enum RunType { RT_Iteration, RT_Aggregate };
    struct Name {
      std::string function_name;  // as registered
      std::string str() const { return full; }
      std::string full;  // with the arguments and the kind of time
    } run_name;
    RunType run_type = RT_Iteration;
    std::string aggregate_name;  // empty: only single runs are made here
    bool error_occurred = false;
    std::string error_message;
    int64_t iterations = 0;
    std::string report_label;  // not shown by this stand-in
    double real_accumulated_time = 0;  // seconds
    double cpu_accumulated_time = 0;   // seconds
    TimeUnit time_unit = kNanosecond;
    UserCounters counters;  // rates already per second, items_per_second and bytes_per_second among them
  };
  struct Context {};  // what the library knows of the machine: nothing here
  virtual ~BenchmarkReporter() = default;
  virtual bool ReportContext(const Context&) { return true; }
  virtual void ReportRuns(const std::vector<Run>& runs) = 0;
  virtual void Finalize() {}
};

// A table on standard output, one row a run.
class ConsoleReporter : public BenchmarkReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;

 private:
  bool headerPrinted_ = false;
};

// The reporter used where none is given: here always the console table.
BenchmarkReporter* CreateDefaultDisplayReporter();

internal::Benchmark* RegisterBenchmark(const char* name, void (*function)(State&));

// Takes --benchmark_filter=REGEX and --benchmark_min_time=SECONDS out of
// the arguments.
void Initialize(int* argc, char** argv);
// True, after saying so, when arguments are left that nothing took.
bool ReportUnrecognizedArguments(int argc, char** argv);
size_t RunSpecifiedBenchmarks(BenchmarkReporter* reporter = nullptr);
inline void Shutdown() {}

// Keeps the compiler from dropping the computation of `value`.
template <class T>
inline void DoNotOptimize(T const& value) {
  asm volatile("" : : "r,m"(value) : "memory");
}
template <class T>
inline void DoNotOptimize(T& value) {
  asm volatile("" : "+r,m"(value) : : "memory");
}
inline void ClobberMemory() { asm volatile("" : : : "memory"); }

}  // namespace benchmark

#define SELVARINTH_BENCHMARK_JOIN2(a, b) a##b
#define SELVARINTH_BENCHMARK_JOIN(a, b) SELVARINTH_BENCHMARK_JOIN2(a, b)
#define BENCHMARK(function)                                                                                 \
  [[maybe_unused]] static ::benchmark::internal::Benchmark* SELVARINTH_BENCHMARK_JOIN(registered_, __LINE__) = \
      ::benchmark::RegisterBenchmark(#function, function)
#define BENCHMARK_MAIN()                                                 \
  int main(int argc, char** argv) {                                      \
    ::benchmark::Initialize(&argc, argv);                                \
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;  \
    ::benchmark::RunSpecifiedBenchmarks();                               \
    ::benchmark::Shutdown();                                             \
    return 0;                                                            \
  }
