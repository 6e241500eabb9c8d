#pragma once
// The headless backend of the platform layer: a virtual display, clock,
// sound device and input devices, for tests and the headless runner.
//
// Time is virtual. It starts at 0 and moves only when the display waits:
// every flip of the primary surface and every wait for the vertical blank
// advance it to the next refresh (1/RefreshHz), so the tick count, the 10 ms
// sound schedule and the refresh measurement behave as on a real display,
// deterministically and as fast as the host allows. The sound device plays
// its buffers against the same clock at 44100 samples a second and records
// what it played (the looping stream and the one-shot buffers mixed).
//
// Frames: the n-th read of the keyboard state (n = 1, 2, ...) is frame n's
// input step. The script's state for frame n is in force from that read on,
// and the first flip of the primary surface after it is frame n's picture.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"

struct HeadlessConfig {
  double RefreshHz = 60.0;
  bool SoundAvailable = true;  // false: SoundCreate fails, as with no sound device
  // Display modes (width x height) that DisplaySetMode refuses.
  std::vector<std::pair<int, int>> RefusedModes;
  // Names of layer operations that fail, for testing set-up failures, for
  // example "SurfaceCreatePrimary", "InputCreateMouse", "SoundCreateBuffer#2"
  // (the second call of that operation).
  std::vector<std::string> FailingOperations;
};

// Forgets every object, the clock, the script and the recordings.
void HeadlessReset(const HeadlessConfig& config = {});

// Input script. Each event takes effect from the given frame's input step.
struct HeadlessInputEvent {
  uint32_t Frame;
  enum class Kind { KeyDown, KeyUp, MouseMove, ButtonDown, ButtonUp } What;
  int32_t A = 0;  // key code, or the X motion
  int32_t B = 0;  // the Y motion
};
void HeadlessSetInputScript(std::vector<HeadlessInputEvent> events);

// Called after the flip that shows frame n (n counts keyboard reads, above).
void HeadlessSetFrameHook(void (*hook)(uint32_t frame));
uint32_t HeadlessFrame();  // frames so far, as above

// Virtual time in microseconds since HeadlessReset; and a jump of the clock,
// as a blocking box would cause.
uint64_t HeadlessNowMicroseconds();
void HeadlessAdvanceClock(uint32_t milliseconds);

// What the display shows now: the visible buffer of the chain and the
// current palette. Empty before a mode is set.
int HeadlessScreenWidth();
int HeadlessScreenHeight();
const uint8_t* HeadlessScreenPixels();
const PaletteEntry* HeadlessScreenPalette();  // 256 entries
int HeadlessPaletteUpdates();                 // PaletteSetEntries calls so far
// The visible screen through the current palette as an RGB PNG.
bool HeadlessWritePng(const std::string& path, std::string* error);

// Everything the sound device has played, 16-bit mono at 44100 Hz.
const std::vector<int16_t>& HeadlessSoundPlayed();
bool HeadlessWriteWav(const std::string& path, std::string* error);

// Texts of the warning boxes shown (they are answered at once).
const std::vector<std::string>& HeadlessWarnings();
// True once SystemPostExitCommand has been called.
bool HeadlessExitPosted();
// Waits for every thread started with SystemStartThread.
void HeadlessJoinThreads();
