// Sound on SDL: one output at 44100 Hz, mono, 16-bit, whose callback plays
// our buffers. A looping buffer is read at its play position, which the
// callback advances by what it takes, so a writer that reads the position
// and overwrites slots ahead of it works as on a hardware mixer. One-shot
// buffers are mixed in and stop at their end.
//
// The buffers' memory belongs to the callback's thread; a lock hands out a
// scratch copy and the unlock moves it in under the device's lock.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/sdl/host.h"
#include "platform/sound.h"

struct SoundBuffer {
  SoundObject* Owner = nullptr;
  bool Primary = false;
  WaveFormat Format{};
  std::vector<int16_t> Samples;
  std::vector<uint8_t> Scratch;  // what a lock hands out
  uint32_t LockOffset = 0, LockBytes = 0;
  bool Locked = false;
  uint32_t Position = 0;  // play cursor, in samples
  bool Playing = false, Looping = false;
  float Gain = 1.0f;
};

struct SoundObject {
  SDL_AudioDeviceID Device = 0;
  std::vector<SoundBuffer*> Buffers;
};

namespace {

constexpr int OutputRate = 44100;
// 512 samples: about 12 ms a callback, fine enough for a play position that
// a writer 40 ms ahead reads, and half the wake-ups of the audio thread
// that 6 ms would cost.
constexpr Uint16 CallbackSamples = 512;

void Mix(void* userdata, Uint8* stream, int length) {
  auto* sound = static_cast<SoundObject*>(userdata);
  auto* out = reinterpret_cast<int16_t*>(stream);
  const int count = length / 2;
  static thread_local std::vector<int32_t> sum;
  sum.assign(static_cast<size_t>(count), 0);
  for (SoundBuffer* b : sound->Buffers) {
    if (b->Primary || !b->Playing || b->Samples.empty()) continue;
    const uint32_t size = static_cast<uint32_t>(b->Samples.size());
    for (int i = 0; i < count; ++i) {
      if (b->Position >= size) {
        if (!b->Looping) {
          b->Playing = false;
          b->Position = 0;
          break;
        }
        b->Position = 0;
      }
      sum[static_cast<size_t>(i)] += static_cast<int32_t>(std::lround(b->Samples[b->Position++] * b->Gain));
    }
    if (b->Looping && b->Position >= size) b->Position = 0;
  }
  for (int i = 0; i < count; ++i)
    out[i] = static_cast<int16_t>(std::clamp(sum[static_cast<size_t>(i)], -32768, 32767));
}

struct DeviceLock {
  explicit DeviceLock(SoundObject* s) : device(s ? s->Device : 0) {
    if (device) SDL_LockAudioDevice(device);
  }
  ~DeviceLock() {
    if (device) SDL_UnlockAudioDevice(device);
  }
  SDL_AudioDeviceID device;
};

}  // namespace

bool SoundCreate(SoundObject** sound) {
  if (!sound) return false;
  *sound = nullptr;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  auto* s = new SoundObject;
  SDL_AudioSpec want{};
  want.freq = OutputRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = CallbackSamples;
  want.callback = Mix;
  want.userdata = s;
  SDL_AudioSpec have{};
  s->Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (s->Device == 0) {
    delete s;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(s->Device, 0);
  *sound = s;
  return true;
}

bool SoundSetCooperativeLevel(SoundObject* sound) { return sound != nullptr; }

bool SoundCreatePrimaryBuffer(SoundObject* sound, SoundBuffer** primary) {
  if (!primary) return false;
  *primary = nullptr;
  if (!sound) return false;
  auto* b = new SoundBuffer;
  b->Owner = sound;
  b->Primary = true;
  DeviceLock lock(sound);
  sound->Buffers.push_back(b);
  *primary = b;
  return true;
}

bool SoundCreateBuffer(SoundObject* sound, uint32_t bytes, const WaveFormat& format,
                       SoundBuffer** buffer) {
  if (!buffer) return false;
  *buffer = nullptr;
  // The output is 16-bit mono at 44100 Hz; other formats are not converted.
  if (!sound || bytes < 2 || format.FormatTag != 1 || format.Channels != 1 ||
      format.BitsPerSample != 16 || format.SamplesPerSec != OutputRate)
    return false;
  auto* b = new SoundBuffer;
  b->Owner = sound;
  b->Format = format;
  b->Samples.assign(bytes / 2, 0);
  b->Scratch.assign(b->Samples.size() * 2, 0);
  DeviceLock lock(sound);
  sound->Buffers.push_back(b);
  *buffer = b;
  return true;
}

void SoundRelease(SoundObject* sound) {
  if (!sound) return;
  SDL_CloseAudioDevice(sound->Device);  // no callback runs after this
  for (SoundBuffer* b : sound->Buffers) b->Owner = nullptr;
  delete sound;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundBufferSetFormat(SoundBuffer* buffer, const WaveFormat& format) {
  if (!buffer || !buffer->Primary || format.FormatTag != 1) return false;
  buffer->Format = format;
  return true;
}

bool SoundBufferLock(SoundBuffer* buffer, uint32_t offset, uint32_t bytes, void** part1,
                     uint32_t* bytes1, void** part2, uint32_t* bytes2, uint32_t flags) {
  if (!buffer || buffer->Primary || buffer->Locked || !part1 || !bytes1) return false;
  const uint32_t size = static_cast<uint32_t>(buffer->Scratch.size());
  if (flags & SoundLockEntireBuffer) {
    offset = 0;
    bytes = size;
  }
  if (offset >= size || bytes == 0 || bytes > size) return false;
  // The scratch copy is laid out as the buffer is, so a region that wraps
  // comes back as its two parts.
  {
    DeviceLock lock(buffer->Owner);
    std::memcpy(buffer->Scratch.data(), buffer->Samples.data(), size);
  }
  const uint32_t first = std::min(bytes, size - offset);
  *part1 = buffer->Scratch.data() + offset;
  *bytes1 = first;
  if (part2) *part2 = first < bytes ? buffer->Scratch.data() : nullptr;
  if (bytes2) *bytes2 = bytes - first;
  buffer->LockOffset = offset;
  buffer->LockBytes = bytes;
  buffer->Locked = true;
  return true;
}

void SoundBufferUnlock(SoundBuffer* buffer, void*, uint32_t, void*, uint32_t) {
  if (!buffer || !buffer->Locked) return;
  const uint32_t size = static_cast<uint32_t>(buffer->Scratch.size());
  auto* samples = reinterpret_cast<uint8_t*>(buffer->Samples.data());
  const uint32_t first = std::min(buffer->LockBytes, size - buffer->LockOffset);
  DeviceLock lock(buffer->Owner);
  std::memcpy(samples + buffer->LockOffset, buffer->Scratch.data() + buffer->LockOffset, first);
  if (first < buffer->LockBytes) std::memcpy(samples, buffer->Scratch.data(), buffer->LockBytes - first);
  buffer->Locked = false;
}

void SoundBufferPlay(SoundBuffer* buffer, bool looping) {
  if (!buffer || buffer->Primary) return;
  DeviceLock lock(buffer->Owner);
  buffer->Playing = true;
  buffer->Looping = looping;
}

void SoundBufferStop(SoundBuffer* buffer) {
  if (!buffer) return;
  DeviceLock lock(buffer->Owner);
  buffer->Playing = false;
}

void SoundBufferSetCurrentPosition(SoundBuffer* buffer, uint32_t byteOffset) {
  if (!buffer || buffer->Primary) return;
  DeviceLock lock(buffer->Owner);
  buffer->Position = std::min<uint32_t>(byteOffset / 2, static_cast<uint32_t>(buffer->Samples.size()));
}

uint32_t SoundBufferGetCurrentPosition(SoundBuffer* buffer) {
  if (!buffer || buffer->Primary) return 0;
  DeviceLock lock(buffer->Owner);
  return buffer->Position * 2;
}

bool SoundBufferIsPlaying(SoundBuffer* buffer) {
  if (!buffer) return false;
  DeviceLock lock(buffer->Owner);
  return buffer->Playing;
}

void SoundBufferSetVolume(SoundBuffer* buffer, int32_t volume) {
  if (!buffer) return;
  // Hundredths of a decibel of attenuation, 0 at full volume.
  const float gain = volume >= 0 ? 1.0f : std::pow(10.0f, static_cast<float>(volume) / 2000.0f);
  DeviceLock lock(buffer->Owner);
  buffer->Gain = gain;
}

void SoundBufferRelease(SoundBuffer* buffer) {
  if (!buffer) return;
  if (SoundObject* owner = buffer->Owner) {
    DeviceLock lock(owner);
    std::erase(owner->Buffers, buffer);
  }
  delete buffer;
}
