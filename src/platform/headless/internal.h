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
#include "platform/software/software.h"
#include "platform/sound.h"

namespace headless {

// The display and the sound device are the software devices
// (platform/software/software.h); this backend gives them its clock, its
// call counts and failures, and records what they play.
using namespace software;

const char* OpName(Op op);

const HeadlessConfig& Config();

// --- clock (headless.cpp) ------------------------------------------------
uint64_t NowMicros();
// The clock has moved from `fromMicros` to `toMicros`: the sound device
// plays the samples of that stretch.
void PlaySound(uint64_t fromMicros, uint64_t toMicros);

// --- the recording of what the sound device played (recording.cpp) --------
void ResetRecording();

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
// Every keyboard read: the frame hook of a read whose picture never came
// runs now. (After every flip of the primary surface, software's
// AfterPrimaryFlip runs it for the latest read that has not had its
// picture yet.)
void NoteKeyboardRead(uint32_t frame);

}  // namespace headless
