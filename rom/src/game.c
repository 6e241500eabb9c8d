/* The demo game: attract screen, three-reel game with a pay table, double
 * up, credits and book-keeping kept in the battery-backed RAM. */

#include <string.h>

#include "board.h"
#include "layout.h"

/* ------------------------------------------------------------ NMI side */

volatile uint8_t frame_flag;
volatile uint8_t btn_held;
volatile uint8_t btn_toggle;

/* Runs once a frame. Inputs are sampled here rather than in the main loop,
 * so a press is not lost when the main loop overruns a frame. */
void nmi_service(void) {
  const uint8_t l00 = (uint8_t)~PortIn00, l01 = (uint8_t)~PortIn01;
  const uint8_t l11 = (uint8_t)~PortIn11, l12 = (uint8_t)~PortIn12;
  uint8_t b = 0;
  if ((l00 & 0x01) || (l11 & 0x10)) b |= B_STOPA;
  if ((l00 & 0x04) || (l11 & 0x20)) b |= B_STOPB;
  if ((l00 & 0x10) || (l01 & 0x04)) b |= B_STOPC;
  if (l01 & 0x01) b |= B_BET;
  if (l01 & 0x10) b |= B_START;
  if (l11 & 0x80) b |= B_TAKE;
  if (l11 & 0x08) b |= B_KEYIN;
  if (l12 & 0x80) b |= B_KEYOUT;
  btn_toggle ^= (uint8_t)(b & ~btn_held);
  btn_held = b;
  frame_flag = 1;
}

/* ------------------------------------------------------------ book-keeping */

/* Lives at the bottom of the battery-backed RAM, below the linker's data
 * range (which starts at 0x8040), so start-up leaves it alone. */
typedef struct {
  uint8_t magic[4];
  uint32_t credits;
  uint32_t total_in;
  uint32_t total_out;
  uint32_t games;
  uint32_t total_won;
  uint16_t check;
} Books;

__at(0x8000) Books books;

static const uint8_t books_magic[4] = {'S', 'L', 'V', '1'};
static uint8_t books_were_reset;

static uint16_t books_sum(void) {
  const uint8_t* p = (const uint8_t*)&books;
  uint16_t sum = 0x5A17;
  uint8_t i;
  for (i = 0; i < sizeof(Books) - sizeof(uint16_t); ++i) sum = (uint16_t)(((sum << 1) | (sum >> 15)) + *p++);
  return sum;
}

static void books_commit(void) { books.check = books_sum(); }

/* A blank battery RAM reads all 0xFF, a damaged one fails the sum: either
 * way the counters start again from zero. */
static void books_open(void) {
  if (memcmp(books.magic, books_magic, 4) == 0 && books.check == books_sum()) return;
  memset(&books, 0, sizeof books);
  memcpy(books.magic, books_magic, 4);
  books_commit();
  books_were_reset = 1;
}

/* ------------------------------------------------------------ meters */

/* Pulses owed to each meter on port 0x20 bits 1..4: one pulse is two
 * frames high and two low. */
#define METER_IN    0
#define METER_OUT   1
#define METER_GAMES 2
#define METER_WON   3
static uint8_t meter_owed[4];
static uint8_t meter_phase;

static void meter_pulse(uint8_t meter, uint8_t count) {
  uint16_t n = (uint16_t)meter_owed[meter] + count;
  meter_owed[meter] = n > 250 ? 250 : (uint8_t)n;
}

static void meters_update(void) {
  uint8_t i, out = 0;
  meter_phase = (uint8_t)((meter_phase + 1) & 3);
  for (i = 0; i < 4; ++i) {
    if (!meter_owed[i]) continue;
    if (meter_phase < 2) out |= (uint8_t)(2 << i);
    if (meter_phase == 3) --meter_owed[i];
  }
  PortMeters = out;
}

/* ------------------------------------------------------------ settings */

static uint8_t dip02, dip10, dip_psg_a, dip_psg_b;
static uint8_t keyin_value;  /* credits per Key In */
static uint8_t max_bet;

static void read_settings(void) {
  static const uint8_t keyin_table[4] = {1, 2, 5, 10};
  dip02 = PortDip02;
  dip10 = PortDip10;
  dip_psg_a = psg_read(14);
  dip_psg_b = psg_read(15);
  keyin_value = keyin_table[dip10 & 3];
  max_bet = (uint8_t)(((dip02 >> 5) & 7) + 1);
}

/* ------------------------------------------------------------ reels */

#define REEL_STOPPED  0
#define REEL_SPINNING 1
#define REEL_STOPPING 2
#define REEL_BOUNCE   3

static const uint8_t strips[3][8] = {
    {SYM_SEVEN, SYM_CHERRY, SYM_BELL, SYM_PLUM, SYM_BAR, SYM_ORANGE, SYM_STAR, SYM_MELON},
    {SYM_CHERRY, SYM_SEVEN, SYM_MELON, SYM_BELL, SYM_ORANGE, SYM_BAR, SYM_PLUM, SYM_STAR},
    {SYM_BELL, SYM_STAR, SYM_SEVEN, SYM_ORANGE, SYM_CHERRY, SYM_MELON, SYM_BAR, SYM_PLUM},
};
static const uint8_t reel_column[3] = {14, 22, 30};  /* first screen column of each reel */

/* Position in lines along the 256-line strip: the symbol on the pay line
 * is strips[r][pos >> 5] when pos is a multiple of 32. Spinning moves the
 * symbols down the window, so pos falls. */
static const uint8_t reel_top_speed[3] = {8, 7, 9};
static uint8_t reel_pos[3];
static uint8_t reel_state[3];
static uint8_t reel_speed[3];
static uint8_t reel_target[3];

/* The three bands show the same strip one symbol apart, so that together
 * they read as one reel behind a window with two dividers: the middle band
 * carries the pay line. With scroll s, band row y shows line y + 16 + s
 * of its map; the pay line symbol's top row is screen row 92. */
static void reel_scroll(uint8_t r) {
  const uint8_t s = (uint8_t)(reel_pos[r] - 108);
  volatile uint8_t* p = SCROLL1 + reel_column[r];
  uint8_t c;
  /* The three scroll groups lie 0x200 apart. */
  for (c = SYMBOL_COLUMNS; c; --c, ++p) {
    p[0] = s;
    p[0x200] = s;
    p[0x400] = s;
  }
}

static void reel_maps(void) {
  uint8_t r, t, c;
  for (r = 0; r < 3; ++r)
    for (t = 0; t < 8; ++t) {
      const uint8_t c0 = reel_column[r];
      /* Band 1 shows the symbol after the pay line one, band 3 the one
       * before it. */
      const uint8_t s1 = (uint8_t)(strips[r][(t + 1) & 7] * 8);
      const uint8_t s2 = (uint8_t)(strips[r][t] * 8);
      const uint8_t s3 = (uint8_t)(strips[r][(t + 7) & 7] * 8);
      const uint16_t row = (uint16_t)t * 64;
      for (c = 0; c < SYMBOL_COLUMNS; ++c) {
        const uint16_t at = row + c0 + c;
        REEL_MAP1[at] = (uint8_t)(s1 + c);
        REEL_MAP2[at] = (uint8_t)(s2 + c);
        REEL_MAP3[at] = (uint8_t)(s3 + c);
        REEL_MAP1[at + ATTR_OFFSET] = RB_SYMBOLS;
        REEL_MAP2[at + ATTR_OFFSET] = RB_SYMBOLS;
        REEL_MAP3[at + ATTR_OFFSET] = RB_SYMBOLS;
      }
    }
  for (r = 0; r < 3; ++r) reel_scroll(r);
}

static void reel_start(uint8_t r) {
  reel_state[r] = REEL_SPINNING;
  reel_speed[r] = 0;
}

static void reel_request_stop(uint8_t r) {
  if (reel_state[r] != REEL_SPINNING) return;
  /* The next symbol boundary below, plus one symbol of room to slow down. */
  reel_target[r] = (uint8_t)((reel_pos[r] & 0xE0) - 32);
  reel_state[r] = REEL_STOPPING;
}

/* One frame of motion; returns 1 on the frame the reel comes to rest. */
static uint8_t reel_step(uint8_t r) {
  uint8_t step, dist;
  switch (reel_state[r]) {
    case REEL_SPINNING:
      /* Each reel has its own top speed, so stopping all three at once
       * does not always give the same line-up. */
      if (reel_speed[r] < reel_top_speed[r]) ++reel_speed[r];
      reel_pos[r] = (uint8_t)(reel_pos[r] - reel_speed[r]);
      break;
    case REEL_STOPPING:
      dist = (uint8_t)(reel_pos[r] - reel_target[r]);
      step = dist > 16 ? 8 : dist > 6 ? 4 : 2;
      if (step >= dist) {
        /* Overshoot a little and settle back: the bounce of a real reel. */
        reel_pos[r] = (uint8_t)(reel_target[r] - 3);
        reel_state[r] = REEL_BOUNCE;
        sound_play(SND_STOP);
      } else {
        reel_pos[r] = (uint8_t)(reel_pos[r] - step);
      }
      break;
    case REEL_BOUNCE:
      ++reel_pos[r];
      if (reel_pos[r] == reel_target[r]) {
        reel_state[r] = REEL_STOPPED;
        reel_scroll(r);
        return 1;
      }
      break;
    default:
      return 0;
  }
  reel_scroll(r);
  return 0;
}

static uint8_t reel_symbol(uint8_t r) { return strips[r][reel_pos[r] >> 5]; }

/* ------------------------------------------------------------ pay table */

#define PAY_LINES 10
/* Three of a kind for each symbol in the order of the table, then cherry,
 * cherry, any and cherry, any, any (counted from reel A). */
static const uint8_t pay_symbol[PAY_LINES] = {SYM_SEVEN, SYM_BAR,    SYM_STAR,   SYM_BELL,   SYM_MELON,
                                              SYM_PLUM,  SYM_ORANGE, SYM_CHERRY, SYM_CHERRY, SYM_CHERRY};
static const uint8_t pay_odds[PAY_LINES] = {100, 50, 30, 20, 15, 12, 10, 8, 5, 2};

/* Returns the pay table line the reels show, or 0xFF. */
static uint8_t pay_line(void) {
  const uint8_t a = reel_symbol(0), b = reel_symbol(1), c = reel_symbol(2);
  uint8_t i;
  if (a == b && b == c)
    for (i = 0; i < 8; ++i)
      if (pay_symbol[i] == a) return i;
  if (a == SYM_CHERRY) return b == SYM_CHERRY ? 8 : 9;
  return 0xFF;
}

/* ------------------------------------------------------------ screens */

#define ROW_TITLE   0
#define ROW_MESSAGE 26
#define ROW_HINT    27
#define PANEL_LEFT  1
#define PAY_COL     39
#define PAY_ROW     4

static void draw_icon(uint8_t row, uint8_t col, uint8_t sym) {
  const uint8_t code = (uint8_t)(ART_ICON + 6 * sym);
  volatile uint8_t* p = TILE_CODES + (uint16_t)row * 64 + col;
  uint8_t i;
  for (i = 0; i < 3; ++i) {
    p[i] = (uint8_t)(code + i);
    p[i + 64] = (uint8_t)(code + 3 + i);
    p[i + ATTR_OFFSET] = TB_ART;
    p[i + 64 + ATTR_OFFSET] = TB_ART;
  }
}

static void draw_pay_odds(uint8_t line, uint8_t bank) {
  number((uint8_t)(PAY_ROW + 2 * line + 1), PAY_COL + 14, bank, pay_odds[line], 3);
}

static void draw_pay_table(void) {
  uint8_t i, k;
  text(2, PAY_COL + 2, TB_YELLOW, "PAY TABLE   X BET");
  for (i = 0; i < PAY_LINES; ++i) {
    const uint8_t row = (uint8_t)(PAY_ROW + 2 * i);
    const uint8_t whole = i < 8 ? 3 : i == 8 ? 2 : 1;
    for (k = 0; k < 3; ++k) {
      if (k < whole)
        draw_icon(row, (uint8_t)(PAY_COL + 4 * k), pay_symbol[i]);
      else
        text((uint8_t)(row + 1), (uint8_t)(PAY_COL + 4 * k), TB_CYAN, "ANY");
    }
    text((uint8_t)(row + 1), PAY_COL + 12, TB_WHITE, "X");
    draw_pay_odds(i, TB_WHITE);
  }
}

static void draw_reel_frame(void) {
  uint8_t r, row;
  for (r = 0; r < 3; ++r) {
    const uint8_t c0 = reel_column[r];
    /* Top and bottom of the frame, the windows and the dividers. */
    fill(1, c0, 1, SYMBOL_COLUMNS, ART_FRAME_T, TB_ART);
    fill(25, c0, 1, SYMBOL_COLUMNS, ART_FRAME_B, TB_ART);
    fill(2, c0, 23, SYMBOL_COLUMNS, TC_CLEAR, TB_WHITE);
    fill(9, c0, 1, SYMBOL_COLUMNS, ART_DIVIDER, TB_ART);
    fill(17, c0, 1, SYMBOL_COLUMNS, ART_DIVIDER, TB_ART);
    fill(1, (uint8_t)(c0 - 1), 1, 1, ART_FRAME_TL, TB_ART);
    fill(1, (uint8_t)(c0 + SYMBOL_COLUMNS), 1, 1, ART_FRAME_TR, TB_ART);
    fill(25, (uint8_t)(c0 - 1), 1, 1, ART_FRAME_BL, TB_ART);
    fill(25, (uint8_t)(c0 + SYMBOL_COLUMNS), 1, 1, ART_FRAME_BR, TB_ART);
    for (row = 2; row < 25; ++row) {
      fill(row, (uint8_t)(c0 - 1), 1, 1, ART_FRAME_L, TB_ART);
      fill(row, (uint8_t)(c0 + SYMBOL_COLUMNS), 1, 1, ART_FRAME_R, TB_ART);
    }
  }
  fill(13, 12, 1, 1, ART_ARROW_L, TB_ART);
  fill(13, 37, 1, 1, ART_ARROW_R, TB_ART);
}

static void draw_game_screen(void) {
  clear_tiles(ART_BG, TB_ART);
  fill(ROW_TITLE, 0, 1, 64, ART_STRIPE, TB_ART);
  text(ROW_TITLE, 26, TB_INVERSE, " SELVARINTH ");
  draw_reel_frame();
  fill(2, 38, 22, 25, ART_PANEL, TB_ART);
  fill(24, 38, 1, 25, ART_RULE, TB_ART);
  draw_pay_table();
  fill(2, 0, 23, 11, ART_PANEL, TB_ART);
  fill(24, 0, 1, 11, ART_RULE, TB_ART);
  text(2, PANEL_LEFT, TB_YELLOW, "CREDIT");
  text(5, PANEL_LEFT, TB_YELLOW, "BET");
  text(8, PANEL_LEFT, TB_YELLOW, "WIN");
  text(11, PANEL_LEFT, TB_YELLOW, "GAMES");
  text(ROW_HINT, 1, TB_WHITE, "ENTER START  + BET  1 2 3 STOP  . ALL  0 TAKE  5 DOUBLE");
  reel_maps();
}

/* Attract screen: the title in big letters on a starry sky in the single
 * layout, every column on its own scroll so the banner waves. */
static const char title[] = "SELVARINTH";
#define TITLE_COL 12

static void draw_attract_screen(void) {
  uint8_t t, c, i;
  clear_tiles(TC_CLEAR, TB_WHITE);
  for (t = 0; t < 8; ++t)
    for (c = 0; c < 64; ++c) {
      const uint16_t at = (uint16_t)t * 64 + c;
      REEL_MAP0[at] = (uint8_t)((c * 5 + t * 3) & 7);
      REEL_MAP0[at + ATTR_OFFSET] = RB_SKY;
    }
  for (i = 0; i < sizeof title - 1; ++i)
    for (c = 0; c < TITLE_COLUMNS; ++c) {
      const uint16_t at = 2 * 64 + TITLE_COL + 4 * i + c;
      REEL_MAP0[at] = (uint8_t)(TITLE_COLUMNS * (title[i] - 'A') + c);
      REEL_MAP0[at + ATTR_OFFSET] = RB_TITLE;
    }
  text(3, 22, TB_FLOAT, "THREE REEL DEMO GAME");
  text(20, 20, TB_FLOAT, "CREDIT");
  fill(22, 0, 1, 64, TC_SOLID, TB_INVERSE);
  text(25, 13, TB_FLOAT, "KEY IN: F8 + F9    KEY OUT: F8 + F12");
}

/* A sine of amplitude 12 lines, 64 steps per turn. */
/* Read by scroll_wave in fast.s. */
const int8_t wave[64] = {0,   1,   2,   4,   5,   6,   7,   8,   8,   9,   10,  11,  11,  12,  12,  12,
                                12,  12,  12,  12,  11,  11,  10,  9,   8,   8,   7,   6,   5,   4,   2,   1,
                                0,   -1,  -2,  -4,  -5,  -6,  -7,  -8,  -8,  -9,  -10, -11, -11, -12, -12, -12,
                                -12, -12, -12, -12, -11, -11, -10, -9,  -8,  -8,  -7,  -6,  -5,  -4,  -2,  -1};

static const char marquee[] =
    "    WELCOME TO SELVARINTH  ...  THREE 7S PAY 100 TIMES THE BET  ...  BARS PAY 50  ...  STARS PAY 30  "
    "...  DOUBLE UP ANY WIN: BIG OR SMALL?  ...  ";
static uint8_t marquee_at;
static uint8_t wave_phase;

#define MARQUEE_LENGTH ((uint8_t)(sizeof marquee - 1))

static void attract_animate(uint8_t frame) {
  uint8_t c, at;
  volatile uint8_t* p;
  scroll_wave(++wave_phase);
  if ((frame & 7) == 0) {
    p = TILE_CODES + 22 * 64;
    if (++marquee_at >= MARQUEE_LENGTH) marquee_at = 0;
    at = marquee_at;
    for (c = 64; c; --c) {
      *p++ = (uint8_t)marquee[at];
      if (++at >= MARQUEE_LENGTH) at = 0;
    }
  }
  if ((frame & 31) == 0)
    text(17, 24, TB_FLOAT, !(frame & 32) ? "                " : books.credits ? "  PRESS START   " : " KEY IN TO PLAY ");
}

/* ------------------------------------------------------------ game state */

#define ST_ATTRACT 0
#define ST_IDLE    1
#define ST_SPIN    2
#define ST_WIN     3
#define ST_TAKE    4
#define ST_DOUBLE  5
#define ST_DRAW    6
#define ST_RESULT  7
#define ST_BOOKS   8

#define SCREEN_ATTRACT 0
#define SCREEN_GAME    1
#define SCREEN_BOOKS   2

static uint8_t state;
static uint8_t screen;
static uint8_t next_screen;
static uint8_t fade_level;  /* 0 black .. 32 full */
static int8_t fade_step;    /* per frame; 0 while no fade runs */
static uint8_t frame;
static uint16_t timer;      /* frames in the current state */
static uint8_t bet = 1;
static uint32_t win;
static uint8_t win_line = 0xFF;
static uint8_t stop_requests;  /* reels asked to stop before they may */
static uint8_t auto_stop;
static uint8_t pressed, held;
static uint8_t seen_toggle;
static uint8_t pending;
static uint8_t status_dirty;
static uint8_t guess;       /* B_STOPA for BIG, B_STOPC for SMALL */
static uint8_t drawn;

static void message(const char* s) {
  /* Centred in a cleared line; the line is 64 tiles wide. */
  uint8_t len = (uint8_t)strlen(s);
  fill(ROW_MESSAGE, 0, 1, 64, ART_BG, TB_ART);
  if (len) {
    fill(ROW_MESSAGE, (uint8_t)(31 - len / 2), 1, (uint8_t)(len + 2), TC_SOLID, TB_INVERSE);
    text(ROW_MESSAGE, (uint8_t)(32 - len / 2), TB_INVERSE, s);
  }
}

static void draw_status(void) {
  if (screen == SCREEN_GAME) {
    number(3, PANEL_LEFT, TB_WHITE, books.credits, 9);
    number(6, PANEL_LEFT, TB_WHITE, bet, 9);
    number(9, PANEL_LEFT, win ? TB_GREEN : TB_WHITE, win, 9);
    number(12, PANEL_LEFT, TB_WHITE, books.games, 9);
  } else if (screen == SCREEN_ATTRACT) {
    number(20, 27, TB_FLOAT, books.credits, 9);
  }
  status_dirty = 0;
}

static void go_screen(uint8_t s) {
  next_screen = s;
  fade_step = -4;
}

static void enter_screen(void) {
  screen = next_screen;
  /* Both layers are rebuilt while the picture is black. */
  if (screen == SCREEN_ATTRACT) {
    draw_attract_screen();
    PortControl = CONTROL_SINGLE;
    state = ST_ATTRACT;
  } else if (screen == SCREEN_GAME) {
    draw_game_screen();
    PortControl = CONTROL_THREE;
    state = ST_IDLE;
    message(books.credits ? "PRESS START" : "KEY IN TO PLAY");
  } else {
    clear_tiles(ART_PANEL, TB_ART);
    PortControl = CONTROL_SINGLE;
    state = ST_BOOKS;
  }
  timer = 0;
  status_dirty = 1;
  fade_step = 4;
}

static void draw_books(void) {
  text(1, 24, TB_YELLOW, "BOOK-KEEPING");
  fill(2, 4, 1, 56, ART_RULE, TB_ART);
  text(4, 8, TB_WHITE, "CREDITS");
  number(4, 30, TB_GREEN, books.credits, 10);
  text(6, 8, TB_WHITE, "TOTAL IN");
  number(6, 30, TB_GREEN, books.total_in, 10);
  text(8, 8, TB_WHITE, "TOTAL OUT");
  number(8, 30, TB_GREEN, books.total_out, 10);
  text(10, 8, TB_WHITE, "GAMES PLAYED");
  number(10, 30, TB_GREEN, books.games, 10);
  text(12, 8, TB_WHITE, "TOTAL WON");
  number(12, 30, TB_GREEN, books.total_won, 10);
  fill(14, 4, 1, 56, ART_RULE, TB_ART);
  text(16, 8, TB_WHITE, "DIP SWITCHES   PORT 02    PORT 10    PSG A    PSG B");
  hex8(17, 26, TB_CYAN, dip02);
  hex8(17, 37, TB_CYAN, dip10);
  hex8(17, 46, TB_CYAN, dip_psg_a);
  hex8(17, 55, TB_CYAN, dip_psg_b);
  text(19, 8, TB_WHITE, "KEY IN VALUE");
  number(19, 30, TB_CYAN, keyin_value, 3);
  text(20, 8, TB_WHITE, "MAXIMUM BET");
  number(20, 30, TB_CYAN, max_bet, 3);
  text(21, 8, TB_WHITE, "PALETTE MEMORY B");
  text(21, 30, palette_b_ok ? TB_GREEN : TB_RED, palette_b_ok ? "OK" : "FAULT");
  text(22, 8, TB_WHITE, "BATTERY RAM");
  text(22, 30, books_were_reset ? TB_RED : TB_GREEN, books_were_reset ? "INITIALISED" : "KEPT");
  text(25, 21, TB_YELLOW, "PRESS START TO RETURN");
}

static void start_spin(void) {
  uint8_t r;
  if (bet > books.credits) bet = (uint8_t)books.credits;
  books.credits -= bet;
  ++books.games;
  books_commit();
  meter_pulse(METER_GAMES, 1);
  for (r = 0; r < 3; ++r) reel_start(r);
  if (win_line != 0xFF) draw_pay_odds(win_line, TB_WHITE);
  win_line = 0xFF;
  win = 0;
  stop_requests = 0;
  auto_stop = 0;
  sound_play(SND_START);
  sound_play(SND_SPIN);
  message("STOP THE REELS");
  status_dirty = 1;
  state = ST_SPIN;
  timer = 0;
}

static void step_spin(void) {
  uint8_t r, moving = 0;
  stop_requests |= pressed & (B_STOPA | B_STOPB | B_STOPC);
  /* Stops count once the reels run at full speed; until then they wait. */
  if (timer >= 24)
    for (r = 0; r < 3; ++r)
      if (stop_requests & (1 << r)) reel_request_stop(r);
  /* The automatic stop: one reel after another, after three seconds. */
  if (timer >= 180 && (timer & 15) == 0 && auto_stop < 3) reel_request_stop(auto_stop++);
  for (r = 0; r < 3; ++r) {
    reel_step(r);
    if (reel_state[r] != REEL_STOPPED) moving = 1;
  }
  if (reel_state[0] != REEL_SPINNING && reel_state[1] != REEL_SPINNING && reel_state[2] != REEL_SPINNING)
    sound_stop_spin();
  if (moving) return;
  win_line = pay_line();
  if (win_line == 0xFF) {
    message(books.credits ? "PRESS START" : "KEY IN TO PLAY");
    state = ST_IDLE;
  } else {
    win = (uint32_t)pay_odds[win_line] * bet;
    meter_pulse(METER_WON, 1);
    sound_play(SND_WIN);
    message("TAKE SCORE OR DOUBLE UP");
    state = ST_WIN;
  }
  timer = 0;
  status_dirty = 1;
}

static void clear_double_panel(void) { fill(14, 0, 9, 11, ART_PANEL, TB_ART); }

static void big_digits(uint8_t value) {
  /* Two 16 x 16 digits at rows 17-18, or a question mark for no value. */
  uint8_t d[2], i;
  volatile uint8_t* p = TILE_CODES + 17 * 64 + 3;
  if (value == 0) {
    d[0] = 0xFF;
    d[1] = BIG_QUESTION;
  } else {
    d[0] = value >= 10 ? 1 : 0xFF;
    d[1] = value >= 10 ? (uint8_t)(value - 10) : value;
  }
  for (i = 0; i < 2; ++i, p += 2) {
    const uint8_t code = (uint8_t)(4 * d[i]);
    const uint8_t bank = d[i] == 0xFF ? TB_ART : TB_BIGDIGIT;
    p[0] = d[i] == 0xFF ? ART_PANEL : code;
    p[1] = d[i] == 0xFF ? ART_PANEL : (uint8_t)(code + 1);
    p[64] = d[i] == 0xFF ? ART_PANEL : (uint8_t)(code + 2);
    p[65] = d[i] == 0xFF ? ART_PANEL : (uint8_t)(code + 3);
    p[ATTR_OFFSET] = p[ATTR_OFFSET + 1] = p[ATTR_OFFSET + 64] = p[ATTR_OFFSET + 65] = bank;
  }
}

static void begin_take(void) {
  clear_double_panel();
  message("");
  state = ST_TAKE;
  timer = 0;
}

static void step_win(void) {
  /* The paying line blinks in the pay table. */
  if ((timer & 15) == 0) draw_pay_odds(win_line, (timer & 16) ? TB_WHITE : TB_INVERSE);
  if (pressed & B_TAKE) {
    begin_take();
  } else if ((pressed & B_STOPB) && win < 50000) {
    clear_double_panel();
    text(14, PANEL_LEFT, TB_YELLOW, "DOUBLE UP");
    text(16, PANEL_LEFT, TB_WHITE, "1-6  8-13");
    text(20, PANEL_LEFT, TB_CYAN, "BIG SMALL");
    text(21, PANEL_LEFT, TB_CYAN, " 4    6");
    big_digits(0);
    message("BIG OR SMALL ?  SEVEN LOSES");
    state = ST_DOUBLE;
    timer = 0;
  }
}

static void step_double(void) {
  const uint8_t choice = pressed & (B_STOPA | B_STOPC);
  if (pressed & B_TAKE) {
    begin_take();
    return;
  }
  /* BIG and SMALL at once (ALL STOP) is no choice. */
  if (choice != B_STOPA && choice != B_STOPC) return;
  guess = choice;
  text(20, PANEL_LEFT, TB_CYAN, choice == B_STOPA ? "BIG      " : "    SMALL");
  message("");
  state = ST_DRAW;
  timer = 0;
}

static void step_draw(void) {
  /* The numbers run for a moment before the drawn one shows. */
  if (timer < 40) {
    if ((timer & 3) == 0) {
      big_digits((uint8_t)(((frame * 7) % 13) + 1));
      sound_play(SND_SHUFFLE);
    }
    return;
  }
  drawn = (uint8_t)(draw_number() % 13 + 1);
  big_digits(drawn);
  if ((guess == B_STOPA && drawn >= 8) || (guess == B_STOPC && drawn <= 6)) {
    win <<= 1;
    sound_play(SND_DOUBLE);
    message("YOU WIN  -  TAKE SCORE OR DOUBLE UP");
    state = ST_WIN;
  } else {
    win = 0;
    sound_play(SND_LOSE);
    message("YOU LOSE");
    state = ST_RESULT;
  }
  status_dirty = 1;
  timer = 0;
}

static void step_take(void) {
  /* Counts the win over into the credits, a little each frame, keeping the
   * book-keeping whole at every step. */
  uint8_t amount = win > 400 ? 50 : win > 40 ? 5 : 1;
  if (win == 0) {
    if (win_line != 0xFF) draw_pay_odds(win_line, TB_WHITE);
    win_line = 0xFF;
    message("PRESS START");
    state = ST_IDLE;
    timer = 0;
    return;
  }
  if (win < amount) amount = (uint8_t)win;
  win -= amount;
  books.credits += amount;
  books.total_won += amount;
  books_commit();
  if ((timer & 1) == 0) sound_play(SND_TICK);
  status_dirty = 1;
}

static void key_in(void) {
  books.credits += keyin_value;
  books.total_in += keyin_value;
  books_commit();
  meter_pulse(METER_IN, 1);
  sound_play(SND_COIN);
  status_dirty = 1;
}

static void key_out(void) {
  /* Pays everything out; the out meter counts in Key In units. */
  uint32_t paid = books.credits;
  uint8_t pulses = 0;
  if (!paid) return;
  books.total_out += paid;
  books.credits = 0;
  books_commit();
  while (paid && pulses < 250) {
    paid = paid > keyin_value ? paid - keyin_value : 0;
    ++pulses;
  }
  meter_pulse(METER_OUT, pulses);
  sound_play(SND_COIN);
  status_dirty = 1;
  if (screen == SCREEN_GAME) message("PAID OUT  -  KEY IN TO PLAY");
}

static void step_state(void) {
  const uint8_t idle_like = state == ST_ATTRACT || state == ST_IDLE;
  if ((pressed & B_KEYIN) && state != ST_BOOKS) {
    key_in();
    if (state == ST_ATTRACT) {
      go_screen(SCREEN_GAME);
      return;
    }
    if (state == ST_IDLE) message("PRESS START");
  }
  if ((pressed & B_KEYOUT) && idle_like) key_out();
  /* The operator's book-keeping screen: BET while TAKE SCORE is held. */
  if (idle_like && (held & B_TAKE) && (pressed & B_BET)) {
    go_screen(SCREEN_BOOKS);
    return;
  }
  switch (state) {
    case ST_ATTRACT:
      if ((pressed & B_START) && books.credits) go_screen(SCREEN_GAME);
      break;
    case ST_IDLE:
      if (pressed & B_BET) {
        bet = bet >= max_bet || bet >= books.credits ? 1 : (uint8_t)(bet + 1);
        sound_play(SND_BET);
        status_dirty = 1;
      }
      if (pressed & B_START) {
        if (books.credits)
          start_spin();
        else
          message("KEY IN TO PLAY");
      }
      /* Without credits the game goes back to the attract screen. */
      if (state == ST_IDLE && !books.credits && timer > 1200) go_screen(SCREEN_ATTRACT);
      break;
    case ST_SPIN:
      step_spin();
      break;
    case ST_WIN:
      step_win();
      break;
    case ST_TAKE:
      step_take();
      break;
    case ST_DOUBLE:
      step_double();
      break;
    case ST_DRAW:
      step_draw();
      break;
    case ST_RESULT:
      if (timer > 60 || (pressed & B_START)) {
        clear_double_panel();
        if (win_line != 0xFF) draw_pay_odds(win_line, TB_WHITE);
        win_line = 0xFF;
        message(books.credits ? "PRESS START" : "KEY IN TO PLAY");
        state = ST_IDLE;
        timer = 0;
      }
      break;
    case ST_BOOKS:
      if (timer == 1) draw_books();
      if (pressed & B_START) go_screen(SCREEN_GAME);
      break;
  }
}

void main(void) {
  PortMeters = 0;
  sound_init();
  read_settings();
  books_open();
  palette_init();
  palette_level(0);
  if (bet > max_bet) bet = max_bet;
  reel_pos[0] = 0;
  reel_pos[1] = 32;
  reel_pos[2] = 64;
  next_screen = SCREEN_ATTRACT;
  enter_screen();
  for (;;) {
    uint8_t t;
    wait_frame();
    ++frame;
    /* Edges are taken every frame (two presses between looks would cancel
     * out in the toggles) and kept until the game next looks at them;
     * during a fade it does not, so presses then count once it is over. */
    t = btn_toggle;
    pending |= (uint8_t)(t ^ seen_toggle);
    seen_toggle = t;
    sound_update();
    meters_update();
    if (screen == SCREEN_ATTRACT) attract_animate(frame);

    if (fade_step) {
      /* No game input while the picture fades. */
      int16_t level = (int16_t)fade_level + fade_step;
      if (level <= 0) {
        fade_level = 0;
        palette_level(0);
        enter_screen();
        continue;
      }
      if (level >= 32) {
        level = 32;
        fade_step = 0;
      }
      fade_level = (uint8_t)level;
      palette_level(fade_level);
      continue;
    }
    pressed = pending;
    pending = 0;
    held = btn_held;
    ++timer;
    step_state();
    if (status_dirty) draw_status();
  }
}
