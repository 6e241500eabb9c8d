// Sound on DirectSound: the default device at priority level, its primary
// buffer and secondary buffers of 16-bit PCM that DirectSound mixes and
// plays on its own. Each operation is the one call it stands for; the
// layer's objects only wrap the interface pointers.
//
// Secondary buffers are static buffers with frequency and volume control,
// and their play cursor is the precise one (GETCURRENTPOSITION2): the
// stream's writer places its slots by that cursor.

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <algorithm>
#include <new>

#include "platform/sound.h"
#include "platform/win32/host.h"

struct SoundObject {
  IDirectSound* Device = nullptr;
};

struct SoundBuffer {
  IDirectSoundBuffer* Buffer = nullptr;
};

namespace {

constexpr DWORD SecondaryBufferFlags =
    DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2;
static_assert(SecondaryBufferFlags == 0x100A2);
static_assert(SoundLockEntireBuffer == DSBLOCK_ENTIREBUFFER);

WAVEFORMATEX ToWaveFormat(const WaveFormat& f) {
  WAVEFORMATEX w{};
  w.wFormatTag = f.FormatTag;
  w.nChannels = f.Channels;
  w.nSamplesPerSec = f.SamplesPerSec;
  w.nAvgBytesPerSec = f.AvgBytesPerSec;
  w.nBlockAlign = f.BlockAlign;
  w.wBitsPerSample = f.BitsPerSample;
  w.cbSize = f.ExtraSize;
  return w;
}

// Wraps a buffer DirectSound made; releases it when no wrapper can be had.
bool Wrap(IDirectSoundBuffer* made, SoundBuffer** buffer) {
  auto* b = new (std::nothrow) SoundBuffer;
  if (!b) {
    made->Release();
    return false;
  }
  b->Buffer = made;
  *buffer = b;
  return true;
}

}  // namespace

// --- the device ----------------------------------------------------------------

bool SoundCreate(SoundObject** sound) {
  if (!sound) return false;
  *sound = nullptr;
  // Fails where no output device exists (or no sound server runs): the
  // caller then runs without sound.
  IDirectSound* device = nullptr;
  if (FAILED(DirectSoundCreate(nullptr, &device, nullptr)) || !device) return false;
  auto* s = new (std::nothrow) SoundObject;
  if (!s) {
    device->Release();
    return false;
  }
  s->Device = device;
  *sound = s;
  return true;
}

bool SoundSetCooperativeLevel(SoundObject* sound) {
  return sound && SUCCEEDED(sound->Device->SetCooperativeLevel(win32::MainWindow, DSSCL_PRIORITY));
}

bool SoundCreatePrimaryBuffer(SoundObject* sound, SoundBuffer** primary) {
  if (!primary) return false;
  *primary = nullptr;
  if (!sound) return false;
  DSBUFFERDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DSBCAPS_PRIMARYBUFFER;  // size 0 and no format: the device's own
  IDirectSoundBuffer* made = nullptr;
  if (FAILED(sound->Device->CreateSoundBuffer(&desc, &made, nullptr)) || !made) return false;
  return Wrap(made, primary);
}

bool SoundCreateBuffer(SoundObject* sound, uint32_t bytes, const WaveFormat& format,
                       SoundBuffer** buffer) {
  if (!buffer) return false;
  *buffer = nullptr;
  if (!sound) return false;
  WAVEFORMATEX wave = ToWaveFormat(format);
  DSBUFFERDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = SecondaryBufferFlags;
  desc.dwBufferBytes = bytes;
  desc.lpwfxFormat = &wave;
  IDirectSoundBuffer* made = nullptr;
  if (FAILED(sound->Device->CreateSoundBuffer(&desc, &made, nullptr)) || !made) return false;
  return Wrap(made, buffer);
}

void SoundRelease(SoundObject* sound) {
  if (!sound) return;
  sound->Device->Release();
  delete sound;
}

// --- buffers -------------------------------------------------------------------

bool SoundBufferSetFormat(SoundBuffer* buffer, const WaveFormat& format) {
  if (!buffer) return false;
  const WAVEFORMATEX wave = ToWaveFormat(format);
  return SUCCEEDED(buffer->Buffer->SetFormat(&wave));
}

bool SoundBufferLock(SoundBuffer* buffer, uint32_t offset, uint32_t bytes, void** part1,
                     uint32_t* bytes1, void** part2, uint32_t* bytes2, uint32_t flags) {
  if (part1) *part1 = nullptr;
  if (bytes1) *bytes1 = 0;
  if (part2) *part2 = nullptr;
  if (bytes2) *bytes2 = 0;
  if (!buffer || !part1 || !bytes1) return false;
  const DWORD lockFlags = (flags & SoundLockEntireBuffer) ? DSBLOCK_ENTIREBUFFER : 0;
  // DirectSound fills both parts' pointers whatever the caller wants of
  // them; the second part is handed on only where the caller asked for it.
  void* p1 = nullptr;
  void* p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  // A lost buffer is not restored: what takes the sound device away from
  // the program (another one at priority level) takes the focus too, and a
  // focus loss ends the run.
  const HRESULT result = buffer->Buffer->Lock(offset, bytes, &p1, &n1, &p2, &n2, lockFlags);
  if (FAILED(result) || !p1) return false;
  *part1 = p1;
  *bytes1 = n1;
  if (part2 && bytes2 && p2 && n2 > 0) {
    *part2 = p2;
    *bytes2 = n2;
  }
  return true;
}

void SoundBufferUnlock(SoundBuffer* buffer, void* part1, uint32_t bytes1, void* part2,
                       uint32_t bytes2) {
  if (!buffer || !part1) return;
  buffer->Buffer->Unlock(part1, bytes1, part2, part2 ? bytes2 : 0);
}

void SoundBufferPlay(SoundBuffer* buffer, bool looping) {
  if (buffer) buffer->Buffer->Play(0, 0, looping ? DSBPLAY_LOOPING : 0);
}

void SoundBufferStop(SoundBuffer* buffer) {
  if (buffer) buffer->Buffer->Stop();
}

void SoundBufferSetCurrentPosition(SoundBuffer* buffer, uint32_t byteOffset) {
  if (buffer) buffer->Buffer->SetCurrentPosition(byteOffset);
}

uint32_t SoundBufferGetCurrentPosition(SoundBuffer* buffer) {
  if (!buffer) return 0;
  DWORD play = 0, write = 0;
  if (FAILED(buffer->Buffer->GetCurrentPosition(&play, &write))) return 0;
  return play;
}

bool SoundBufferIsPlaying(SoundBuffer* buffer) {
  if (!buffer) return false;
  DWORD status = 0;
  return SUCCEEDED(buffer->Buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING) != 0;
}

void SoundBufferSetVolume(SoundBuffer* buffer, int32_t volume) {
  if (!buffer) return;
  // Hundredths of a decibel of attenuation; DirectSound refuses values
  // outside its range rather than clamping them.
  buffer->Buffer->SetVolume(std::clamp<LONG>(volume, DSBVOLUME_MIN, DSBVOLUME_MAX));
}

void SoundBufferRelease(SoundBuffer* buffer) {
  if (!buffer) return;
  buffer->Buffer->Release();
  delete buffer;
}
