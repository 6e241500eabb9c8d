/* The three reels on the three-reel layout. Each reel is a column of six
 * tile columns in all three bands of the layout; the bands are the rows of
 * the reel's window (above the pay line, on it, below it) and, scrolled
 * alike, read as one strip running behind the two bars between them.
 *
 * A band is 56 lines and a bar 8, so the strip's symbols are 64 lines
 * apart (two map tile rows). A band's map of 256 lines holds four symbol
 * cells; the strip is longer, so as a reel turns, the cells that have
 * left the band are written with the symbols that come next. */

#include "board.h"
#include "layout.h"

#define STRIP_LINES (STRIP_LENGTH * SYMBOL_LINES)
#define BRAKE_LINES 24   /* least run from a stop request to the stop */
#define BOUNCE_LINES 4   /* a stopping reel runs past by this much and settles back */

#define REEL_STOPPED  0
#define REEL_SPINNING 1
#define REEL_STOPPING 2
#define REEL_BOUNCE   3

const uint8_t reel_column[3] = {14, 22, 30}; /* first screen column of each reel */
/* Lines per frame; unequal, so the reels seldom need new map cells in the
 * same frame. */
static const uint8_t top_speed[3] = {16, 15, 17};

/* Lines along the strip, 0..STRIP_LINES-1, growing as the reel turns (the
 * symbols move down the window). Standing at 64 k, the pay line shows
 * strip symbol k, the row above k + 1 and the row below k - 1. */
static uint16_t pos[3];
static uint8_t motion[3];
static uint8_t speed[3];
static uint16_t to_go[3];  /* lines left to the stop while stopping */
static uint8_t shown[3];   /* the strip symbol on the pay line when the maps were written */

static volatile uint8_t* const band_map[3] = {REEL_MAP1, REEL_MAP2, REEL_MAP3};

/* Strip symbol n of reel r in band b's map cell for n. A cell is two map
 * rows; the cell of n is -n mod 4, so that the strip runs upwards through
 * the map as it does on the screen. */
static void write_cell(uint8_t r, uint8_t b, uint8_t n) {
  put_cell((uint8_t)(strips[r][n & (STRIP_LENGTH - 1)] * 16),
           band_map[b] + (uint16_t)((uint8_t)-n & 3) * 128 + reel_column[r]);
}

/* All three bands scroll alike: with scroll s a band's first row shows
 * line (its start line + s), and -pos - 92 puts the cell of the band's
 * symbol 4 lines into the band when the reel stands, so that the bars
 * cover only the cells' plain margins. */
static void write_scroll(uint8_t r) { put_scroll((uint8_t)(164 - (uint8_t)pos[r]), SCROLL1 + reel_column[r]); }

/* Band b shows symbols k + 1 - b and, while turning, k + 2 - b; its map
 * holds k - b .. k + 3 - b, one to spare on each side, so a move of one
 * symbol needs only the cell at the end it moves to written again. */
static void write_maps(uint8_t r) {
  const uint8_t k = (uint8_t)(pos[r] >> 6);
  const uint8_t step = (uint8_t)(k - shown[r]) & (STRIP_LENGTH - 1);
  uint8_t b, n;
  for (b = 0; b < 3; ++b) {
    const uint8_t first = (uint8_t)(k - b);
    if (step == 1)
      write_cell(r, b, (uint8_t)(first + 3));
    else if (step == STRIP_LENGTH - 1)
      write_cell(r, b, first);
    else
      for (n = 0; n < 4; ++n) write_cell(r, b, (uint8_t)(first + n));
  }
  shown[r] = k;
}

void reels_show(void) {
  uint8_t r, b, t, c;
  for (r = 0; r < 3; ++r) {
    for (b = 0; b < 3; ++b)
      for (t = 0; t < 8; ++t) {
        volatile uint8_t* p = band_map[b] + ATTR_OFFSET + (uint16_t)t * 64 + reel_column[r];
        for (c = 0; c < SYMBOL_COLUMNS; ++c) p[c] = RB_SYMBOLS;
      }
    shown[r] = (uint8_t)((pos[r] >> 6) + 2);  /* not a neighbour: every cell is written */
    write_maps(r);
    write_scroll(r);
  }
}

void reels_place(const uint8_t* symbols) {
  uint8_t r;
  for (r = 0; r < 3; ++r) {
    pos[r] = (uint16_t)strip_index(r, symbols[r]) * SYMBOL_LINES;
    motion[r] = REEL_STOPPED;
  }
}

void reel_start(uint8_t r) {
  motion[r] = REEL_SPINNING;
  speed[r] = 0;
}

/* The stop rule: a request lets the reel run on to the next place where
 * `symbol` stands on the pay line, at least BRAKE_LINES on; the strip
 * holds each symbol once, so that is less than one turn and a few lines. */
void reel_stop(uint8_t r, uint8_t symbol) {
  const uint16_t stop = (uint16_t)strip_index(r, symbol) * SYMBOL_LINES;
  if (motion[r] != REEL_SPINNING) return;
  to_go[r] = (uint16_t)(((stop - pos[r] - BRAKE_LINES) & (STRIP_LINES - 1)) + BRAKE_LINES);
  motion[r] = REEL_STOPPING;
}

uint8_t reel_spinning(uint8_t r) { return motion[r] == REEL_SPINNING; }

uint8_t reel_symbol(uint8_t r, uint8_t row) {
  return strips[r][(uint8_t)((pos[r] >> 6) + 1 - row) & (STRIP_LENGTH - 1)];
}

/* One frame of motion of reel r; returns 1 while it moves. */
static uint8_t reel_step(uint8_t r) {
  uint8_t step;
  switch (motion[r]) {
    case REEL_SPINNING:
      if (speed[r] < top_speed[r]) ++speed[r];
      pos[r] += speed[r];
      break;
    case REEL_STOPPING:
      /* Full speed until the last symbol, then a quarter of the way left
       * each frame: the reel brakes. */
      step = to_go[r] > 64 ? speed[r] : (uint8_t)((to_go[r] + 3) >> 2);
      if (step < 2) step = 2;
      if (step >= to_go[r]) {
        pos[r] += to_go[r] + BOUNCE_LINES;
        to_go[r] = BOUNCE_LINES;
        motion[r] = REEL_BOUNCE;
        sound_play(SND_STOP);
      } else {
        pos[r] += step;
        to_go[r] -= step;
      }
      break;
    case REEL_BOUNCE:
      --pos[r];
      if (!--to_go[r]) motion[r] = REEL_STOPPED;
      break;
    default:
      return 0;
  }
  pos[r] &= STRIP_LINES - 1;
  write_scroll(r);
  if ((uint8_t)(pos[r] >> 6) != shown[r]) write_maps(r);
  return 1;
}

uint8_t reels_step(void) {
  uint8_t r, moving = 0;
  for (r = 0; r < 3; ++r)
    if (reel_step(r)) moving = 1;
  return moving;
}
