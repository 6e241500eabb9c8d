#include "runtime/emulation.h"

#include <algorithm>
#include <cstring>

#include "board/ports.h"
#include "cpu/z80.h"
#include "platform/display.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "runtime/input.h"
#include "runtime/sound_output.h"
#include "video/compose.h"
#include "video/display.h"
#include "video/key_help.h"

int32_t FrameCyclesFor(double framePeriodMs) {
  // The order of the products matters: 16.666666666666668 gives exactly 50000.
  return static_cast<int32_t>(framePeriodMs * 3000000.0 * 0.001);
}

bool MachineReset() {
  Z80Reset();
  RandomSeed = static_cast<uint16_t>(SystemTickCount());
  CursorX = ViewportWidth / 2;
  CursorY = ViewportHeight * 7 / 8;
  LastClickButton = -1;
  InputLatch00 = InputLatch01 = InputLatch11 = InputLatch12 = 0xFF;
  HotkeyLatchA = HotkeyLatchB = 0xFF;
  PaletteRamA = PaletteRam{};
  PaletteRamB = PaletteRam{};
  PrevMouseButton = 0;
  ClickTimer = 0;
  ClickCount = 0;
  NmiEnable = false;
  ReelSelect = false;
  return true;
}

namespace {

// One 10 ms step is due when the clock has moved 10 ms past the last one.
// The reference moves by exactly 10, so steps missed while the thread was
// blocked are made up one per check.
void CheckSoundSchedule() {
  const uint32_t tick = SystemTickCount();
  if (tick - SoundRefTick < 10) return;
  SoundRefTick += 10;
  if (lpDSBStream) SoundStep();
}

// The frame end after the input step has read the devices. Returns false
// when the run must stop before this frame's NMI and picture (Escape held)
// or after it (RunFlag cleared).
bool FinishFrame() {
  PollInputFinish(FrameLoop.FrameCounter);
  if (EscHold >= 4) return false;
  // Level-driven by the latch, not masked by IFF1: one entry per frame.
  if (NmiEnable) Z80Nmi();
  ComposeFrame();
  return RunFlag.load(std::memory_order_relaxed) != 0;
}

}  // namespace

void EmulationStart() {
  // Sized once; a later display toggle measures again but does not resize.
  FrameLoop.FrameCycles = FrameCyclesFor(FramePeriodMs);
  FrameLoop.FrameCounter = 0;
  FrameLoop.Remaining = FrameLoop.FrameCycles;
  FrameLoop.KeyHelpShown = false;
  PauseSound(false);
}

bool EmulationRunFrame() {
  if (FrameLoop.KeyHelpShown) {
    // Each poll of the help screen is a frame of its own; the frame end
    // that opened the screen goes on once F1 is up.
    if (KeyHelpPoll()) return true;
    EndKeyHelp();
    FrameLoop.KeyHelpShown = false;
    return FinishFrame();
  }
  for (;;) {
    CheckSoundSchedule();
    if (FrameLoop.Remaining > 0) {
      const int32_t slice = std::min(FrameLoop.Remaining, SliceCycles);
      FrameLoop.Remaining -= slice;
      if (ObserveSlice) ObserveSlice(slice);
      // Until the cycles are spent, or after as many instructions as the
      // slice has cycles, which only a run of free ones (HALT, invalid
      // opcodes) ever reaches.
      Z80RunSlice(slice);
      continue;
    }
    if (ObserveSlice) ObserveSlice(0);
    FrameLoop.Remaining = FrameLoop.FrameCycles;
    ++FrameLoop.FrameCounter;
    if (PollInputStart()) {
      BeginKeyHelp();
      FrameLoop.KeyHelpShown = true;
      return true;
    }
    return FinishFrame();
  }
}

void EmulationStopStart() {
  RunFlag.store(0, std::memory_order_relaxed);
  if (lpDSBStream) SoundBufferStop(lpDSBStream);
  if (lpDSBKeySound) SoundBufferStop(lpDSBKeySound);
  BeginFadeOut();
}

bool EmulationStopFrame() { return FadeOutStep(); }

void EmulationStopEnd() {
  ClearDisplay(nullptr);
  if (lpDD) DisplayRestoreMode(lpDD);
  // The last use of anything shared: the main thread tears down from here.
  SystemPostExitCommand();
}

void EmulationStop() {
  EmulationStopStart();
  while (EmulationStopFrame()) {
  }
  EmulationStopEnd();
}

void EmulationThread() {
  EmulationStart();
  while (EmulationRunFrame()) {
  }
  EmulationStop();
}
