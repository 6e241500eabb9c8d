#include "runtime/sound_output.h"

#include <algorithm>
#include <cstring>

#include "board/ports.h"
#include "board/psg.h"
#include "platform/system.h"
#include "platform/warning.h"
#include "runtime/emulation.h"
#include "runtime/key_sound.h"
#include "runtime/volume.h"

namespace {

constexpr WaveFormat StreamFormat = {
    1,      // PCM
    1,      // mono
    44100,  // samples per second
    88200,  // bytes per second
    2,      // block alignment
    16,     // bits per sample
    0,      // extra bytes
};

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Read32(const uint8_t* p) { return Read16(p) | static_cast<uint32_t>(Read16(p + 2)) << 16; }

WaveFormat KeySoundFormat() {
  const uint8_t* p = KeySoundImage;
  return {Read16(p), Read16(p + 2), Read32(p + 4), Read32(p + 8), Read16(p + 12), Read16(p + 14),
          Read16(p + 16)};
}

bool Fail(const char* text) {
  ShowWarning("%s", text);
  return false;
}

// The slot after the one being played, plus four: the first write lands
// five slots ahead of the play cursor.
uint32_t SlotAheadOfPlayCursor() { return SoundBufferGetCurrentPosition(lpDSBStream) / SlotBytes + 4; }

}  // namespace

bool CreateSound() {
  // No device: sound stays off for the run, silently.
  if (!SoundCreate(&lpDS)) {
    lpDS = nullptr;
    return true;
  }
  if (!SoundSetCooperativeLevel(lpDS)) return Fail("Sound Level Error");
  if (!SoundCreatePrimaryBuffer(lpDS, &lpDSBPrimary)) return Fail("Primary Sound Buffer Error");
  if (!SoundBufferSetFormat(lpDSBPrimary, StreamFormat)) return Fail("Set Primary Format Error");

  const uint32_t keyBytes = Read32(KeySoundImage + 18);
  if (!SoundCreateBuffer(lpDS, keyBytes, KeySoundFormat(), &lpDSBKeySound))
    return Fail("Protection Sound Buffer Error");
  void* part1 = nullptr;
  void* part2 = nullptr;
  uint32_t bytes1 = 0, bytes2 = 0;
  if (SoundBufferLock(lpDSBKeySound, 0, 0, &part1, &bytes1, &part2, &bytes2, SoundLockEntireBuffer)) {
    std::memcpy(part1, KeySoundImage + KeySoundHeaderSize, std::min(bytes1, keyBytes));
    SoundBufferUnlock(lpDSBKeySound, part1, bytes1, part2, bytes2);
  }

  if (!SoundCreateBuffer(lpDS, StreamFormat.BlockAlign * 3528u, StreamFormat, &lpDSBStream))
    return Fail("Secondary Sound Buffer Error");
  // The player's level; at full volume the buffers stay as made.
  if (VolumeAttenuation() != 0) SoundBufferSetVolume(lpDSBStream, VolumeAttenuation());
  PsgInit(PsgClock);
  return true;
}

void ReleaseSound() {
  if (lpDSBStream) {
    SoundBufferRelease(lpDSBStream);
    lpDSBStream = nullptr;
  }
  if (lpDSBKeySound) {
    SoundBufferRelease(lpDSBKeySound);
    lpDSBKeySound = nullptr;
  }
  if (lpDSBPrimary) {
    SoundBufferRelease(lpDSBPrimary);
    lpDSBPrimary = nullptr;
  }
  if (lpDS) {
    SoundRelease(lpDS);
    lpDS = nullptr;
  }
}

void PauseSound(bool paused) {
  if (paused) {
    if (lpDSBStream) SoundBufferStop(lpDSBStream);
    return;
  }
  if (lpDSBStream) {
    SoundBufferSetCurrentPosition(lpDSBStream, 0);
    SoundBufferPlay(lpDSBStream, true);
    WriteSlot = SlotAheadOfPlayCursor();
  }
  // The pause is not made up with a burst of steps.
  SoundRefTick = SystemTickCount();
  PaletteDirty = -1;
}

void PlayKeySound() {
  if (!lpDSBKeySound || SoundBufferIsPlaying(lpDSBKeySound)) return;
  SoundBufferSetVolume(lpDSBKeySound, VolumeAttenuation());  // the player's level, 0 at full
  SoundBufferSetCurrentPosition(lpDSBKeySound, 0);
  SoundBufferPlay(lpDSBKeySound, false);
}

void SoundStep() {
  if (!lpDSBStream) return;
  // About every 10 s the writer, which runs on the wall clock, is put back
  // in step with the player.
  if (WriteSlot >= WriteSlotResync) WriteSlot = SlotAheadOfPlayCursor();
  ++WriteSlot;
  const uint32_t offset = (WriteSlot % StreamSlots) * SlotBytes;
  void* part1 = nullptr;
  void* part2 = nullptr;
  uint32_t bytes1 = 0, bytes2 = 0;
  // A failed lock skips this slot; the player then repeats what it held.
  if (SoundBufferLock(lpDSBStream, offset, SlotBytes, &part1, &bytes1, &part2, &bytes2, 0)) {
    std::memcpy(part1, SoundBlock, std::min(bytes1, SlotBytes));
    SoundBufferUnlock(lpDSBStream, part1, bytes1, nullptr, 0);
  }
  PsgRender(SoundBlock, static_cast<int>(SlotSamples));
}
