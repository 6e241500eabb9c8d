/* The probability design of the game: the reel strips, the pay table with
 * the weight of each line, and the choice of what the reels show.
 *
 * Each spin draws its line from the weights (out of 65536) at START; the
 * reels then stop where they show that line, whenever and however they are
 * stopped (see reels.c). The symbols a line leaves open ("any") and the
 * symbols of a losing spin are drawn evenly among those that keep the
 * drawn result, so the weights alone set the return: the README's game
 * section lists each line's probability and the return they give. */

#include "board.h"
#include "layout.h"

/* Symbols in the order they pass the pay line, one strip per reel; each
 * holds every symbol once, so a stopping reel reaches any symbol within
 * one turn. The orders differ so that no row off the pay line lines up
 * three of a kind above or below a line of three. */
const uint8_t strips[3][STRIP_LENGTH] = {
    {SYM_SEVEN, SYM_CHERRY, SYM_BELL, SYM_PLUM, SYM_BAR, SYM_ORANGE, SYM_STAR, SYM_MELON},
    {SYM_CHERRY, SYM_SEVEN, SYM_MELON, SYM_BELL, SYM_ORANGE, SYM_BAR, SYM_PLUM, SYM_STAR},
    {SYM_BELL, SYM_STAR, SYM_SEVEN, SYM_ORANGE, SYM_CHERRY, SYM_MELON, SYM_BAR, SYM_PLUM},
};

/* In the order of the table on the screen; the first line that matches
 * pays, so three cherries pay as such and not as "cherry, any, any". */
const PayLine pay_table[PAY_LINES] = {
    /* reel A      reel B      reel C        odds  weight */
    {{SYM_SEVEN,  SYM_SEVEN,  SYM_SEVEN},    100,      3},
    {{SYM_BAR,    SYM_BAR,    SYM_BAR},       50,      9},
    {{SYM_STAR,   SYM_STAR,   SYM_STAR},      30,     20},
    {{SYM_BELL,   SYM_BELL,   SYM_BELL},      20,     48},
    {{SYM_MELON,  SYM_MELON,  SYM_MELON},     15,     90},
    {{SYM_PLUM,   SYM_PLUM,   SYM_PLUM},      12,    160},
    {{SYM_ORANGE, SYM_ORANGE, SYM_ORANGE},    10,    300},
    {{SYM_CHERRY, SYM_CHERRY, SYM_CHERRY},     8,    400},
    {{SYM_CHERRY, SYM_CHERRY, ANY},            5,   3500},
    {{SYM_CHERRY, ANY,        ANY},            2,  15000},
};

uint8_t strip_index(uint8_t reel, uint8_t symbol) {
  uint8_t i;
  for (i = 0; i < STRIP_LENGTH - 1; ++i)
    if (strips[reel][i] == symbol) break;
  return i;
}

uint8_t pay_line(const uint8_t* symbols) {
  uint8_t i, r;
  for (i = 0; i < PAY_LINES; ++i) {
    for (r = 0; r < 3; ++r) {
      const uint8_t want = pay_table[i].symbol[r];
      if (want != ANY && want != symbols[r]) break;
    }
    if (r == 3) return i;
  }
  return NO_LINE;
}

/* The symbol `step` places above (+1) or below (-1) a pay line symbol. */
static uint8_t neighbour(uint8_t reel, uint8_t symbol, int8_t step) {
  return strips[reel][(uint8_t)(strip_index(reel, symbol) + step) & (STRIP_LENGTH - 1)];
}

/* No three of a kind on the rows the pay line does not count. */
static uint8_t rows_clear(const uint8_t* symbols) {
  int8_t step;
  for (step = -1; step <= 1; step += 2) {
    const uint8_t a = neighbour(0, symbols[0], step);
    if (a == neighbour(1, symbols[1], step) && a == neighbour(2, symbols[2], step)) return 0;
  }
  return 1;
}

/* SYMBOL_COUNT is a power of two, so a byte's low bits pick evenly. */
void pick_symbols(uint8_t line, uint8_t* symbols) {
  uint8_t r;
  do {
    for (r = 0; r < 3; ++r) {
      const uint8_t fixed = line == NO_LINE ? ANY : pay_table[line].symbol[r];
      symbols[r] = fixed != ANY ? fixed : (uint8_t)(random_byte() & (SYMBOL_COUNT - 1));
    }
  } while (pay_line(symbols) != line || !rows_clear(symbols));
}

uint8_t draw_outcome(uint8_t* symbols) {
  uint16_t draw = random_word();
  uint8_t line;
  for (line = 0; line < PAY_LINES; ++line) {
    if (draw < pay_table[line].weight) break;
    draw -= pay_table[line].weight;
  }
  if (line == PAY_LINES) line = NO_LINE;
  pick_symbols(line, symbols);
  return line;
}
