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
 * range (which starts at 0x8040), so start-up leaves it alone. Every change
 * keeps   total_in + total_won = total_out + total_bet + credits   and is
 * followed by a new check sum. The magic names the layout: a RAM of an
 * earlier layout, like a blank or damaged one, starts the books again. */
typedef struct {
  uint8_t magic[4];
  uint32_t credits;
  uint32_t total_in;   /* keyed in */
  uint32_t total_out;  /* keyed out */
  uint32_t total_bet;
  uint32_t total_won;  /* taken into the credits, doubled wins included */
  uint32_t games;
  uint32_t games_won;  /* games whose reels stopped on a paying line */
  uint16_t check;
} Books;

__at(0x8000) Books books;

static const uint8_t books_magic[4] = {'S', 'L', 'V', '2'};
static uint8_t books_were_reset;

static uint16_t books_sum(void) {
  const uint8_t* p = (const uint8_t*)&books;
  uint16_t sum = 0x5A17;
  uint8_t i;
  for (i = 0; i < sizeof(Books) - sizeof(uint16_t); ++i) sum = (uint16_t)(((sum << 1) | (sum >> 15)) + *p++);
  return sum;
}

static void books_commit(void) { books.check = books_sum(); }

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

/* ------------------------------------------------------------ screens */

#define ROW_TITLE   0
#define ROW_MESSAGE 26
#define ROW_HINT    27
#define PANEL_LEFT  1
#define PAY_COL     39
#define PAY_ROW     4
#define ROW_PAYLINE 13  /* the tile row of the pay line's arrows */
#define TOP_LINES   3   /* pay table lines 0..2 get the fanfare */
#define BIG_WIN     "***  BIG WIN  ***"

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
  number((uint8_t)(PAY_ROW + 2 * line + 1), PAY_COL + 14, bank, pay_table[line].odds, 3);
}

static void draw_pay_table(void) {
  uint8_t i, k;
  text(2, PAY_COL + 2, TB_YELLOW, "PAY TABLE   X BET");
  for (i = 0; i < PAY_LINES; ++i) {
    const uint8_t row = (uint8_t)(PAY_ROW + 2 * i);
    for (k = 0; k < 3; ++k) {
      const uint8_t sym = pay_table[i].symbol[k];
      if (sym != ANY)
        draw_icon(row, (uint8_t)(PAY_COL + 4 * k), sym);
      else
        text((uint8_t)(row + 1), (uint8_t)(PAY_COL + 4 * k), TB_CYAN, "ANY");
    }
    text((uint8_t)(row + 1), PAY_COL + 12, TB_WHITE, "X");
    draw_pay_odds(i, TB_WHITE);
  }
}

/* The bars above and below the pay line row and its arrows, plain or lit. */
static void light_pay_line(uint8_t lit) {
  uint8_t r;
  const uint8_t bar = lit ? ART_DIVIDER_LIT : ART_DIVIDER;
  for (r = 0; r < 3; ++r) {
    fill(9, reel_column[r], 1, SYMBOL_COLUMNS, bar, TB_ART);
    fill(17, reel_column[r], 1, SYMBOL_COLUMNS, bar, TB_ART);
  }
  fill(ROW_PAYLINE, 12, 1, 1, lit ? ART_ARROW_L_LIT : ART_ARROW_L, TB_ART);
  fill(ROW_PAYLINE, 37, 1, 1, lit ? ART_ARROW_R_LIT : ART_ARROW_R, TB_ART);
}

/* Each reel's window: tile rows 2..24 clear, so the three bands show
 * through (rows 2-8, 10-16 and 18-24), with the bars on rows 9 and 17
 * where the layout leaves gaps between the bands. */
static void draw_reel_frame(void) {
  uint8_t r, row;
  for (r = 0; r < 3; ++r) {
    const uint8_t c0 = reel_column[r];
    fill(1, c0, 1, SYMBOL_COLUMNS, ART_FRAME_T, TB_ART);
    fill(25, c0, 1, SYMBOL_COLUMNS, ART_FRAME_B, TB_ART);
    fill(2, c0, 23, SYMBOL_COLUMNS, TC_CLEAR, TB_WHITE);
    fill(1, (uint8_t)(c0 - 1), 1, 1, ART_FRAME_TL, TB_ART);
    fill(1, (uint8_t)(c0 + SYMBOL_COLUMNS), 1, 1, ART_FRAME_TR, TB_ART);
    fill(25, (uint8_t)(c0 - 1), 1, 1, ART_FRAME_BL, TB_ART);
    fill(25, (uint8_t)(c0 + SYMBOL_COLUMNS), 1, 1, ART_FRAME_BR, TB_ART);
    for (row = 2; row < 25; ++row) {
      fill(row, (uint8_t)(c0 - 1), 1, 1, ART_FRAME_L, TB_ART);
      fill(row, (uint8_t)(c0 + SYMBOL_COLUMNS), 1, 1, ART_FRAME_R, TB_ART);
    }
  }
  light_pay_line(0);
}

/* The cabinet's buttons by name on the bottom row, in the order of its
 * panel and each over its own place on it: columns 0-5, 6-11, 12-19,
 * 20-25, 26-31, 32-37, 38-45, 46-51, 52-57 and 58-63 (the PC's strip of
 * mouse buttons has the same order and widths, and stands right under this
 * row; its keypad keys 4 5 6 1 2 3 . 0 ENTER + the same order too). The
 * board cannot tell keys from mouse, so the row must be right under both.
 * Where a name is longer than its place it is shortened; the colours
 * alternate so that neighbours do not run together. */
static const struct {
  uint8_t col;
  const char* name;
} button_names[] = {
    {1, "BIG"}, {6, "DOUBLE"}, {13, "SMALL"}, {20, "STOP A"}, {28, "B"},
    {34, "C"},  {38, "ALL STOP"}, {47, "TAKE"}, {52, "START"}, {59, "BET"},
};

static void draw_button_names(void) {
  uint8_t i;
  for (i = 0; i < sizeof button_names / sizeof button_names[0]; ++i)
    text(ROW_HINT, button_names[i].col, (i & 1) ? TB_CYAN : TB_WHITE, button_names[i].name);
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
  draw_button_names();
  reels_show();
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
#define ST_PAY     3  /* the win counts up, with the fanfare for a top line */
#define ST_WIN     4  /* TAKE SCORE or DOUBLE UP */
#define ST_TAKE    5
#define ST_DOUBLE  6
#define ST_DRAW    7
#define ST_RESULT  8
#define ST_BOOKS   9

#define SCREEN_ATTRACT 0
#define SCREEN_GAME    1
#define SCREEN_BOOKS   2

/* Frames. */
#define STOPS_FROM     24    /* stop buttons count from here, once the reels run at full speed */
#define AUTO_STOP_FROM 180   /* the reels stop by themselves, one by one */
#define FANFARE_FRAMES 240   /* the top lines' celebration */
#define TUNE_FIRST     240   /* the attract screen's tune, first after entering it */
#define TUNE_EVERY     2700  /* and then every 45 seconds */

static uint8_t state;
static uint8_t screen;
static uint8_t next_screen;
static uint8_t fade_level;  /* 0 black .. 32 full */
static int8_t fade_step;    /* per frame; 0 while no fade runs */
static uint8_t frame;
static uint16_t timer;      /* frames in the current state */
static uint16_t tune_in;    /* frames to the attract screen's next tune */
static uint8_t bet = 1;
static uint32_t win;        /* the win on offer; not yet in the books */
static uint32_t win_due;    /* what the win counts up to */
static uint8_t win_line = NO_LINE;
/* The pay line symbols the spin in progress stops on, drawn at START. */
uint8_t spin_outcome[3];
static uint8_t stop_requests;  /* reels asked to stop before they may */
static uint8_t auto_stop;
static uint8_t pressed, held;
static uint8_t seen_toggle;
static uint8_t pending;
static uint8_t status_dirty;
static uint8_t guess;       /* B_STOPA for BIG, B_STOPC for SMALL */
static uint8_t drawn;

/* Centred in a cleared line (64 tiles wide), in the colours of `bank`. */
static void message_in(uint8_t bank, const char* s) {
  uint8_t len = (uint8_t)strlen(s);
  fill(ROW_MESSAGE, 0, 1, 64, ART_BG, TB_ART);
  if (len) {
    fill(ROW_MESSAGE, (uint8_t)(31 - len / 2), 1, (uint8_t)(len + 2), TC_SOLID, bank);
    text(ROW_MESSAGE, (uint8_t)(32 - len / 2), bank, s);
  }
}

static void message(const char* s) { message_in(TB_INVERSE, s); }

static void message_idle(void) { message(books.credits ? "PRESS START" : "KEY IN TO PLAY"); }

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
    tune_in = TUNE_FIRST;
  } else if (screen == SCREEN_GAME) {
    draw_game_screen();
    PortControl = CONTROL_THREE;
    state = ST_IDLE;
    message_idle();
  } else {
    clear_tiles(ART_PANEL, TB_ART);
    PortControl = CONTROL_SINGLE;
    state = ST_BOOKS;
  }
  timer = 0;
  status_dirty = 1;
  fade_step = 4;
}

/* value / total in tenths of a percent, shown as "nnn.n". */
static void percent(uint8_t row, uint8_t col, uint32_t value, uint32_t total) {
  uint32_t tenths;
  char buf[12];
  uint8_t n;
  while (value > 4000000UL || total > 4000000UL) {
    value >>= 1;
    total >>= 1;
  }
  if (!total) {
    text(row, col, TB_GREEN, "    -");
    return;
  }
  tenths = (value * 1000UL + total / 2) / total;
  number(row, col, TB_GREEN, tenths / 10, 3);
  n = decimal(buf, tenths % 10);
  buf[n] = 0;
  text(row, (uint8_t)(col + 3), TB_GREEN, ".");
  text(row, (uint8_t)(col + 4), TB_GREEN, buf);
}

/* Two columns, a blank row between lines so the letters keep apart. */
#define BK_LABEL   3
#define BK_VALUE   17
#define BK_LABEL2  34
#define BK_VALUE2  52

static void draw_books(void) {
  text(1, 26, TB_YELLOW, "BOOK-KEEPING");
  fill(2, 2, 1, 60, ART_RULE, TB_ART);
  text(4, BK_LABEL, TB_WHITE, "CREDITS");
  number(4, BK_VALUE, TB_GREEN, books.credits, 10);
  text(6, BK_LABEL, TB_WHITE, "TOTAL IN");
  number(6, BK_VALUE, TB_GREEN, books.total_in, 10);
  text(8, BK_LABEL, TB_WHITE, "TOTAL OUT");
  number(8, BK_VALUE, TB_GREEN, books.total_out, 10);
  text(10, BK_LABEL, TB_WHITE, "TOTAL BET");
  number(10, BK_VALUE, TB_GREEN, books.total_bet, 10);
  text(12, BK_LABEL, TB_WHITE, "TOTAL WON");
  number(12, BK_VALUE, TB_GREEN, books.total_won, 10);
  text(14, BK_LABEL, TB_WHITE, "GAMES PLAYED");
  number(14, BK_VALUE, TB_GREEN, books.games, 10);
  text(16, BK_LABEL, TB_WHITE, "GAMES WON");
  number(16, BK_VALUE, TB_GREEN, books.games_won, 10);

  text(4, BK_LABEL2, TB_WHITE, "RETURN %");
  percent(4, (uint8_t)(BK_VALUE2 + 2), books.total_won, books.total_bet);
  text(6, BK_LABEL2, TB_WHITE, "HIT RATE %");
  percent(6, (uint8_t)(BK_VALUE2 + 2), books.games_won, books.games);
  text(8, BK_LABEL2, TB_WHITE, "KEY IN VALUE");
  number(8, (uint8_t)(BK_VALUE2 + 3), TB_CYAN, keyin_value, 3);
  text(10, BK_LABEL2, TB_WHITE, "MAXIMUM BET");
  number(10, (uint8_t)(BK_VALUE2 + 3), TB_CYAN, max_bet, 3);
  text(12, BK_LABEL2, TB_WHITE, "PALETTE MEMORY B");
  text(12, BK_VALUE2, palette_b_ok ? TB_GREEN : TB_RED, palette_b_ok ? "OK" : "FAULT");
  text(14, BK_LABEL2, TB_WHITE, "BATTERY RAM");
  text(14, BK_VALUE2, books_were_reset ? TB_RED : TB_GREEN, books_were_reset ? "INITIALISED" : "KEPT");

  fill(18, 2, 1, 60, ART_RULE, TB_ART);
  text(20, BK_LABEL, TB_WHITE, "DIP SWITCHES   PORT 02   PORT 10   PSG A   PSG B");
  hex8(22, 21, TB_CYAN, dip02);
  hex8(22, 31, TB_CYAN, dip10);
  hex8(22, 40, TB_CYAN, dip_psg_a);
  hex8(22, 48, TB_CYAN, dip_psg_b);
  text(25, 21, TB_YELLOW, "PRESS START TO RETURN");
}

static void start_spin(void) {
  uint8_t r;
  if (bet > books.credits) bet = (uint8_t)books.credits;
  books.credits -= bet;
  books.total_bet += bet;
  ++books.games;
  books_commit();
  meter_pulse(METER_GAMES, 1);
  /* The result is drawn now; the stops only bring it onto the pay line. */
  draw_outcome(spin_outcome);
  for (r = 0; r < 3; ++r) reel_start(r);
  if (win_line != NO_LINE) draw_pay_odds(win_line, TB_WHITE);
  win_line = NO_LINE;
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
  uint8_t r, shown[3];
  stop_requests |= pressed & (B_STOPA | B_STOPB | B_STOPC);
  /* Stops count once the reels run at full speed; until then they wait. */
  if (timer >= STOPS_FROM)
    for (r = 0; r < 3; ++r)
      if (stop_requests & (1 << r)) reel_stop(r, spin_outcome[r]);
  if (timer >= AUTO_STOP_FROM && (timer & 15) == 0 && auto_stop < 3) {
    reel_stop(auto_stop, spin_outcome[auto_stop]);
    ++auto_stop;
  }
  if (!reel_spinning(0) && !reel_spinning(1) && !reel_spinning(2)) sound_stop_spin();
  if (reels_step()) return;
  /* What pays is what the pay line shows. */
  for (r = 0; r < 3; ++r) shown[r] = reel_symbol(r, 1);
  win_line = pay_line(shown);
  timer = 0;
  status_dirty = 1;
  if (win_line == NO_LINE) {
    message_idle();
    state = ST_IDLE;
    return;
  }
  ++books.games_won;
  books_commit();
  win_due = (uint32_t)pay_table[win_line].odds * bet;
  win = 0;
  meter_pulse(METER_WON, 1);
  if (win_line < TOP_LINES) {
    sound_play(SND_FANFARE);
    message(BIG_WIN);
  } else {
    sound_play(SND_WIN);
    message("WIN");
  }
  state = ST_PAY;
}

/* A count's step: bigger amounts count in bigger steps. */
static uint8_t count_step(uint32_t left) {
  const uint8_t step = left > 400 ? 50 : left > 40 ? 5 : 1;
  return left < step ? (uint8_t)left : step;
}

/* The double up panel, rows 14-23 of the left panel, a blank row between
 * any two lines: the heading, BIG over 8-13 on the left and SMALL over 1-6
 * on the right, the drawn number under the side it belongs to (a 7 in the
 * middle), and the rule for a 7. */
#define DU_ROW_HEAD   14
#define DU_ROW_CHOICE 16
#define DU_ROW_RANGE  18
#define DU_ROW_NUMBER 20  /* and 21: the digits are two tiles high */
#define DU_ROW_SEVEN  23
#define DU_ROWS       10
#define DU_BIG_COL   1  /* "BIG" and "8-13" from here; the number's four columns too */
#define DU_SMALL_COL 5  /* "SMALL" (to column 9, a column clear of the panel's edge) */
#define DU_SMALL_RANGE 7  /* "1-6", flush right under SMALL as 8-13 is flush left under BIG */
#define DU_SMALL_NUM 6  /* the number's four columns */
#define DU_MID_COL   3

static void clear_double_panel(void) { fill(DU_ROW_HEAD, 0, DU_ROWS, 11, ART_PANEL, TB_ART); }

static void offer_win(void) {
  light_pay_line(0);
  message("TAKE SCORE OR DOUBLE UP");
  state = ST_WIN;
  timer = 0;
}

static void begin_take(void) {
  clear_double_panel();
  message("");
  state = ST_TAKE;
  timer = 0;
}

static void step_pay(void) {
  const uint8_t top = win_line < TOP_LINES;
  if (top && (timer & 7) == 0) {
    /* The celebration: the pay line, its line in the pay table and the
     * message flash together. */
    const uint8_t lit = (timer & 8) != 0;
    light_pay_line(lit);
    draw_pay_odds(win_line, lit ? TB_INVERSE : TB_WHITE);
    message_in(lit ? TB_ALERT : TB_INVERSE, BIG_WIN);
  }
  if (win < win_due && (timer & 1) == 0) {
    win += count_step(win_due - win);
    sound_play(SND_TICK);
    status_dirty = 1;
  }
  if (!top && (pressed & B_TAKE)) {
    win = win_due;
    status_dirty = 1;
    begin_take();
    return;
  }
  if (win == win_due && (!top || timer >= FANFARE_FRAMES)) offer_win();
}

/* One 16 x 16 digit (or BIG_QUESTION) of the double up: four tiles. */
static void big_digit(volatile uint8_t* p, uint8_t digit) {
  const uint8_t code = (uint8_t)(4 * digit);
  p[0] = code;
  p[1] = (uint8_t)(code + 1);
  p[64] = (uint8_t)(code + 2);
  p[65] = (uint8_t)(code + 3);
  p[ATTR_OFFSET] = p[ATTR_OFFSET + 1] = p[ATTR_OFFSET + 64] = p[ATTR_OFFSET + 65] = TB_BIGDIGIT;
}

/* The number of the double up in the four columns from `col`: two digits,
 * or one in the middle; 0 shows a question mark. */
static void big_digits(uint8_t col, uint8_t value) {
  volatile uint8_t* p = TILE_CODES + DU_ROW_NUMBER * 64 + col;
  fill(DU_ROW_NUMBER, 0, 2, 11, ART_PANEL, TB_ART);
  if (value >= 10) {
    big_digit(p, 1);
    big_digit(p + 2, (uint8_t)(value - 10));
  } else {
    big_digit(p + 1, value ? value : BIG_QUESTION);
  }
}

static void draw_choice(uint8_t choice) {
  text(DU_ROW_CHOICE, DU_BIG_COL, choice == B_STOPA ? TB_INVERSE : TB_CYAN, "BIG");
  text(DU_ROW_CHOICE, DU_SMALL_COL, choice == B_STOPC ? TB_INVERSE : TB_CYAN, "SMALL");
}

static void step_win(void) {
  /* The paying line blinks in the pay table. */
  if ((timer & 15) == 0) draw_pay_odds(win_line, (timer & 16) ? TB_WHITE : TB_INVERSE);
  if (pressed & B_TAKE) {
    begin_take();
  } else if ((pressed & B_STOPB) && win < 50000) {
    clear_double_panel();
    text(DU_ROW_HEAD, PANEL_LEFT, TB_YELLOW, "DOUBLE UP");
    draw_choice(0);
    text(DU_ROW_RANGE, DU_BIG_COL, TB_WHITE, "8-13");
    text(DU_ROW_RANGE, DU_SMALL_RANGE, TB_WHITE, "1-6");
    big_digits(DU_MID_COL, 0);
    text(DU_ROW_SEVEN, 2, TB_WHITE, "7 LOSES");
    message("BIG OR SMALL ?");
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
  draw_choice(choice);
  message("");
  state = ST_DRAW;
  timer = 0;
}

static void step_draw(void) {
  /* The numbers run for a moment before the drawn one shows. */
  if (timer < 40) {
    if ((timer & 3) == 0) {
      big_digits(DU_MID_COL, (uint8_t)(((frame * 7) % 13) + 1));
      sound_play(SND_SHUFFLE);
    }
    return;
  }
  drawn = (uint8_t)(random_below(13) + 1);
  big_digits(drawn >= 8 ? DU_BIG_COL : drawn <= 6 ? DU_SMALL_NUM : DU_MID_COL, drawn);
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
  uint8_t amount;
  if (win == 0) {
    if (win_line != NO_LINE) draw_pay_odds(win_line, TB_WHITE);
    win_line = NO_LINE;
    message_idle();
    state = ST_IDLE;
    timer = 0;
    return;
  }
  amount = count_step(win);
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
  static char line[32];
  uint32_t paid = books.credits;
  uint8_t pulses = 0, n;
  if (!paid) return;
  books.total_out += paid;
  books.credits = 0;
  books_commit();
  if (screen == SCREEN_GAME) {
    memcpy(line, "PAID OUT ", 9);
    n = (uint8_t)(9 + decimal(line + 9, paid));
    memcpy(line + n, "  -  KEY IN TO PLAY", 20);
    message(line);
  }
  while (paid && pulses < 250) {
    paid = paid > keyin_value ? paid - keyin_value : 0;
    ++pulses;
  }
  meter_pulse(METER_OUT, pulses);
  sound_play(SND_COIN);
  status_dirty = 1;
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
      /* A short tune now and then, not all the time. */
      if (!--tune_in) {
        sound_play(SND_ATTRACT);
        tune_in = TUNE_EVERY;
      }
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
    case ST_PAY:
      step_pay();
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
        if (win_line != NO_LINE) draw_pay_odds(win_line, TB_WHITE);
        win_line = NO_LINE;
        message_idle();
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
  uint8_t standing[3];
  PortMeters = 0;
  sound_init();
  read_settings();
  books_open();
  palette_init();
  palette_level(0);
  if (bet > max_bet) bet = max_bet;
  /* The reels stand where chance puts them, on no paying line. */
  pick_symbols(NO_LINE, standing);
  reels_place(standing);
  next_screen = SCREEN_ATTRACT;
  enter_screen();
  for (;;) {
    uint8_t t;
    wait_frame();
    ++frame;
    random_stir();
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
