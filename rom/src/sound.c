/* Sound effects on the sound generator, stepped once a frame from the main
 * loop. Only the main loop touches the generator: it is programmed through
 * an address latch that an interrupting writer would move.
 *
 * An effect is a list of events of four bytes: frames, voice, period low,
 * period high. Frames 0 ends the list, 0xFF starts it again. Voice bits:
 * 0..3 fixed level, VOICE_ENV the envelope (restarted by the event),
 * VOICE_NOISE noise instead of the tone (the period low byte is then the
 * noise period), VOICE_REST silence. */

#include "board.h"

#define VOICE_ENV   0x10
#define VOICE_NOISE 0x20
#define VOICE_REST  0x80

/* Tone periods: the chip's clock / (16 x frequency). */
#define G2 955
#define A2 851
#define C3 715
#define E3 567
#define F3 535
#define G3 478
#define C4 357
#define G4 239
#define A4 213
#define C5 179
#define D5 159
#define E5 142
#define F5 134
#define G5 119
#define A5 106
#define B5 95
#define C6 89
#define E6 71
#define G6 60
#define N(frames, voice, period) frames, voice, (uint8_t)((period) & 0xFF), (uint8_t)((period) >> 8)

static const uint8_t fx_coin[] = {N(3, 13, B5), N(8, 13, E6), 0};
static const uint8_t fx_bet[] = {N(3, 11, A5), 0};
static const uint8_t fx_start[] = {N(2, 12, C5), N(2, 12, E5), N(4, 12, G5), 0};
static const uint8_t fx_spin[] = {N(1, 9, 0x1C0), N(1, 6, 0x1E0), N(2, VOICE_REST, 0), 0xFF};
static const uint8_t fx_stop[] = {N(2, VOICE_NOISE | 15, 5), N(2, VOICE_NOISE | 12, 9), N(3, VOICE_NOISE | 8, 14),
                                  N(3, VOICE_NOISE | 4, 20), 0};
static const uint8_t fx_win[] = {N(7, VOICE_ENV, C5), N(7, VOICE_ENV, E5), N(7, VOICE_ENV, G5), N(7, VOICE_ENV, E5),
                                 N(7, VOICE_ENV, G5), N(24, VOICE_ENV, C6), 0};
static const uint8_t fx_lose[] = {N(4, VOICE_NOISE | 13, 2),  N(4, VOICE_NOISE | 13, 5),  N(4, VOICE_NOISE | 12, 9),
                                  N(4, VOICE_NOISE | 11, 13), N(5, VOICE_NOISE | 10, 18), N(6, VOICE_NOISE | 8, 24),
                                  N(8, VOICE_NOISE | 6, 31),  0};
static const uint8_t fx_tick[] = {N(1, 10, C6), 0};
static const uint8_t fx_shuffle[] = {N(1, 8, G5), 0};
static const uint8_t fx_double[] = {N(4, VOICE_ENV, G5), N(4, VOICE_ENV, C6), N(4, VOICE_ENV, E6), N(12, VOICE_ENV, G6),
                                    0};


/* The top lines' fanfare, four seconds. */
#define M(frames, period) N(frames, VOICE_ENV, period)
#define B(frames, period) N(frames, 9, period)
static const uint8_t fx_fanfare[] = {
    M(6, G4), M(6, C5), M(6, E5), M(12, G5), M(6, E5), M(24, G5),
    M(6, A5), M(6, G5), M(6, F5), M(6, E5), M(6, D5), M(6, E5), M(6, F5), M(6, D5),
    M(6, G4), M(6, C5), M(6, E5), M(12, G5), M(6, E5), M(24, C6),
    M(6, B5), M(6, A5), M(6, G5), M(6, A5), M(6, B5), M(36, C6), 0};
static const uint8_t fx_fanfare_bass[] = {B(28, C3), N(2, VOICE_REST, 0), B(30, C3), B(24, F3), B(24, G3),
                                          B(32, C3), N(2, VOICE_REST, 0), B(32, E3), B(30, G3), B(36, C3), 0};
/* The attract screen's tune, under three seconds. */
static const uint8_t fx_attract[] = {
    M(8, C5), M(8, E5), M(8, G5), M(16, C6), M(8, A5), M(8, G5), M(8, E5), M(24, G5),
    M(8, F5), M(8, A5), M(8, G5), M(8, E5), M(8, D5), M(8, E5), M(32, C5), 0};
static const uint8_t fx_attract_bass[] = {B(42, C3), N(2, VOICE_REST, 0), B(44, A2), B(40, G2), B(40, C3), 0};

/* Effect number -> data, the channel it plays on, and a second part for
 * channel 1 or none. Melodies take channel 0, the spin hum and the basses
 * channel 1, the reel stops and the counting ticks channel 2, so a tick
 * does not cut the tune it counts under. */
static const uint8_t* const effects[] = {fx_coin, fx_bet,     fx_start,   fx_spin,    fx_stop,    fx_win,
                                         fx_lose, fx_tick,    fx_shuffle, fx_double,  fx_fanfare, fx_attract};
static const uint8_t effect_channel[] = {0, 0, 0, 1, 2, 0, 2, 2, 0, 0, 0, 0};
static const uint8_t* const effect_bass[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, fx_fanfare_bass, fx_attract_bass};

static const uint8_t* start[3];
static const uint8_t* next[3];
static uint8_t left[3];
static uint8_t mixer = 0x3F;  /* bits 0..2 tone off, 3..5 noise off; 6, 7 input ports */

static void psg_write(uint8_t reg, uint8_t value) {
  PsgAddress = reg;
  PsgData = value;
}

uint8_t psg_read(uint8_t reg) {
  PsgAddress = reg;
  return PsgData;
}

void sound_init(void) {
  uint8_t r;
  for (r = 0; r < 14; ++r) psg_write(r, 0);
  psg_write(7, mixer);
  /* The envelope only ever decays: shape 0 falls once and stays silent. */
  psg_write(11, 0x00);
  psg_write(12, 0x05);
}

void sound_play(uint8_t effect) {
  const uint8_t ch = effect_channel[effect];
  start[ch] = next[ch] = effects[effect];
  left[ch] = 0;
  if (effect_bass[effect]) {
    start[1] = next[1] = effect_bass[effect];
    left[1] = 0;
  }
}

void sound_stop_spin(void) {
  if (start[1] == fx_spin) {
    next[1] = 0;
    left[1] = 0;
    psg_write(9, 0);
  }
}

static void silence(uint8_t ch) {
  const uint8_t bits = (uint8_t)(0x09 << ch);
  next[ch] = 0;
  psg_write((uint8_t)(8 + ch), 0);
  mixer |= bits;
  psg_write(7, mixer);
}

void sound_update(void) {
  uint8_t ch;
  for (ch = 0; ch < 3; ++ch) {
    const uint8_t* e = next[ch];
    uint8_t voice;
    if (!e) continue;
    if (left[ch]) {
      --left[ch];
      continue;
    }
    if (e[0] == 0xFF) e = start[ch];
    if (e[0] == 0) {
      silence(ch);
      continue;
    }
    voice = e[1];
    mixer |= (uint8_t)(0x09 << ch);
    if (voice & VOICE_REST) {
      psg_write((uint8_t)(8 + ch), 0);
    } else {
      if (voice & VOICE_NOISE) {
        psg_write(6, e[2]);
        mixer &= (uint8_t) ~(0x08 << ch);
      } else {
        psg_write((uint8_t)(2 * ch), e[2]);
        psg_write((uint8_t)(2 * ch + 1), e[3]);
        mixer &= (uint8_t) ~(0x01 << ch);
      }
      psg_write((uint8_t)(8 + ch), voice & 0x1F);
      if (voice & VOICE_ENV) psg_write(13, 0x00);
    }
    psg_write(7, mixer);
    left[ch] = (uint8_t)(e[0] - 1);
    next[ch] = e + 4;
  }
}
