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

// Thread entry: EmulationStart, EmulationRunFrame until it says stop, then
// EmulationStop. Runs until Escape has been held for four frames or
// RunFlag is cleared.
void EmulationThread();

// The frame loop one frame at a time, for a host that owns the loop (a web
// page) as well as for the thread. Between a start and a stop the caller
// calls EmulationRunFrame once per display frame.
//
// The loop's state: cycles per frame (computed once at the start), cycles
// of the current frame not yet run, and the frame counter, 0 at the start
// and incremented at each frame's input step, so the first frame is odd.
struct FrameLoopState {
  int32_t FrameCycles;
  int32_t Remaining;
  int32_t FrameCounter;
  bool KeyHelpShown;  // the key help screen is up: each frame is one of its polls
};
inline FrameLoopState FrameLoop;

// Sizes the frame from FramePeriodMs and starts the sound.
void EmulationStart();
// Runs the rest of the current frame: its slices with the sound schedule
// between them, the input step, the NMI and the picture; or, while the key
// help screen is up, one poll of it. Returns false when the run must stop
// (Escape held for four frames, or RunFlag cleared); EmulationStop follows.
bool EmulationRunFrame();
// Silences the sound, fades out, clears the display, restores the display
// mode and posts the exit command as its last act.
void EmulationStop();
// The same a frame at a time: the silence and the fade's start; one step
// of the fade a frame, true while steps remain; the rest.
void EmulationStopStart();
bool EmulationStopFrame();
void EmulationStopEnd();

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
