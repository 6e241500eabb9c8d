/* The board as the game program sees it: ports, video memory, the routines
 * of the start-up file and the pieces the game's files share. */
#ifndef SLVR_BOARD_H
#define SLVR_BOARD_H

#include <stdint.h>

/* Input latches, active low. */
__sfr __at 0x00 PortIn00;  /* bit 0 STOP A, bit 2 STOP B, bit 4 STOP C */
__sfr __at 0x01 PortIn01;  /* bit 0 BET, bit 2 SMALL, bit 4 START */
__sfr __at 0x11 PortIn11;  /* bit 3 KEY IN, bit 4 BIG, bit 5 DOUBLE UP, bit 7 TAKE SCORE */
__sfr __at 0x12 PortIn12;  /* bit 7 KEY OUT */
__sfr __at 0x02 PortDip02;
__sfr __at 0x10 PortDip10;
__sfr __at 0x20 PortMeters; /* bits 1..4 drive the electromechanical meters */
__sfr __at 0x30 PsgAddress;
__sfr __at 0x31 PsgData;
__sfr __at 0x40 PalAIndex;  /* colour number; three data accesses per colour */
__sfr __at 0x41 PalAData;   /* 6-bit components, R, G, B */
__sfr __at 0x42 PalAMask;
__sfr __at 0x50 PalBIndex;
__sfr __at 0x51 PalBData;
__sfr __at 0x52 PalBMask;
__sfr __at 0x70 PortControl;

/* PortControl values: bit 4 enables the frame NMI, bit 0 set selects the
 * single reel layout, clear the three-reel layout. */
#define CONTROL_SINGLE 0x11
#define CONTROL_THREE  0x10

/* The visible tile rows 0..27 are map rows 2..29. */
#define TILE_CODES ((volatile uint8_t*)0x8880)
#define ATTR_OFFSET 0x800
#define REEL_MAP0 ((volatile uint8_t*)0x9800)  /* single layout */
#define REEL_MAP1 ((volatile uint8_t*)0x9A00)  /* three bands, top to bottom */
#define REEL_MAP2 ((volatile uint8_t*)0x9C00)
#define REEL_MAP3 ((volatile uint8_t*)0x9E00)
#define SCROLL0 ((volatile uint8_t*)0xB000)
#define SCROLL1 ((volatile uint8_t*)0xB200)
#define SCROLL2 ((volatile uint8_t*)0xB400)
#define SCROLL3 ((volatile uint8_t*)0xB600)

/* Buttons as the game reads them, one bit each. */
#define B_STOPA  0x01  /* also BIG */
#define B_STOPB  0x02  /* also DOUBLE UP */
#define B_STOPC  0x04  /* also SMALL */
#define B_BET    0x08
#define B_START  0x10
#define B_TAKE   0x20
#define B_KEYIN  0x40
#define B_KEYOUT 0x80

/* From crt0.s. */
void wait_frame(void);
uint8_t board_random(void);  /* LD A,R: the board's generator */

/* fast.s */
void scroll_wave(uint8_t phase);
void put_cell(uint8_t code, volatile uint8_t* p);
void put_scroll(uint8_t value, volatile uint8_t* p);

/* Shared with the NMI: single bytes only. */
extern volatile uint8_t frame_flag;
extern volatile uint8_t btn_held;
extern volatile uint8_t btn_toggle;  /* each press edge flips its bit */

/* video.c */
void text(uint8_t row, uint8_t col, uint8_t bank, const char* s);
void fill(uint8_t row, uint8_t col, uint8_t rows, uint8_t cols, uint8_t code, uint8_t bank);
void number(uint8_t row, uint8_t col, uint8_t bank, uint32_t value, uint8_t digits);
uint8_t decimal(char* out, uint32_t value);  /* writes the digits and a 0; returns their count */
void hex8(uint8_t row, uint8_t col, uint8_t bank, uint8_t value);
void clear_tiles(uint8_t code, uint8_t bank);
void palette_init(void);
void palette_level(uint8_t level);
extern uint8_t palette_b_ok;

/* random.c */
void random_stir(void);
uint8_t random_byte(void);
uint16_t random_word(void);
uint8_t random_below(uint8_t n);

/* paytable.c */
#define STRIP_LENGTH 8  /* symbols on a reel strip; a power of two */
#define PAY_LINES 10
#define ANY 0xFF        /* in a pay line: any symbol on that reel */
#define NO_LINE 0xFF
typedef struct {
  uint8_t symbol[3];  /* reels A, B, C, or ANY */
  uint8_t odds;       /* times the bet */
  uint16_t weight;    /* chances of 65536 that a spin draws this line */
} PayLine;
extern const PayLine pay_table[PAY_LINES];
extern const uint8_t strips[3][STRIP_LENGTH];
uint8_t strip_index(uint8_t reel, uint8_t symbol);
uint8_t pay_line(const uint8_t* symbols);  /* the line three pay line symbols pay, or NO_LINE */
void pick_symbols(uint8_t line, uint8_t* symbols);
uint8_t draw_outcome(uint8_t* symbols);    /* a spin's line, and the symbols that show it */

/* reels.c */
extern const uint8_t reel_column[3];
void reels_show(void);
void reels_place(const uint8_t* symbols);
void reel_start(uint8_t r);
void reel_stop(uint8_t r, uint8_t symbol);
uint8_t reel_spinning(uint8_t r);
uint8_t reel_symbol(uint8_t r, uint8_t row);  /* row 0 above the pay line, 1 on it, 2 below */
uint8_t reels_step(void);                     /* one frame; 1 while a reel moves */

/* sound.c */
#define SND_COIN   0
#define SND_BET    1
#define SND_START  2
#define SND_SPIN   3
#define SND_STOP   4
#define SND_WIN    5
#define SND_LOSE   6
#define SND_TICK   7
#define SND_SHUFFLE 8
#define SND_DOUBLE 9
#define SND_FANFARE 10      /* the top lines: melody and bass together */
#define SND_ATTRACT 11      /* the attract screen's tune, melody and bass */
void sound_init(void);
void sound_play(uint8_t effect);
void sound_stop_spin(void);
void sound_update(void);
uint8_t psg_read(uint8_t reg);

#endif
