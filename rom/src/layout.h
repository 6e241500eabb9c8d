/* Numbering shared by the game program (built by SDCC) and the graphics
 * generator (built by the host compiler): palette indices, tile banks and
 * tile codes. Plain macros only, so that both compilers read it. */
#ifndef SLVR_LAYOUT_H
#define SLVR_LAYOUT_H

/* Palette indices. 0 is the hole through which the reel layer shows; the
 * game uses 0..PAL_COUNT-1 and never the entries the frame picture owns. */
#define PAL_CLEAR      0
#define PAL_BLACK      1
#define PAL_NAVY       2
#define PAL_BLUE       3
#define PAL_SKY        4
#define PAL_WHITE      5
#define PAL_LGREY      6
#define PAL_DGREY      7
#define PAL_RED        8
#define PAL_DRED       9
#define PAL_PINK      10
#define PAL_YELLOW    11
#define PAL_GOLD      12
#define PAL_PALEYEL   13
#define PAL_GREEN     14
#define PAL_DGREEN    15
#define PAL_LGREEN    16
#define PAL_ORANGE    17
#define PAL_DORANGE   18
#define PAL_PURPLE    19
#define PAL_DPURPLE   20
#define PAL_LPURPLE   21
#define PAL_CREAM     22
#define PAL_SHADE     23
#define PAL_CYAN      24
#define PAL_BROWN     25
#define PAL_TITLE0    26   /* eight shades, top to bottom of the big letters */
#define PAL_SKY0      34   /* eight shades of the attract background */
#define PAL_MAGENTA   42
#define PAL_COUNT     43

/* Tile layer banks (attribute bits 0-4). Banks 0..7 hold the font in one
 * colour scheme each: code 0 fully transparent, code 1 solid background,
 * codes 0x20..0x5F the characters. */
#define TB_WHITE       0   /* white on navy */
#define TB_YELLOW      1   /* yellow on navy */
#define TB_RED         2   /* pink on navy */
#define TB_GREEN       3   /* light green on navy */
#define TB_CYAN        4   /* cyan on navy */
#define TB_INVERSE     5   /* navy on yellow */
#define TB_ALERT       6   /* white on red */
#define TB_FLOAT       7   /* yellow, black outline, transparent background */
#define TB_ART         8   /* frame pieces and small symbols */
#define TB_BIGDIGIT    9   /* 16 x 16 digits, four tiles each */

#define TC_CLEAR       0x00
#define TC_SOLID       0x01

/* Codes in TB_ART. */
#define ART_PANEL      0x00  /* navy fill */
#define ART_FRAME_TL   0x01  /* gold bevelled frame around a reel window */
#define ART_FRAME_T    0x02
#define ART_FRAME_TR   0x03
#define ART_FRAME_L    0x04
#define ART_FRAME_R    0x05
#define ART_FRAME_BL   0x06
#define ART_FRAME_B    0x07
#define ART_FRAME_BR   0x08
#define ART_ARROW_L    0x09  /* pay line markers, pointing into the reels */
#define ART_ARROW_R    0x0A
#define ART_DIVIDER    0x0B  /* gold bar between the reel bands */
#define ART_BG         0x0C  /* patterned blue background */
#define ART_RULE       0x0D  /* thin horizontal line for panels */
#define ART_LINE_L     0x0E  /* red pay line across the gaps of the frame */
#define ART_STRIPE     0x0F  /* title bar stripe */
#define ART_DIVIDER_LIT 0x10 /* the divider and arrows lit, for a flashing pay line */
#define ART_ARROW_L_LIT 0x11
#define ART_ARROW_R_LIT 0x12
#define ART_ICON       0x40  /* small symbols: symbol s at 0x40 + 6 s, 3 wide, 2 high */

/* Codes in TB_BIGDIGIT: digit d at 4 d (top left, top right, bottom left,
 * bottom right); 0x28 a big question mark. */
#define BIG_QUESTION   10

/* Reel layer banks (attribute bits 0-2). */
#define RB_SYMBOLS     0   /* symbol s: upper half of column c at 16 s + c, lower half at 16 s + 8 + c */
#define RB_TITLE       1   /* big letter L (A..Z), column c at 3 (L - 'A') + c */
#define RB_SKY         2   /* attract background tiles */

/* A symbol's cell on the strip is 48 x 64 pixels, two reel tiles tall, so
 * that the strip's pitch is the pitch of the window's three rows (a 56-line
 * band and an 8-line bar). The picture sits in lines ART_TOP..ART_TOP+31 of
 * the cell; lines 0..3 and 60..63, which the bars cover when the reel
 * stands, hold only the reel surface. */
#define SYMBOL_COLUMNS 6
#define SYMBOL_LINES   64
#define SYMBOL_ART_TOP 16
#define SYMBOL_HIDDEN  4
#define SYMBOL_COUNT   8
#define SYM_SEVEN      0
#define SYM_BAR        1
#define SYM_STAR       2
#define SYM_BELL       3
#define SYM_MELON      4
#define SYM_PLUM       5
#define SYM_ORANGE     6
#define SYM_CHERRY     7
#define RC_BLANK       0x80  /* plain reel surface */

#define TITLE_COLUMNS  3     /* a big letter is 24 x 32 pixels */
#define SKY_TILES      8     /* RB_SKY codes 0..7: star fields */

#endif
