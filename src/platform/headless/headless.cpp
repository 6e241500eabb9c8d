// The headless backend's own controls: configuration and reset, call counts
// and failure injection, the virtual clock, the system services (threads,
// the exit post, the tick count), the frame hook and the warning sink.

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/headless/internal.h"
#include "platform/system.h"
#include "platform/warning.h"

namespace headless {
namespace {

constexpr std::array<const char*, static_cast<int>(Op::Count)> OpNames = {
    "DisplayCreate",
    "DisplaySetCooperativeLevel",
    "DisplaySetMode",
    "DisplayRestoreMode",
    "DisplayWaitForVerticalBlank",
    "DisplayRelease",
    "SurfaceCreatePrimary",
    "SurfaceGetBackBuffer",
    "SurfaceCreateOverMemory",
    "SurfaceCreateOffscreen",
    "SurfaceRelease",
    "SurfaceFill",
    "SurfaceStretch",
    "SurfaceCopyKeyed",
    "SurfaceFlip",
    "SurfaceLock",
    "SurfaceUnlock",
    "SurfaceIsLost",
    "SurfaceRestore",
    "SurfaceSetPalette",
    "PaletteCreate",
    "PaletteSetEntries",
    "PaletteGetEntries",
    "PaletteRelease",
    "SoundCreate",
    "SoundSetCooperativeLevel",
    "SoundCreatePrimaryBuffer",
    "SoundCreateBuffer",
    "SoundRelease",
    "SoundBufferSetFormat",
    "SoundBufferLock",
    "SoundBufferUnlock",
    "SoundBufferPlay",
    "SoundBufferStop",
    "SoundBufferSetCurrentPosition",
    "SoundBufferGetCurrentPosition",
    "SoundBufferIsPlaying",
    "SoundBufferSetVolume",
    "SoundBufferRelease",
    "InputCreate",
    "InputCreateKeyboard",
    "InputCreateMouse",
    "InputFindJoystick",
    "InputCreateJoystick",
    "InputRelease",
    "InputSetDataFormat",
    "InputSetCooperativeLevel",
    "InputSetBufferSize",
    "InputSetEventNotification",
    "InputSetAxisRange",
    "InputAcquire",
    "InputPoll",
    "InputUnacquire",
    "InputGetDeviceState",
    "InputDeviceRelease",
    "SystemTickCount",
    "SystemStartThread",
    "SystemPostExitCommand",
};

struct FailureRule {
  bool Always = false;            // the plain name: every call fails
  std::vector<uint64_t> Calls;    // "Name#n": the n-th call fails (1-based)
};

HeadlessConfig CurrentConfig;
std::array<uint64_t, static_cast<int>(Op::Count)> CallCounts{};
std::array<FailureRule, static_cast<int>(Op::Count)> FailureRules{};
bool AnyFailureRule = false;

// The clock: `NowUs` microseconds since the reset, and the number of the
// last refresh boundary at or before it. Boundary k lies at
// floor(k * 1000000 / RefreshHz) microseconds, computed from k each time so
// that no rounding accumulates.
uint64_t NowUs = 0;
uint64_t RefreshIndex = 0;
double RefreshHz = 60.0;

uint64_t Boundary(uint64_t k) {
  return static_cast<uint64_t>(std::floor(static_cast<double>(k) * 1e6 / RefreshHz));
}

// Threads, the exit post, the frame hook.
std::vector<std::thread> Threads;
std::atomic<bool> ExitPosted{false};
void (*FrameHook)(uint32_t) = nullptr;
uint32_t HookPendingFrame = 0;  // keyboard read whose picture has not been flipped yet

// Warning texts (the sink may be called from either thread): the first
// HeadlessWarningsKept, the count of all, and the latest.
std::mutex WarningMutex;
std::vector<std::string> WarningTexts;
uint64_t WarningCount = 0;
std::string LatestWarning;

void RecordingSink(const char* text) {
  {
    std::lock_guard<std::mutex> lock(WarningMutex);
    if (WarningTexts.size() < HeadlessWarningsKept) WarningTexts.emplace_back(text);
    ++WarningCount;
    LatestWarning = text;
  }
  std::fprintf(stderr, "WARNING: %s\n", text);
  std::fflush(stderr);
}

void ParseFailures() {
  FailureRules = {};
  AnyFailureRule = false;
  for (const std::string& entry : CurrentConfig.FailingOperations) {
    std::string name = entry;
    uint64_t call = 0;
    if (const auto hash = entry.find('#'); hash != std::string::npos) {
      name = entry.substr(0, hash);
      char* end = nullptr;
      call = std::strtoull(entry.c_str() + hash + 1, &end, 10);
      if (call == 0 || *end != '\0') {
        std::fprintf(stderr, "headless: bad failing operation \"%s\" (want Name or Name#n, n >= 1)\n",
                     entry.c_str());
        continue;
      }
    }
    const auto it = std::find_if(OpNames.begin(), OpNames.end(),
                                 [&](const char* known) { return name == known; });
    if (it == OpNames.end()) {
      std::fprintf(stderr, "headless: unknown failing operation \"%s\"\n", entry.c_str());
      continue;
    }
    FailureRule& rule = FailureRules[static_cast<size_t>(it - OpNames.begin())];
    if (call == 0)
      rule.Always = true;
    else
      rule.Calls.push_back(call);
    AnyFailureRule = true;
  }
}

}  // namespace

const char* OpName(Op op) { return OpNames[static_cast<size_t>(op)]; }

const HeadlessConfig& Config() { return CurrentConfig; }

uint64_t NowMicros() { return NowUs; }

void PlaySound(uint64_t fromMicros, uint64_t toMicros) {
  const uint64_t first = fromMicros * SampleRate / 1000000, end = toMicros * SampleRate / 1000000;
  if (end > first) PlaySamples(first, end - first);
}

// A read whose picture was never flipped (the key help screen polls with
// no flip between) is shown by what the screen holds when the next read
// comes, so every frame reaches the hook once, in order.
void NoteKeyboardRead(uint32_t frame) {
  if (HookPendingFrame != 0 && FrameHook) FrameHook(HookPendingFrame);
  HookPendingFrame = frame;
}

}  // namespace headless

// --- the software devices' hooks ----------------------------------------------

namespace software {

using namespace headless;

void CountCall(Op op) { ++CallCounts[static_cast<size_t>(op)]; }

bool CallFails(Op op) {
  const uint64_t call = ++CallCounts[static_cast<size_t>(op)];
  if (!AnyFailureRule) return false;
  const FailureRule& rule = FailureRules[static_cast<size_t>(op)];
  return rule.Always || std::find(rule.Calls.begin(), rule.Calls.end(), call) != rule.Calls.end();
}

bool DisplayModeRefused(int width, int height) {
  const auto& refused = CurrentConfig.RefusedModes;
  return std::find(refused.begin(), refused.end(), std::pair<int, int>(width, height)) != refused.end();
}

bool SoundDeviceAvailable() { return CurrentConfig.SoundAvailable; }

void AdvanceToNextRefresh() {
  const uint64_t from = NowUs;
  ++RefreshIndex;
  NowUs = Boundary(RefreshIndex);
  PlaySound(from, NowUs);
}

void AfterPrimaryFlip() {
  if (HookPendingFrame == 0) return;
  const uint32_t frame = HookPendingFrame;
  HookPendingFrame = 0;
  if (FrameHook) FrameHook(frame);
}

}  // namespace software

namespace headless {

void ResetSystem() {
  HeadlessJoinThreads();
  ExitPosted = false;
  FrameHook = nullptr;
  HookPendingFrame = 0;
}

}  // namespace headless

using namespace headless;

void HeadlessReset(const HeadlessConfig& config) {
  ResetSystem();  // joins any thread still running first
  ResetDisplay();
  ResetSound();
  ResetRecording();
  ResetWav();
  ResetPngWriter();
  ResetInput();
  CurrentConfig = config;
  RefreshHz = config.RefreshHz > 0.0 && std::isfinite(config.RefreshHz) ? config.RefreshHz : 60.0;
  CallCounts = {};
  ParseFailures();
  NowUs = 0;
  RefreshIndex = 0;
  {
    std::lock_guard<std::mutex> lock(WarningMutex);
    WarningTexts.clear();
    WarningCount = 0;
    LatestWarning.clear();
  }
  SetWarningSink(RecordingSink);
}

uint64_t HeadlessCallCount(const std::string& operation) {
  for (size_t i = 0; i < OpNames.size(); ++i)
    if (operation == OpNames[i]) return CallCounts[i];
  return 0;
}

void HeadlessSetFrameHook(void (*hook)(uint32_t frame)) { FrameHook = hook; }

uint32_t HeadlessFrame() { return KeyboardReads(); }

uint64_t HeadlessNowMicroseconds() { return NowUs; }

void HeadlessAdvanceClock(uint32_t milliseconds) {
  const uint64_t from = NowUs;
  NowUs += static_cast<uint64_t>(milliseconds) * 1000;
  // Find the last boundary at or before the new time: estimate, then correct.
  uint64_t k = static_cast<uint64_t>(std::floor(static_cast<double>(NowUs) * RefreshHz / 1e6));
  k = std::max(k, RefreshIndex);
  while (k > RefreshIndex && Boundary(k) > NowUs) --k;
  while (Boundary(k + 1) <= NowUs) ++k;
  RefreshIndex = k;
  PlaySound(from, NowUs);
}

double HeadlessRefreshHz() { return RefreshHz; }

int HeadlessScreenWidth() { return ScreenWidth(); }
int HeadlessScreenHeight() { return ScreenHeight(); }
int HeadlessScreenPitch() { return ScreenPitch(); }
const uint8_t* HeadlessScreenPixels() { return ScreenPixels(); }
const PaletteEntry* HeadlessScreenPalette() { return ScreenPalette(); }
int HeadlessPaletteUpdates() { return PaletteUpdates(); }
uint64_t HeadlessFlips() { return PrimaryFlips(); }
void HeadlessSetPaletteHook(void (*hook)(const PaletteEntry* entries)) { SetPaletteHook(hook); }
std::pair<int, int> HeadlessDisplayMode() { return DisplayMode(); }

const std::vector<std::string>& HeadlessWarnings() { return WarningTexts; }

uint64_t HeadlessWarningCount() {
  std::lock_guard<std::mutex> lock(WarningMutex);
  return WarningCount;
}

std::string HeadlessLatestWarning() {
  std::lock_guard<std::mutex> lock(WarningMutex);
  return LatestWarning;
}

bool HeadlessExitPosted() { return ExitPosted; }

void HeadlessJoinThreads() {
  for (std::thread& thread : Threads)
    if (thread.joinable()) thread.join();
  Threads.clear();
}

// --- system.h ----------------------------------------------------------------

uint32_t SystemTickCount() {
  CountCall(Op::SystemTickCount);
  return static_cast<uint32_t>(NowUs / 1000);
}

bool SystemStartThread(void (*entry)()) {
  if (CallFails(Op::SystemStartThread) || !entry) return false;
  try {
    Threads.emplace_back(entry);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void SystemPostExitCommand() {
  CountCall(Op::SystemPostExitCommand);
  ExitPosted = true;
}
