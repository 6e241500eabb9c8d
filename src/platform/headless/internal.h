#pragma once
// State shared by the parts of the headless backend. Not for users of the
// backend: they see headless.h and the layer's headers only.
//
// Every object is owned by the backend's registry; a Release frees it, a
// device's Release frees what is left of its children, HeadlessReset frees
// everything. The layer is used by one thread at a time (start-up and
// shutdown on the main thread, the run on the emulation thread, kept apart
// by the thread start and the join), so nothing here is locked except the
// warning texts.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/sound.h"

namespace headless {

// Every operation of the layer, for call counts and failure injection.
enum class Op : int {
  DisplayCreate,
  DisplaySetCooperativeLevel,
  DisplaySetMode,
  DisplayRestoreMode,
  DisplayWaitForVerticalBlank,
  DisplayRelease,
  SurfaceCreatePrimary,
  SurfaceGetBackBuffer,
  SurfaceCreateOverMemory,
  SurfaceCreateOffscreen,
  SurfaceRelease,
  SurfaceFill,
  SurfaceStretch,
  SurfaceCopyKeyed,
  SurfaceFlip,
  SurfaceLock,
  SurfaceUnlock,
  SurfaceIsLost,
  SurfaceRestore,
  SurfaceSetPalette,
  PaletteCreate,
  PaletteSetEntries,
  PaletteGetEntries,
  PaletteRelease,
  SoundCreate,
  SoundSetCooperativeLevel,
  SoundCreatePrimaryBuffer,
  SoundCreateBuffer,
  SoundRelease,
  SoundBufferSetFormat,
  SoundBufferLock,
  SoundBufferUnlock,
  SoundBufferPlay,
  SoundBufferStop,
  SoundBufferSetCurrentPosition,
  SoundBufferGetCurrentPosition,
  SoundBufferIsPlaying,
  SoundBufferSetVolume,
  SoundBufferRelease,
  InputCreate,
  InputCreateKeyboard,
  InputCreateMouse,
  InputFindJoystick,
  InputCreateJoystick,
  InputRelease,
  InputSetDataFormat,
  InputSetCooperativeLevel,
  InputSetBufferSize,
  InputSetEventNotification,
  InputSetAxisRange,
  InputAcquire,
  InputPoll,
  InputUnacquire,
  InputGetDeviceState,
  InputDeviceRelease,
  SystemTickCount,
  SystemStartThread,
  SystemPostExitCommand,
  Count
};

const char* OpName(Op op);
// Counts the call; true when the configuration makes this call fail.
bool CallFails(Op op);
// Counts the call of an operation that cannot fail.
void CountCall(Op op);

const HeadlessConfig& Config();

// --- clock (clock.cpp) ---------------------------------------------------
uint64_t NowMicros();
// Moves the clock to the next refresh boundary and plays the sound up to it.
void AdvanceToNextRefresh();

// --- display (display.cpp) -----------------------------------------------
void ResetDisplay();

// --- sound (sound.cpp) ---------------------------------------------------
void ResetSound();
// The clock has moved from `fromMicros` to `toMicros`: play the buffers and
// record what they played.
void PlaySound(uint64_t fromMicros, uint64_t toMicros);

// Waits for the pictures still being written and forgets their results.
void ResetPngWriter();

// --- the WAV file being written (files.cpp) ------------------------------
bool WavStreaming();
// Appends samples to it; null `samples`: `count` samples of silence.
void StreamWavSamples(const int16_t* samples, size_t count);
void ResetWav();

// --- input (input.cpp) ---------------------------------------------------
void ResetInput();
uint32_t KeyboardReads();


// --- system (system.cpp) -------------------------------------------------
void ResetSystem();
// Called after every flip of the primary surface: runs the frame hook once
// for the latest keyboard read that has not had its picture yet.
void AfterPrimaryFlip();
void NoteKeyboardRead(uint32_t frame);

}  // namespace headless
