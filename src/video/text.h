#pragma once
// Text on the program's 8-bit pictures, standing in for the system's text
// output and text measuring: a bitmap font 16 pixels tall, half-width
// glyphs 8 pixels wide and full-width (Chinese) glyphs 16 pixels wide,
// drawn without smoothing, so every pixel of a text is exactly its colour
// index.
//
// Texts are byte strings in code page 950 (Big5): a byte 0x81..0xFE
// followed by another byte is one full-width character, every other byte a
// half-width one. Half-width characters are spaced by their ink: each takes
// its drawn width plus one blank column, a space four columns; full-width
// characters always take 16. A half-width character with ink beside a
// full-width one keeps a second blank column from it.
//
// The glyphs are the ones the program's fixed texts need, taken from GNU
// Unifont when the program is built.

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int32_t FontHeight = 16;

struct TextSize {
  int32_t Width;
  int32_t Height;
};

// An 8-bit picture in memory; drawing is clipped to Width x Height.
struct PixelTarget {
  uint8_t* Pixels;
  int32_t Width;
  int32_t Height;
  int32_t Pitch;  // bytes from one row to the next
};

// Tight: each half-width character after another moves left by up to three
// columns, as far as a blank pixel still parts the two inks in every row
// (they may meet corner to corner), and the text is measured to its last
// ink column; for a label that would not fit its box otherwise.
enum class TextSpacing : uint8_t { Normal, Tight };

// What `text` (`length` bytes) takes when drawn: the sum of the advances
// and of the spacing between characters, and FontHeight.
TextSize MeasureText(const char* text, size_t length, TextSpacing spacing = TextSpacing::Normal);
TextSize MeasureText(const char* text);

// Draws `text` with its top-left corner at (x, y). Glyph pixels get
// `colour`. With `background` 0..255 each character's whole cell (its
// advance x FontHeight) is filled with it first; with -1 only glyph pixels
// are written.
void DrawText(const PixelTarget& target, int32_t x, int32_t y, const char* text, size_t length,
              uint8_t colour, int32_t background, TextSpacing spacing = TextSpacing::Normal);
void DrawText(const PixelTarget& target, int32_t x, int32_t y, const char* text, uint8_t colour,
              int32_t background);

// True when every character of `text` has a glyph in the font.
bool FontCovers(const char* text);

// `text` as UTF-8, for the host's terminal and window titles: a text that
// is valid UTF-8 already (a path, a message of the C library) is kept; any
// other is taken as code page 950 and each character the font does not
// carry becomes '?'.
std::string TextToUtf8(const char* text);

// The glyph table, generated from the font at build time and sorted by Code.
// Code: the byte for a half-width character, lead byte x 256 + trail byte
// for a full-width one. Rows: bit 15 is the leftmost column.
struct FontGlyph {
  uint16_t Code;
  uint8_t Width;    // 8 or 16: the cell the glyph is drawn from
  uint8_t Left;     // the cell's first column drawn at the pen position
  uint8_t Advance;  // pen movement
  uint16_t Rows[FontHeight];
  uint32_t Unicode;  // the character it stands for
};
extern const FontGlyph FontGlyphs[];
extern const size_t FontGlyphCount;
const FontGlyph* FindGlyph(uint16_t code);
