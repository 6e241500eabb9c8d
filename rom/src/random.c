/* The game's random numbers. The board's own source is LD A,R: a
 * generator of 16 bits of state that moves only when it is read, seeded
 * from the clock at every start. Read directly a fixed number of times
 * between spins, it would walk a short cycle of its states; so every frame
 * and every draw stirs one of its bytes into a 32-bit xorshift generator,
 * and the game draws from that. A result thus depends on the board's seed
 * and on the frame it is drawn in. */

#include "board.h"

static uint32_t mix = 0x6D2B79F5UL;

void random_stir(void) {
  mix ^= board_random();
  if (!mix) mix = 1;  /* the one state xorshift cannot leave */
  mix ^= mix << 13;
  mix ^= mix >> 17;
  mix ^= mix << 5;
}

uint8_t random_byte(void) {
  random_stir();
  return (uint8_t)(mix >> 24);
}

uint16_t random_word(void) {
  const uint8_t high = random_byte();
  return (uint16_t)((uint16_t)high << 8 | random_byte());
}

/* Uniform in 0..n-1 (n 1..255): bytes from the top of the range that would
 * favour the low results are drawn again. */
uint8_t random_below(uint8_t n) {
  const uint16_t limit = (uint16_t)(256 - 256 % n);
  uint8_t b;
  do b = random_byte();
  while (b >= limit);
  return (uint8_t)(b % n);
}
