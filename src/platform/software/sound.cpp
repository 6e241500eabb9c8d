// The software sound device: buffers of 16-bit mono PCM at 44100 Hz that
// play as the backend's clock moves. Playing n samples moves every playing
// buffer's cursor by n samples (2 bytes each); their sum, saturated to 16
// bits, goes to the backend (silence while nothing plays).

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/software/software.h"
#include "platform/sound.h"

using namespace software;

// Sound objects own their buffers, and Devices owns the sound objects, so dropping either one
// frees everything below it. A caller creates a buffer, writes samples through the pointers that
// locking hands out, and starts it; playing only sets flags. Sound moves when PlaySamples runs: it
// passes each playing buffer to PlayBuffer, which advances the cursor and, if the backend wants
// samples, adds into one shared 32-bit mix that is saturated at the end.
struct SoundBuffer {
  SoundObject* Owner = nullptr;
  bool IsPrimary = false;
  WaveFormat Format{};
  std::vector<uint8_t> Bytes;
  // Stays below Bytes.size() in a buffer that has data, which PlayBuffer relies on when it reads.
  // It may be odd, since any byte offset can be set.
  uint32_t Position = 0;  // play cursor, bytes
  bool Playing = false;
  bool Looping = false;
  int32_t Volume = 0;     // hundredths of a dB, 0 = full
  // Linear factor derived from Volume; SoundBufferSetVolume changes the two together.
  double Gain = 1.0;
};

struct SoundObject {
  bool Priority = false;
  std::vector<std::unique_ptr<SoundBuffer>> Buffers;
};

namespace {

std::vector<std::unique_ptr<SoundObject>> Devices;
// Both scratch buffers keep their capacity between calls, so steady playing need not allocate each
// time.
std::vector<int32_t> MixScratch;
std::vector<int16_t> SampleScratch;

// PlayBuffer reads two bytes a sample and converts nothing, so any other layout or rate would play
// wrongly.
bool IsPlayableFormat(const WaveFormat& f) {
  return f.FormatTag == 1 && f.Channels == 1 && f.BitsPerSample == 16 && f.SamplesPerSec == SampleRate &&
         f.BlockAlign == 2;
}

// Plays `count` samples of `b`, adding them into `mix` when it is given.
void PlayBuffer(SoundBuffer& b, uint64_t count, int32_t* mix) {
  // The buffer must not be empty: the modulo below would divide by zero. PlaySamples skips empty
  // ones.
  const uint32_t size = static_cast<uint32_t>(b.Bytes.size());
  const uint8_t* bytes = b.Bytes.data();
  if (!mix) {
    // Only the cursor moves.
    const uint64_t advance = count * 2;
    // The sum is 64-bit, so a long advance cannot overflow. With size 1000, cursor 900 and 100
    // samples (200 bytes), a looping buffer lands on 100, while a one-shot stops at 0.
    if (b.Looping) {
      b.Position = static_cast<uint32_t>((b.Position + advance) % size);
    } else if (b.Position + advance >= size) {
      b.Playing = false;
      b.Position = 0;
    } else {
      b.Position += static_cast<uint32_t>(advance);
    }
    return;
  }
  // Whole samples that lie back to back before the end of the buffer, at
  // full volume: a plain sum.
  if (b.Volume == 0 && b.Position % 2 == 0 && size % 2 == 0) {
    // Each pass runs to the end of the buffer or uses up count. A looping 8-byte buffer at cursor
    // 4 asked for 5 samples adds 2, wraps, then adds 3 and rests at 6.
    while (count > 0) {
      const auto span = static_cast<size_t>(std::min<uint64_t>(count, (size - b.Position) / 2));
      const uint8_t* from = bytes + b.Position;
      for (size_t i = 0; i < span; ++i)
        mix[i] += static_cast<int16_t>(from[2 * i] | from[2 * i + 1] << 8);
      mix += span;
      count -= span;
      b.Position += static_cast<uint32_t>(span * 2);
      if (b.Position >= size) {
        b.Position = 0;  // a buffer that played to its end stands at its start
        if (!b.Looping) {
          b.Playing = false;
          return;
        }
      }
    }
    return;
  }
  for (uint64_t i = 0; i < count; ++i) {
    // With an odd size or cursor a sample can straddle the end: in 5 bytes at cursor 4, the low
    // byte is byte 4 and the high byte is byte 0.
    const uint32_t next = b.Position + 1 < size ? b.Position + 1 : 0;
    int32_t sample = static_cast<int16_t>(bytes[b.Position] | bytes[next] << 8);
    if (b.Volume != 0) sample = static_cast<int32_t>(std::lround(sample * b.Gain));
    mix[i] += sample;
    b.Position += 2;
    if (b.Position >= size) {
      if (b.Looping) {
        // Keeps the overshoot rather than restarting at 0: size 5 and cursor 4 give 6, then 1, the
        // byte after the one borrowed above.
        b.Position -= size;
        if (b.Position >= size) b.Position %= size;
      } else {
        b.Playing = false;
        b.Position = 0;  // a buffer that played to its end stands at its start
        return;
      }
    }
  }
}

}  // namespace

namespace software {

void ResetSound() { Devices.clear(); }

void PlaySamples(uint64_t first, uint64_t count) {
  if (Devices.empty() || count == 0) return;
  const bool record = SoundWanted();
  int32_t* mix = nullptr;
  if (record) {
    // Zeroed on every call, so stretches where no buffer plays, or after a one-shot ends, come out
    // as silence.
    MixScratch.assign(static_cast<size_t>(count), 0);
    mix = MixScratch.data();
  }
  for (auto& device : Devices)
    for (auto& buffer : device->Buffers)
      if (buffer->Playing && !buffer->IsPrimary && !buffer->Bytes.empty()) PlayBuffer(*buffer, count, mix);
  if (!record) return;
  const auto n = static_cast<size_t>(count);
  SampleScratch.resize(n);
  // Saturating only after all buffers are summed lets opposite peaks cancel: 30000 + 10000 - 20000
  // gives 20000, while 30000 + 10000 alone is cut to 32767.
  for (size_t i = 0; i < n; ++i) SampleScratch[i] = static_cast<int16_t>(std::clamp(mix[i], -32768, 32767));
  SoundPlayed(first, SampleScratch.data(), n);
}

}  // namespace software

// --- the device ----------------------------------------------------------------

bool SoundCreate(SoundObject** sound) {
  if (!sound) return false;
  *sound = nullptr;
  if (CallFails(Op::SoundCreate) || !SoundDeviceAvailable()) return false;
  // Held by pointer, so the handle given out stays valid when the vector grows.
  Devices.push_back(std::make_unique<SoundObject>());
  *sound = Devices.back().get();
  SoundDeviceCreated();
  return true;
}

bool SoundSetCooperativeLevel(SoundObject* sound) {
  if (CallFails(Op::SoundSetCooperativeLevel) || !sound) return false;
  sound->Priority = true;
  return true;
}

bool SoundCreatePrimaryBuffer(SoundObject* sound, SoundBuffer** primary) {
  if (!primary) return false;
  *primary = nullptr;
  if (CallFails(Op::SoundCreatePrimaryBuffer) || !sound) return false;
  auto b = std::make_unique<SoundBuffer>();
  b->Owner = sound;
  // A primary buffer gets no bytes; locking and playing it are refused, and it stays out of the
  // mix.
  b->IsPrimary = true;
  *primary = b.get();
  sound->Buffers.push_back(std::move(b));
  return true;
}

bool SoundCreateBuffer(SoundObject* sound, uint32_t bytes, const WaveFormat& format,
                       SoundBuffer** buffer) {
  if (!buffer) return false;
  *buffer = nullptr;
  if (CallFails(Op::SoundCreateBuffer) || !sound || bytes < 4 || !IsPlayableFormat(format))
    return false;
  auto b = std::make_unique<SoundBuffer>();
  b->Owner = sound;
  b->Format = format;
  b->Bytes.assign(bytes, 0);
  *buffer = b.get();
  sound->Buffers.push_back(std::move(b));
  return true;
}

void SoundRelease(SoundObject* sound) {
  CountCall(Op::SoundRelease);
  if (!sound) return;
  std::erase_if(Devices, [&](const auto& d) { return d.get() == sound; });
}

// --- buffers -------------------------------------------------------------------

bool SoundBufferSetFormat(SoundBuffer* buffer, const WaveFormat& format) {
  if (CallFails(Op::SoundBufferSetFormat) || !buffer || !IsPlayableFormat(format)) return false;
  buffer->Format = format;
  return true;
}

bool SoundBufferLock(SoundBuffer* buffer, uint32_t offset, uint32_t bytes, void** part1,
                     uint32_t* bytes1, void** part2, uint32_t* bytes2, uint32_t flags) {
  // Cleared before any check, so a failed lock leaves no stale pointers or sizes behind.
  if (part1) *part1 = nullptr;
  if (bytes1) *bytes1 = 0;
  if (part2) *part2 = nullptr;
  if (bytes2) *bytes2 = 0;
  if (CallFails(Op::SoundBufferLock) || !buffer || buffer->IsPrimary || !part1 || !bytes1) return false;
  const uint32_t size = static_cast<uint32_t>(buffer->Bytes.size());
  if (flags & SoundLockEntireBuffer) {
    offset = 0;
    bytes = size;
  }
  if (offset >= size || bytes == 0 || bytes > size) return false;
  uint8_t* memory = buffer->Bytes.data();
  // A range past the end wraps into a second part: size 1000, offset 900, bytes 300 gives 100
  // bytes at 900 and 200 at the start. A caller that passes no second part gets just the first, as
  // bytes1 tells.
  const uint32_t first = std::min(bytes, size - offset);
  *part1 = memory + offset;
  *bytes1 = first;
  if (first < bytes && part2 && bytes2) {
    *part2 = memory;
    *bytes2 = bytes - first;
  }
  return true;
}

void SoundBufferUnlock(SoundBuffer*, void*, uint32_t, void*, uint32_t) {
  // Locked pointers lead straight into the buffer's bytes, so there is nothing to copy back.
  CountCall(Op::SoundBufferUnlock);
}

void SoundBufferPlay(SoundBuffer* buffer, bool looping) {
  CountCall(Op::SoundBufferPlay);
  if (!buffer || buffer->IsPrimary || buffer->Bytes.empty()) return;
  // The cursor is left alone, so a stopped buffer resumes where it was.
  buffer->Playing = true;
  buffer->Looping = looping;
}

void SoundBufferStop(SoundBuffer* buffer) {
  CountCall(Op::SoundBufferStop);
  if (buffer) buffer->Playing = false;
}

void SoundBufferSetCurrentPosition(SoundBuffer* buffer, uint32_t byteOffset) {
  CountCall(Op::SoundBufferSetCurrentPosition);
  // An offset past the end is ignored, which keeps the cursor inside the buffer.
  if (!buffer || byteOffset >= buffer->Bytes.size()) return;
  buffer->Position = byteOffset;
}

uint32_t SoundBufferGetCurrentPosition(SoundBuffer* buffer) {
  CountCall(Op::SoundBufferGetCurrentPosition);
  return buffer ? buffer->Position : 0;
}

bool SoundBufferIsPlaying(SoundBuffer* buffer) {
  CountCall(Op::SoundBufferIsPlaying);
  return buffer && buffer->Playing;
}

void SoundBufferSetVolume(SoundBuffer* buffer, int32_t volume) {
  CountCall(Op::SoundBufferSetVolume);
  if (!buffer) return;
  buffer->Volume = std::clamp(volume, -10000, 0);
  // 2000 hundredths of a dB are a factor of ten: -2000 gives 0.1 and 0 gives 1.
  buffer->Gain = std::pow(10.0, buffer->Volume / 2000.0);
}

void SoundBufferRelease(SoundBuffer* buffer) {
  CountCall(Op::SoundBufferRelease);
  if (!buffer) return;
  SoundObject* device = buffer->Owner;
  std::erase_if(device->Buffers, [&](const auto& b) { return b.get() == buffer; });
}
