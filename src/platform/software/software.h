#pragma once
// The software devices: the display layer's surfaces, flip chain and
// palette in memory, and the sound layer's buffers of 16-bit PCM that play
// as a clock moves, shared by the backends that have no display or sound
// device of the system under them (headless, web). A backend links
// display.cpp and sound.cpp and supplies the hooks below: its clock, which
// the waits for the vertical blank and the flips move; its call counts and
// failures; and what becomes of the sound played.
//
// Display: surfaces are 8-bit; off-screen surfaces have rows padded to a
// multiple of 32 bytes (the screen's rows are not padded). A primary
// surface needs a display mode set first and takes its size. Rectangles
// are clipped to the destination; a source rectangle outside its surface
// makes the copy do nothing. SurfaceIsLost is always false.
//
// Sound: buffers must be PCM, mono, 16-bit, 44100 Hz (others are refused).
// A one-shot buffer that plays to its end stops with its cursor at 0.
// Sample n of the time line lies at n / 44100 s.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/display.h"

namespace software {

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


// --- supplied by the backend ------------------------------------------------

// Counts the call; true when the call is to fail (failure injection).
bool CallFails(Op op);
// Counts the call of an operation that cannot fail.
void CountCall(Op op);
// True when DisplaySetMode is to refuse `width` x `height`.
bool DisplayModeRefused(int width, int height);
// False when SoundCreate is to fail, as with no sound device.
bool SoundDeviceAvailable();
// A wait for the vertical blank or a flip: the clock to the next refresh.
void AdvanceToNextRefresh();
// After every flip of the primary surface.
void AfterPrimaryFlip();
// A sound device was created (each time one is).
void SoundDeviceCreated();
// True when someone takes the samples played (else only the cursors move).
bool SoundWanted();
// `count` samples played from time-line sample `first` on: every playing
// buffer's samples summed and saturated to 16 bits (0 while nothing plays).
void SoundPlayed(uint64_t first, const int16_t* samples, size_t count);

// --- given by display.cpp ---------------------------------------------------

// Forgets every display object.
void ResetDisplay();
// What the display shows now: the visible buffer of the chain of the
// primary surface and the palette attached to it (all black without one).
// Empty (0 x 0, null) while no primary surface exists.
int ScreenWidth();
int ScreenHeight();
int ScreenPitch();  // bytes a row: the width
const uint8_t* ScreenPixels();
const PaletteEntry* ScreenPalette();  // 256 entries
int PaletteUpdates();                 // PaletteSetEntries calls so far
uint64_t PrimaryFlips();              // flips of a primary surface so far
// Moves whenever what the screen shows may have changed: a flip, a write
// into the visible buffer, a palette change, another primary surface.
uint64_t ScreenChanges();
// Called after every PaletteSetEntries on the palette of the screen.
void SetPaletteHook(void (*hook)(const PaletteEntry* entries));
// The display mode set now: 0 x 0 before one is set and after DisplayRestoreMode.
std::pair<int, int> DisplayMode();

// --- given by sound.cpp -------------------------------------------------------

inline constexpr uint32_t SampleRate = 44100;
// Forgets every sound object.
void ResetSound();
// Plays `count` samples of every playing buffer, time-line samples `first`
// on, and hands their mix to SoundPlayed when SoundWanted.
void PlaySamples(uint64_t first, uint64_t count);

}  // namespace software
