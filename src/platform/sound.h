#pragma once
// Our sound layer: a device, its primary buffer and secondary buffers of
// 16-bit PCM that play once or looping while slots of them are overwritten.
// One to one with the sound interface the program was designed on:
//
//   SoundCreate                   DirectSoundCreate (default device)
//   SoundSetCooperativeLevel      IDirectSound::SetCooperativeLevel (priority)
//   SoundCreatePrimaryBuffer      IDirectSound::CreateSoundBuffer (primary buffer flag)
//   SoundCreateBuffer             IDirectSound::CreateSoundBuffer (secondary, static, ...)
//   SoundBufferSetFormat          IDirectSoundBuffer::SetFormat
//   SoundBufferLock / Unlock      IDirectSoundBuffer::Lock / Unlock
//   SoundBufferPlay / Stop        IDirectSoundBuffer::Play / Stop
//   SoundBufferSetCurrentPosition IDirectSoundBuffer::SetCurrentPosition
//   SoundBufferGetCurrentPosition IDirectSoundBuffer::GetCurrentPosition (play cursor)
//   SoundBufferIsPlaying          IDirectSoundBuffer::GetStatus (playing bit)
//   SoundBufferSetVolume          IDirectSoundBuffer::SetVolume (hundredths of a dB, 0 = full)
//   ...Release                    the object's Release

#include <cstdint>

// The PCM format record, field for field.
struct WaveFormat {
  uint16_t FormatTag;       // 1 = PCM
  uint16_t Channels;
  uint32_t SamplesPerSec;
  uint32_t AvgBytesPerSec;
  uint16_t BlockAlign;
  uint16_t BitsPerSample;
  uint16_t ExtraSize;
};

struct SoundObject;  // the sound device
struct SoundBuffer;

inline constexpr uint32_t SoundLockEntireBuffer = 2;  // lock flag: the whole buffer

bool SoundCreate(SoundObject** sound);
bool SoundSetCooperativeLevel(SoundObject* sound);
bool SoundCreatePrimaryBuffer(SoundObject* sound, SoundBuffer** primary);
bool SoundCreateBuffer(SoundObject* sound, uint32_t bytes, const WaveFormat& format,
                       SoundBuffer** buffer);
void SoundRelease(SoundObject* sound);

bool SoundBufferSetFormat(SoundBuffer* buffer, const WaveFormat& format);
// Locks `bytes` at `offset` (or everything, with SoundLockEntireBuffer). A
// region that wraps past the end comes back as two parts; part2 may be null.
bool SoundBufferLock(SoundBuffer* buffer, uint32_t offset, uint32_t bytes, void** part1,
                     uint32_t* bytes1, void** part2, uint32_t* bytes2, uint32_t flags);
void SoundBufferUnlock(SoundBuffer* buffer, void* part1, uint32_t bytes1, void* part2,
                       uint32_t bytes2);
void SoundBufferPlay(SoundBuffer* buffer, bool looping);
void SoundBufferStop(SoundBuffer* buffer);
void SoundBufferSetCurrentPosition(SoundBuffer* buffer, uint32_t byteOffset);
// The play cursor, in bytes from the start of the buffer.
uint32_t SoundBufferGetCurrentPosition(SoundBuffer* buffer);
bool SoundBufferIsPlaying(SoundBuffer* buffer);
void SoundBufferSetVolume(SoundBuffer* buffer, int32_t volume);
void SoundBufferRelease(SoundBuffer* buffer);
