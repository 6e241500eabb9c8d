#pragma once
// The board's AY-3-8910 sound generator: three square-wave tones, a noise
// generator, an envelope and two input ports. Each sample is the exact
// share of its time every wave was high and let through by the noise, as if
// the generators were stepped from event to event; it is worked out by
// arithmetic over whole spans, so its cost does not grow with the periods.
//
// Time inside the generator is counted in units of 1/32768 output sample; a
// register period becomes units once, when written, through StepScale.
// Between blocks every counter lies in 1..its period. Output is unipolar:
// 0..16383 per sample, 16-bit mono, SampleRate Hz. Everything is integer
// arithmetic; nothing is allocated.

#include <cstdint>

struct PsgStateRecord {
  uint8_t AddressLatch;     // register selected by the address port, 0..15
  uint8_t Regs[16];         // register file, as masked on write
  int32_t SampleRate;       // Hz
  int32_t StepScale;        // units per chip period step
  int32_t TonePeriod[3];    // half period of tone A, B, C, units
  int32_t NoisePeriod;      // units per noise step
  int32_t EnvPeriod;        // units per envelope step
  int32_t ToneCounter[3];   // units left until each generator's next event
  int32_t NoiseCounter;
  int32_t EnvCounter;
  uint8_t ToneOutput[3];    // current level of each square wave, 0 or 1
  uint8_t NoiseOutput;      // 0x00 or 0xFF
  uint32_t NoiseShift;      // 17-bit shift register
  bool ChannelUsesEnv[3];   // bit 4 of volume registers 8..10
  uint32_t ChannelVolume[3];  // current output level, a LevelTable entry
  uint32_t EnvVolume;       // current envelope level, a LevelTable entry
  int8_t EnvStep;           // envelope position, counting down from 31
  uint8_t EnvInvert;        // 0x00 or 0x1F, XORed into EnvStep
  bool EnvHoldMode;         // stop at the end of the current ramp
  bool EnvAlternate;        // reverse direction at the end of each ramp
  bool EnvStopped;          // the envelope no longer moves
  uint32_t LevelTable[32];  // output level of each of the 32 steps
};

inline PsgStateRecord PsgState;

// The chip's clock on this board, Hz.
inline constexpr int32_t PsgClock = 1497669;

// Resets the generator for a chip clock in Hz. Every period in units fits
// 32 bits for clocks from 352800 Hz; up to 5644800 Hz the envelope makes
// at most 32 steps per sample, as its wrap-around needs.
void PsgInit(int32_t clock);
void PsgWriteAddress(uint8_t value);
void PsgWriteData(uint8_t value);
uint8_t PsgReadData();
// reg is 0..15.
void PsgWriteRegister(unsigned reg, uint8_t value);
// Appends `count` samples to `out`. Only after PsgInit: with the zero
// periods of the untouched state no counter would ever reach an event.
void PsgRender(int16_t* out, int count);
