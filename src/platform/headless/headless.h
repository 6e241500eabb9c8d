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
// (Every keyboard read counts, also the key help screen's polls; where the
// next read comes before any flip, as between those polls, frame n's
// picture is what the screen shows at that next read.)
//
// Objects: every object belongs to the backend; its Release frees it, the
// Release of a device (display, sound, input) frees what is left of its
// objects, and HeadlessReset frees everything. The back buffer belongs to
// its primary surface: releasing it does nothing, it goes with the primary.
//
// Display: surfaces are 8-bit; off-screen surfaces have rows padded to a
// multiple of 32 bytes (the screen's rows are not padded). A primary
// surface needs a display mode set first and takes its size. Rectangles
// are clipped to the destination; a source rectangle outside its surface
// makes the copy do nothing. SurfaceIsLost is always false.
//
// Sound: buffers must be PCM, mono, 16-bit, 44100 Hz (others are refused).
// A one-shot buffer that plays to its end stops with its cursor at 0. The
// recording starts when the first sound device is created and stays
// continuous from then on (silence while nothing plays).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/display.h"

struct HeadlessConfig {
  double RefreshHz = 60.0;
  bool SoundAvailable = true;  // false: SoundCreate fails, as with no sound device
  // Display modes (width x height) that DisplaySetMode refuses.
  std::vector<std::pair<int, int>> RefusedModes;
  // Names of layer operations that fail, for testing set-up failures, for
  // example "SurfaceCreatePrimary", "InputCreateMouse", "SoundCreateBuffer#2"
  // (the second call of that operation). Any operation of the layer can be
  // named; one without a result then just counts the call.
  std::vector<std::string> FailingOperations;
  // false: the sound device plays (cursors move) but records nothing, for
  // long runs such as the benchmarks.
  bool RecordSound = true;
  // The most samples the WAV file takes: the format's limit (WavMostSamples,
  // below), or less for a test of what happens there.
  uint64_t WavSampleLimit = (0xFFFFFFFFull - 36) / 2;
};

// Forgets every object, the clock, the script, the hooks, the call counts
// and the recordings (joining first any thread still running), and installs
// the warning sink that records the texts and writes each to stderr at once.
void HeadlessReset(const HeadlessConfig& config = {});

// Calls of a layer operation (by name, as in FailingOperations) since the reset.
uint64_t HeadlessCallCount(const std::string& operation);

// Input script. Each event takes effect from the given frame's input step
// (events of frame 0 at the first read). One game pad is attached (unless
// "InputFindJoystick" is made to fail): its buttons and its left stick
// follow the script, read at the joystick's reads. Mouse motion adds up and is
// returned by the next read of the mouse, which then starts again from 0.
struct HeadlessInputEvent {
  uint32_t Frame;
  enum class Kind { KeyDown, KeyUp, MouseMove, ButtonDown, ButtonUp, PadDown, PadUp, PadStick } What;
  int32_t A = 0;  // key code, the X motion, the button (0..3), the pad button (PadButton) or the stick's X
  int32_t B = 0;  // the Y motion, or the stick's Y (stick: -1000..1000, down and right positive)
};
// Replaces the script; its events not yet due, and those of frames already
// read, take effect at the next keyboard read.
void HeadlessSetInputScript(std::vector<HeadlessInputEvent> events);
// The keyboard state the script has built so far (256 bytes).
const uint8_t* HeadlessKeyboardState();

// Called once for every frame n, in order, when its picture is on the
// screen (above).
void HeadlessSetFrameHook(void (*hook)(uint32_t frame));
uint32_t HeadlessFrame();  // frames so far, as above

// Virtual time in microseconds since HeadlessReset; and a jump of the clock,
// as a blocking box would cause (the sound plays on meanwhile). Refresh
// boundary k lies at floor(k * 1000000 / RefreshHz) microseconds; a flip or
// a wait for the vertical blank moves the clock to the next one.
uint64_t HeadlessNowMicroseconds();
void HeadlessAdvanceClock(uint32_t milliseconds);
double HeadlessRefreshHz();

// What the display shows now: the visible buffer of the chain of the
// primary surface and the palette attached to it (all black without one).
// Empty (0 x 0, null) while no primary surface exists.
int HeadlessScreenWidth();
int HeadlessScreenHeight();
int HeadlessScreenPitch();  // bytes a row: the width
const uint8_t* HeadlessScreenPixels();
const PaletteEntry* HeadlessScreenPalette();  // 256 entries
int HeadlessPaletteUpdates();                 // PaletteSetEntries calls so far
uint64_t HeadlessFlips();                     // flips of a primary surface so far
// Called after every PaletteSetEntries on the palette of the screen, with
// its 256 entries as they now are.
void HeadlessSetPaletteHook(void (*hook)(const PaletteEntry* entries));
// The display mode set now: 0 x 0 before one is set and after DisplayRestoreMode.
std::pair<int, int> HeadlessDisplayMode();
// The visible screen through the current palette: width x height x 3 bytes
// of R, G, B; false while nothing is on the screen.
bool HeadlessScreenRgb(std::vector<uint8_t>& rgb);
// The visible screen as an 8-bit indexed PNG with the current palette.
bool HeadlessWritePng(const std::string& path, std::string* error);
// The same, with the work left to a writer thread of the backend: the
// screen and its palette are copied now, and the pictures are encoded and
// their files replaced one after another behind the run, each as
// HeadlessWritePng replaces it (made new, flushed, renamed), so that the
// run waits neither for the encoder nor for the disk. False when there is
// nothing on the screen. HeadlessFinishPngs waits for all of them and
// says how each went, in order; HeadlessReset waits for them too.
bool HeadlessQueuePng(const std::string& path, uint32_t tag, std::string* error);
struct HeadlessPngResult {
  std::string Path;
  uint32_t Tag;       // as queued
  std::string Error;  // empty when the file was written
};
std::vector<HeadlessPngResult> HeadlessFinishPngs();

// Everything the sound device has played, 16-bit mono at 44100 Hz, and
// the sample of the time line where it starts (sample n lies at n / 44100 s).
const std::vector<int16_t>& HeadlessSoundPlayed();
uint64_t HeadlessSoundStartSample();
// The recording as a WAV file (16-bit mono PCM, 44100 Hz) written while it
// is made: started before the first sound device is created, the file gets
// everything recorded from then on (also with RecordSound false), in blocks
// as they fill, into a new temporary file that takes the name at the finish
// (platform/files.h). False with the path and the reason in `error`.
bool HeadlessStartWav(const std::string& path, std::string* error);
// Writes the rest and the sizes and replaces the file; `samples` gets the
// number of samples in it. Without a start, false.
bool HeadlessFinishWav(std::string* error, uint64_t* samples = nullptr);
// Removes an unfinished WAV's temporary file (HeadlessReset does it too).
void HeadlessAbandonWav();
// The most samples a WAV file holds: its sizes are 32-bit, the RIFF
// chunk's counting the 36 bytes of header before the data.
inline constexpr uint64_t WavMostSamples = (0xFFFFFFFFull - 36) / 2;
// Called as soon as an output written during the run fails, from the
// thread that found it, with the path and the reason: every picture the
// writer thread could not write, and the WAV file's first failed block or
// its reaching its limit (WavMostSamples, or HeadlessConfig's
// WavSampleLimit where lower; after which it takes no more samples, and
// its finish writes what it holds). Null: nobody is told before the end.
void HeadlessSetOutputFailureHook(void (*hook)(const std::string& error));

// Replaces the file at `path` with `size` bytes, as the PNG and WAV writers
// do; false with the path and the reason in `error`.
bool HeadlessWriteFile(const std::string& path, const void* bytes, size_t size, std::string* error);

// Texts of the warning boxes shown (they are answered at once), each also
// written to stderr as it comes. Only the first HeadlessWarningsKept are
// kept, so that a program reporting thousands of times a frame cannot fill
// the memory; the count and the latest text cover all of them.
inline constexpr size_t HeadlessWarningsKept = 1000;
const std::vector<std::string>& HeadlessWarnings();
uint64_t HeadlessWarningCount();
std::string HeadlessLatestWarning();
// True once SystemPostExitCommand has been called.
bool HeadlessExitPosted();
// Waits for every thread started with SystemStartThread.
void HeadlessJoinThreads();
