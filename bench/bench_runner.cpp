// The headless runner as a player of scripts starts it: the whole process,
// from exec to exit, for 3000 frames (50 s of emulated time at 60 Hz), with
// its start-up (reading and unpacking the game image, the frame picture,
// the display's measuring flips) and its stop (the fade-out, the NVRAM
// saved). Reported: the wall time of a run and the emulated time per wall
// time ("x_realtime").
//
//   busy           the busy program of workload/, all three reels scrolling
//   silent         the same with the sound generator left as reset
//   demo           the demo game through docs/screens/session3.txt
//   demo_no_poll   the same with its wait for the NMI rewritten so that the
//                  CPU's poll-loop shortcut does not apply
//
// Every run starts from a blank battery RAM. Pin it (taskset -c 2).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "data/nvram.h"
#include "machine_images.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int Frames = 3000;
constexpr double EmulatedSeconds = Frames / 60.0;

enum class Workload { Busy, Silent, Demo, DemoNoPoll };

bool Prepare(Workload workload, const fs::path& dir, std::string& error) {
  switch (workload) {
    case Workload::Busy:
      return PrepareWorkloadImage(SELVARINTH_MACHINE_WORKLOAD, dir, false, error);
    case Workload::Silent:
      return PrepareWorkloadImage(SELVARINTH_MACHINE_WORKLOAD, dir, true, error);
    case Workload::Demo:
      return PrepareDemoImage(SELVARINTH_DEMO_IMAGE, dir, false, error);
    case Workload::DemoNoPoll:
      return PrepareDemoImage(SELVARINTH_DEMO_IMAGE, dir, true, error);
  }
  return false;
}

// One run of the runner, its output to /dev/null; false with what failed.
bool RunOnce(const std::vector<std::string>& arguments, std::string& error) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    error = "cannot start " + arguments[0];
    return false;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = arguments[0] + " did not end with 0";
    return false;
  }
  return true;
}

void BM_RunnerWall(benchmark::State& state, Workload workload) {
  const fs::path dir =
      fs::temp_directory_path() / ("selvarinth_bench_runner_" + std::to_string(getpid()));
  std::string error;
  if (!Prepare(workload, dir, error)) {
    fs::remove_all(dir);
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<std::string> arguments = {SELVARINTH_HEADLESS_RUNNER, "--dir", dir.string(), "--frames",
                                        std::to_string(Frames)};
  if (workload == Workload::Demo || workload == Workload::DemoNoPoll) {
    arguments.push_back("--input");
    arguments.push_back(SELVARINTH_DEMO_SESSION);
  }
  double seconds = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    fs::remove(dir / NvramName);
    const auto start = std::chrono::steady_clock::now();
    if (!RunOnce(arguments, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    const double run = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(run);
    seconds += run;
    ++runs;
  }
  fs::remove_all(dir);
  if (runs == 0 || seconds <= 0) return;
  state.counters["x_realtime"] = EmulatedSeconds * static_cast<double>(runs) / seconds;
}

BENCHMARK_CAPTURE(BM_RunnerWall, busy, Workload::Busy)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunnerWall, silent, Workload::Silent)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunnerWall, demo, Workload::Demo)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunnerWall, demo_no_poll, Workload::DemoNoPoll)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
