/* Text and numbers in the tile layer, and the palette with its fades. */

#include <string.h>

#include "board.h"
#include "layout.h"

/* 6-bit R, G, B of the colours 0..PAL_COUNT-1. */
static const uint8_t master_palette[PAL_COUNT * 3] = {
    0, 0, 0,     /* clear: only seen where both layers are clear */
    1, 1, 3,     /* black */
    2, 3, 18,    /* navy */
    10, 16, 42,  /* blue */
    28, 40, 63,  /* sky */
    63, 63, 63,  /* white */
    46, 46, 50,  /* light grey */
    22, 22, 26,  /* dark grey */
    58, 6, 6,    /* red */
    32, 0, 2,    /* dark red */
    63, 38, 34,  /* pink */
    63, 56, 8,   /* yellow */
    48, 34, 0,   /* gold */
    63, 63, 42,  /* pale yellow */
    10, 46, 10,  /* green */
    0, 24, 4,    /* dark green */
    36, 63, 26,  /* light green */
    63, 34, 0,   /* orange */
    44, 18, 0,   /* dark orange */
    40, 10, 48,  /* purple */
    20, 2, 28,   /* dark purple */
    54, 36, 62,  /* light purple */
    62, 60, 52,  /* cream: the reel surface */
    50, 48, 40,  /* reel shade */
    10, 52, 60,  /* cyan */
    30, 16, 4,   /* brown */
    /* title ramp, top to bottom */
    63, 63, 40, 63, 60, 16, 63, 52, 0, 63, 42, 0,
    63, 30, 0, 60, 18, 0, 52, 8, 4, 40, 2, 8,
    /* night sky, top to bottom of each 32-line band */
    2, 2, 12, 2, 3, 14, 3, 4, 16, 3, 5, 18,
    4, 6, 20, 5, 7, 22, 6, 8, 24, 7, 9, 26,
    58, 12, 42,  /* magenta */
};

uint8_t palette_b_ok;

/* Keeps the master colours in the second palette memory, which the display
 * never shows, and checks they read back; every fade step then takes its
 * source colours from there. */
void palette_init(void) {
  uint8_t i;
  const uint8_t* p = master_palette;
  PalAMask = 0xFF;
  PalBMask = 0xFF;
  PalBIndex = 0;
  for (i = 0; i < PAL_COUNT * 3; ++i) PalBData = *p++;
  PalBIndex = 0;
  palette_b_ok = 1;
  p = master_palette;
  for (i = PAL_COUNT * 3; i; --i)
    if ((uint8_t)(PalBData ^ *p++)) palette_b_ok = 0;
  if (!palette_b_ok) {
    /* Without a working copy the fades would show garbage: fall back to
     * full brightness straight from ROM. */
    PalAIndex = 0;
    p = master_palette;
    for (i = 0; i < PAL_COUNT * 3; ++i) PalAData = *p++;
  }
}

/* Sets the displayed colours to the master colours at level/32. */
void palette_level(uint8_t level) {
  static uint8_t scale[64];
  uint8_t i;
  uint16_t acc = 0;
  if (!palette_b_ok) return;
  for (i = 0; i < 64; ++i) {
    scale[i] = (uint8_t)(acc >> 5);
    acc += level;
  }
  PalBIndex = 0;
  PalAIndex = 0;
  for (i = 0; i < PAL_COUNT * 3; ++i) PalAData = scale[PalBData & 63];
}

void text(uint8_t row, uint8_t col, uint8_t bank, const char* s) {
  volatile uint8_t* p = TILE_CODES + (uint16_t)row * 64 + col;
  while (*s) {
    p[0] = (uint8_t)*s++;
    p[ATTR_OFFSET] = bank;
    ++p;
  }
}

void fill(uint8_t row, uint8_t col, uint8_t rows, uint8_t cols, uint8_t code, uint8_t bank) {
  volatile uint8_t* line = TILE_CODES + (uint16_t)row * 64 + col;
  uint8_t c;
  for (; rows; --rows, line += 64) {
    volatile uint8_t* p = line;
    for (c = cols; c; --c, ++p) {
      p[0] = code;
      p[ATTR_OFFSET] = bank;
    }
  }
}

void clear_tiles(uint8_t code, uint8_t bank) {
  memset((uint8_t*)TILE_CODES, code, 28 * 64);
  memset((uint8_t*)TILE_CODES + ATTR_OFFSET, bank, 28 * 64);
}

static const uint32_t powers[] = {1000000000UL, 100000000UL, 10000000UL, 1000000UL, 100000UL,
                                  10000UL,      1000UL,      100UL,      10UL,      1UL};

/* Decimal by repeated subtraction: a 32-bit division would cost a good
 * part of a frame per digit. Ten digits with leading zeros as spaces; the
 * last five in 16 bits, which is all most values need. */
static void ten_digits(char* buf, uint32_t value) {
  uint8_t i, lead = 1;
  uint16_t low;
  for (i = 0; value >= 65536UL; ++i) {
    const uint32_t p = powers[i];
    char d = '0';
    while (value >= p) {
      value -= p;
      ++d;
    }
    if (d != '0') lead = 0;
    buf[i] = lead ? ' ' : d;
  }
  for (; i < 5; ++i) buf[i] = lead ? ' ' : '0';
  low = (uint16_t)value;
  for (; i < 10; ++i) {
    const uint16_t p = (uint16_t)powers[i];
    char d = '0';
    while (low >= p) {
      low -= p;
      ++d;
    }
    if (d != '0' || i == 9) lead = 0;
    buf[i] = lead ? ' ' : d;
  }
  buf[10] = 0;
}

/* A value too wide for the field shows its low digits. */
void number(uint8_t row, uint8_t col, uint8_t bank, uint32_t value, uint8_t digits) {
  char buf[11];
  ten_digits(buf, value);
  text(row, col, bank, buf + 10 - digits);
}

uint8_t decimal(char* out, uint32_t value) {
  char buf[11];
  uint8_t i = 0, n = 0;
  ten_digits(buf, value);
  while (buf[i] == ' ') ++i;
  while (buf[i]) out[n++] = buf[i++];
  out[n] = 0;
  return n;
}

void hex8(uint8_t row, uint8_t col, uint8_t bank, uint8_t value) {
  static const char digits[] = "0123456789ABCDEF";
  char buf[3];
  buf[0] = digits[value >> 4];
  buf[1] = digits[value & 15];
  buf[2] = 0;
  text(row, col, bank, buf);
}
