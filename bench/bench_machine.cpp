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

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/memory.h"
#include "data/data_file.h"
#include "data/game_image.h"
#include "data/nvram.h"
#include "platform/headless/headless.h"
#include "platform/system.h"
#include "runtime/emulation.h"
#include "runtime/input.h"
#include "runtime/sound_output.h"
#include "shell/input_script.h"
#include "tools/game_image_builder.h"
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

// The game image in a folder of its own: the program, tiles with holes
// (index 0 in every other column) so the reels show, and striped reels.
// With `silentSoundChip` the program's OUT (0x31),A, its only write to the
// sound generator's data port, becomes two NOPs.
bool PrepareGameImage(const fs::path& dir, bool silentSoundChip, std::string& error) {
  std::ifstream file(SELVARINTH_MACHINE_WORKLOAD, std::ios::binary);
  std::vector<uint8_t> rom{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (rom.empty()) {
    error = "cannot read " SELVARINTH_MACHINE_WORKLOAD;
    return false;
  }
  if (silentSoundChip) {
    const uint8_t write[] = {0xD3, 0x31};
    auto at = std::search(rom.begin(), rom.end(), std::begin(write), std::end(write));
    if (at == rom.end() || std::search(at + 1, rom.end(), std::begin(write), std::end(write)) != rom.end()) {
      error = "the workload has not exactly one OUT (0x31),A";
      return false;
    }
    at[0] = at[1] = 0x00;
  }
  std::vector<uint8_t> tiles(TileGraphicsSize), reels(ReelGraphicsSize);
  for (size_t i = 0; i < tiles.size(); ++i) tiles[i] = i % 2 ? 0 : static_cast<uint8_t>(1 + i / 64 % 200);
  for (size_t i = 0; i < reels.size(); ++i) reels[i] = static_cast<uint8_t>(1 + (i / 8 + i / 256) % 240);
  std::vector<uint8_t> image;
  if (!BuildGameImage(rom, reels, tiles, image, error)) return false;
  fs::create_directories(dir);
  std::ofstream out(dir / GameImageName, std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  return static_cast<bool>(out);
}

// The demo's image in a folder of its own.
bool PrepareDemoImage(const fs::path& dir, std::string& error) {
  std::error_code failure;
  fs::create_directories(dir, failure);
  if (!failure) fs::copy_file(SELVARINTH_DEMO_IMAGE, dir / GameImageName, fs::copy_options::overwrite_existing, failure);
  if (failure) error = std::string("cannot copy " SELVARINTH_DEMO_IMAGE ": ") + failure.message();
  return !failure;
}

// The demo's wait for the NMI at 0x0080,
//     LD A,(flag) / OR A / JR Z,back / XOR A / LD (flag),A / RET,
// as LD HL,flag / LD A,(HL) / OR A / JR Z,back / XOR A / LD (HL),A / RET:
// the same in 10 of its 11 bytes, a loop the CPU's poll-loop shortcut does
// not take (it wants LD A,(nn) where the jump lands).
bool DefeatPollShortcut(std::string& error) {
  uint8_t* wait = Memory + 0x0080;
  if (wait[0] != 0x3A || wait[3] != 0xB7 || wait[4] != 0x28 || wait[5] != 0xFA) {
    error = "the demo's wait loop is not at 0x0080";
    return false;
  }
  const uint8_t low = wait[1], high = wait[2];
  const uint8_t loop[] = {0x21, low, high, 0x7E, 0xB7, 0x28, 0xF9, 0xAF, 0x77, 0xC9};
  std::memcpy(wait, loop, sizeof loop);
  return true;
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
  else if (everyPollRound && !DefeatPollShortcut(error)) return false;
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
  if (!PrepareGameImage(dir, silentSoundChip, error)) {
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
  if (!PrepareDemoImage(dir, error)) {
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
