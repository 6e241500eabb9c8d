// The web backend's clock, system services and the software devices'
// hooks. No call fails on purpose here and none is counted: failure
// injection is the headless backend's.

#include <cmath>

#include "platform/software/software.h"
#include "platform/system.h"
#include "platform/web/web.h"

namespace {

constexpr double RefreshHz = 60.0;

// Microseconds since the reset, and the last refresh boundary at or before
// it. Boundary k lies at floor(k * 1000000 / 60) microseconds, computed
// from k each time so that no rounding accumulates.
uint64_t NowUs = 0;
uint64_t RefreshIndex = 0;

uint64_t Boundary(uint64_t k) {
  return static_cast<uint64_t>(std::floor(static_cast<double>(k) * 1e6 / RefreshHz));
}

}  // namespace

namespace web {

void Reset() {
  software::ResetDisplay();
  software::ResetSound();
  ResetInput();
  ResetSoundQueue();
  NowUs = 0;
  RefreshIndex = 0;
}

}  // namespace web

namespace software {

bool CallFails(Op) { return false; }
void CountCall(Op) {}
bool DisplayModeRefused(int, int) { return false; }
bool SoundDeviceAvailable() { return true; }

void AdvanceToNextRefresh() {
  ++RefreshIndex;
  NowUs = Boundary(RefreshIndex);
}

// The page takes the picture after the frame, whatever happened in it.
void AfterPrimaryFlip() {}
void SoundDeviceCreated() {}

}  // namespace software

uint32_t SystemTickCount() { return static_cast<uint32_t>(NowUs / 1000); }

// A page has one thread; the page runs the frame loop itself.
bool SystemStartThread(void (*)()) { return false; }

void SystemPostExitCommand() {}
