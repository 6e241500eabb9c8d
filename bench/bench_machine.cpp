// The whole machine at full speed through the headless backend: the
// emulation thread runs a board program that keeps the CPU busy and scrolls
// all three reels (workload/machine-workload.asm), with the frame loop's
// slices, sound steps, input step, NMI, composition and flip, against the
// virtual display (sound played but not recorded).
//
// One iteration is one run from start-up to shutdown; its time is that of
// frames 1..N only (the start-up's 128 measuring flips and the stop path
// are left out). Reported: frames a second, and the emulated time per host
// time ("x_realtime").
//
// BM_MachineSilentSoundChip runs the same program with its one write to the
// sound generator's data port taken out, so the generator stays as reset:
// every period 0, the mixer open, every volume 0.
//
// BM_DemoPlaying runs the demo game's image (the build's bin/SLVR52_F.EXP)
// through the gallery's third session (docs/screens/session3.txt: credits,
// games, a 7-7-7 and its celebration) from a blank battery RAM, as the
// headless runner plays it; the goal there is 1,000 times real time.
// BM_DemoPlayingEveryRound plays it with the wait for the NMI rewritten as
// an equivalent loop the CPU's poll-loop shortcut does not recognise, so
// every round of the wait runs instruction by instruction.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "board/memory.h"
#include "data/data_file.h"
#include "data/game_image.h"
#include "data/nvram.h"
#include "machine_images.h"
#include "platform/headless/headless.h"
#include "platform/system.h"
#include "runtime/emulation.h"
#include "runtime/input.h"
#include "runtime/sound_output.h"
#include "shell/input_script.h"
#include "video/display.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

uint32_t FramesPerRun = 3000;  // 50 s of emulated time at 60 Hz
uint32_t StopAfter = 0;
Clock::time_point FirstFrame, LastFrame;

void OnFrame(uint32_t frame) {
  if (frame == 1) FirstFrame = Clock::now();
  if (frame == StopAfter) {
    LastFrame = Clock::now();
    RunFlag.store(0);
  }
}

// Start-up as the headless runner does it; false with the failing step.
bool StartUp(const fs::path& dir, int controlMode, std::string& error,
             std::vector<HeadlessInputEvent> script = {}, bool everyPollRound = false) {
  HeadlessConfig config;
  config.RecordSound = false;
  HeadlessReset(config);
  HeadlessSetInputScript(std::move(script));
  HeadlessSetFrameHook(OnFrame);
  ControlMode = controlMode;
  FindExeDir();
  const std::string folder = dir.string() + "/";
  std::strncpy(ExeDir, folder.c_str(), sizeof ExeDir - 1);
  if (!CreateInput()) error = "CreateInput";
  else if (!CreateSound()) error = "CreateSound";
  else if (!LoadGameImage()) error = "LoadGameImage";
  else if (everyPollRound && !DefeatPollShortcut(Memory, error)) return false;
  else if (!SetUpDisplay()) error = "SetUpDisplay";
  if (!error.empty()) return false;
  MachineReset();
  RunFlag.store(1);
  return true;
}

void ShutDown() {
  ShutDownDisplay();
  ReleaseSound();
  ReleaseInput();
}

void RunMachine(benchmark::State& state, int controlMode, bool silentSoundChip) {
  FramesPerRun = 3000;
  const fs::path dir = fs::temp_directory_path() / ("selvarinth_bench_machine_" + std::to_string(getpid()));
  std::string error;
  if (!PrepareWorkloadImage(SELVARINTH_MACHINE_WORKLOAD, dir, silentSoundChip, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  double frameSeconds = 0;
  uint64_t frames = 0;
  for (auto _ : state) {
    StopAfter = FramesPerRun;
    if (!StartUp(dir, controlMode, error) || !SystemStartThread(EmulationThread)) {
      ShutDown();
      state.SkipWithError(("start-up failed at " + (error.empty() ? "the thread" : error)).c_str());
      break;
    }
    HeadlessJoinThreads();
    ShutDown();
    const double seconds = std::chrono::duration<double>(LastFrame - FirstFrame).count();
    state.SetIterationTime(seconds);
    frameSeconds += seconds;
    frames += FramesPerRun - 1;  // frames 2..N lie between the two time points
  }
  const uint16_t passes = static_cast<uint16_t>(Memory[0x8004] | Memory[0x8005] << 8);
  if (!HeadlessWarnings().empty()) state.SkipWithError(HeadlessWarnings().front().c_str());
  else if (passes == 0) state.SkipWithError("the board program did not run");
  fs::remove_all(dir);
  if (frameSeconds <= 0) return;
  const double fps = static_cast<double>(frames) / frameSeconds;
  state.counters["frames_per_s"] = fps;
  state.counters["x_realtime"] = fps * FramePeriodMs / 1000.0;
  state.counters["frame_us"] = 1e6 / fps;
}

void BM_MachineFullSpeed(benchmark::State& state) { RunMachine(state, static_cast<int>(state.range(0)), false); }
BENCHMARK(BM_MachineFullSpeed)
    ->ArgName("mouse")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

void BM_MachineSilentSoundChip(benchmark::State& state) { RunMachine(state, 0, true); }
BENCHMARK(BM_MachineSilentSoundChip)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void RunDemo(benchmark::State& state, bool everyPollRound) {
  FramesPerRun = 3220;  // the session's last frame
  const fs::path dir = fs::temp_directory_path() / ("selvarinth_bench_demo_" + std::to_string(getpid()));
  std::string error;
  std::vector<HeadlessInputEvent> script;
  InputScriptError scriptError;
  if (!LoadInputScript(SELVARINTH_DEMO_SESSION, script, scriptError)) {
    state.SkipWithError(scriptError.Message.c_str());
    return;
  }
  if (!PrepareDemoImage(SELVARINTH_DEMO_IMAGE, dir, false, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  double frameSeconds = 0;
  uint64_t frames = 0;
  for (auto _ : state) {
    fs::remove(dir / NvramName);  // every run from a blank battery RAM
    StopAfter = FramesPerRun;
    if (!StartUp(dir, 0, error, script, everyPollRound) || !SystemStartThread(EmulationThread)) {
      ShutDown();
      state.SkipWithError(("start-up failed at " + (error.empty() ? "the thread" : error)).c_str());
      break;
    }
    HeadlessJoinThreads();
    ShutDown();
    const double seconds = std::chrono::duration<double>(LastFrame - FirstFrame).count();
    state.SetIterationTime(seconds);
    frameSeconds += seconds;
    frames += FramesPerRun - 1;
  }
  if (!HeadlessWarnings().empty()) state.SkipWithError(HeadlessWarnings().front().c_str());
  fs::remove_all(dir);
  if (frameSeconds <= 0) return;
  const double fps = static_cast<double>(frames) / frameSeconds;
  state.counters["frames_per_s"] = fps;
  state.counters["x_realtime"] = fps * FramePeriodMs / 1000.0;
  state.counters["frame_us"] = 1e6 / fps;
}

void BM_DemoPlaying(benchmark::State& state) { RunDemo(state, false); }
BENCHMARK(BM_DemoPlaying)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DemoPlayingEveryRound(benchmark::State& state) { RunDemo(state, true); }
BENCHMARK(BM_DemoPlayingEveryRound)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
