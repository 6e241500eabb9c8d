// The recording of everything the sound device played, against the
// virtual clock: kept in memory (with RecordSound) and streamed into the
// WAV file while one is being written. It starts when the first sound
// device is created and stays continuous from then on: a stretch while no
// device existed is silence.

#include <vector>

#include "platform/headless/internal.h"

namespace {

std::vector<int16_t> Recorded;   // only with RecordSound
uint64_t RecordStartSample = 0;  // time-line sample where the recording starts
uint64_t RecordedCount = 0;      // samples recorded since
bool RecordStarted = false;

}  // namespace

namespace headless {

void ResetRecording() {
  Recorded.clear();
  Recorded.shrink_to_fit();
  RecordStartSample = 0;
  RecordedCount = 0;
  RecordStarted = false;
}

}  // namespace headless

namespace software {

using namespace headless;

void SoundDeviceCreated() {
  if (RecordStarted) return;
  RecordStarted = true;
  RecordStartSample = NowMicros() * SampleRate / 1000000;
}

bool SoundWanted() { return Config().RecordSound || WavStreaming(); }

void SoundPlayed(uint64_t first, const int16_t* samples, size_t count) {
  const bool keep = Config().RecordSound, stream = WavStreaming();
  const uint64_t recordedEnd = RecordStartSample + RecordedCount;
  if (first > recordedEnd) {
    const auto gap = static_cast<size_t>(first - recordedEnd);
    if (keep) Recorded.resize(Recorded.size() + gap, 0);
    if (stream) StreamWavSamples(nullptr, gap);
    RecordedCount += gap;
  }
  if (keep) Recorded.insert(Recorded.end(), samples, samples + count);
  if (stream) StreamWavSamples(samples, count);
  RecordedCount += count;
}

}  // namespace software

const std::vector<int16_t>& HeadlessSoundPlayed() { return Recorded; }

uint64_t HeadlessSoundStartSample() { return RecordStartSample; }
