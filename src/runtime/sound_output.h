#pragma once
// The sound device: a looping stream of eight 10 ms slots fed by the sound
// step of the frame loop, and the one-shot operator-key sound. Without a
// sound device everything here quietly does nothing.

#include <cstdint>

#include "platform/sound.h"

inline constexpr uint32_t SlotSamples = 441;              // 10 ms at 44100 Hz
inline constexpr uint32_t SlotBytes = SlotSamples * 2;    // 882
inline constexpr uint32_t StreamSlots = 8;
inline constexpr uint32_t StreamBytes = SlotBytes * StreamSlots;  // 7056
// WriteSlot is resynchronised with the play cursor once it reaches this.
inline constexpr uint32_t WriteSlotResync = 1024;

inline SoundObject* lpDS;
inline SoundBuffer* lpDSBPrimary;
inline SoundBuffer* lpDSBStream;
inline SoundBuffer* lpDSBKeySound;

// Running counter of stream slots; the slot written is WriteSlot mod 8.
inline uint32_t WriteSlot;
// The block synthesised at the previous step, copied out at the next.
alignas(16) inline int16_t SoundBlock[SlotSamples];

// Start-up, main thread. True also when there is no sound device; false
// after a reported failure.
bool CreateSound();
// Shutdown: releases whatever exists.
void ReleaseSound();
// true stops the stream; false restarts it from its beginning, places
// WriteSlot ahead of the play cursor, resets the sound schedule and asks
// for the display palette to be rebuilt.
void PauseSound(bool paused);
// Starts the operator-key sound unless it is playing already.
void PlayKeySound();
// One 10 ms step: writes the previous block into the next slot, then
// synthesises the next block.
void SoundStep();
