#pragma once
// The emulation thread: runs the board's CPU one display frame at a time in
// slices of at most 3000 cycles, keeps the 10 ms sound schedule between the
// slices, and at each frame end reads the input, raises the NMI, composes
// and flips the picture. The flip waits for the display, so one pass of the
// loop is one display frame.

#include <atomic>
#include <cstdint>

// 1 while the emulation thread may run. Written by the main thread (cleared
// on deactivation) while the emulation thread runs; read once per frame.
inline std::atomic<int> RunFlag{0};

// Millisecond tick of the last sound step; moves by exactly 10 per step and
// is set to the current tick whenever sound resumes.
inline uint32_t SoundRefTick;

// Largest slice, in CPU cycles (1 ms of emulated time).
inline constexpr int32_t SliceCycles = 3000;

// Thread entry. Runs until Escape has been held for four frames or RunFlag
// is cleared, then fades out, clears the display, restores the display mode
// and posts the exit command as its last act.
void EmulationThread();

// Resets the CPU, the random generator, the cursor, the input latches, the
// palette memories and the NMI/layout latch. Needs the viewport size, so it
// comes after the display set-up. Always returns true.
bool MachineReset();

// CPU cycles in one frame of `framePeriodMs`, truncated: 50000 at 60 Hz.
int32_t FrameCyclesFor(double framePeriodMs);

// Test seam: called with each slice's cycle count just before the slice
// runs, and with 0 at each frame end.
using SliceObserver = void (*)(int32_t sliceCycles);
inline SliceObserver ObserveSlice = nullptr;
