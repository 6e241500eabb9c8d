/*
 * Measures and draws Big5 byte strings with the FontGlyphs bitmaps, and converts them to UTF-8
 * through the same table. The measuring, drawing and converting loops step with NextCode and look
 * each code up with FindGlyph, so they agree on where a character begins. Measuring and drawing
 * both take widths from AdvanceOf, missing characters included, which keeps a measured width equal
 * to the pen movement of the drawn text.
 */
#include "video/text.h"

#include <algorithm>
#include <cstring>

namespace {

// Half-width and full-width cells of characters the font does not have.
constexpr int32_t MissingHalfAdvance = 8;
constexpr int32_t MissingFullAdvance = 16;

bool IsLeadByte(uint8_t b) { return b >= 0x81 && b <= 0xFE; }

// Splits off the character at text[i]: its code and its byte count.
uint16_t NextCode(const char* text, size_t length, size_t i, size_t* bytes) {
  const auto b = static_cast<uint8_t>(text[i]);
  // A lead byte at the very end has no partner and counts as a one-byte character, so text[i + 1]
  // is not read past length.
  if (IsLeadByte(b) && i + 1 < length) {
    *bytes = 2;
    return static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(text[i + 1]));
  }
  *bytes = 1;
  return b;
}

int32_t AdvanceOf(const FontGlyph* glyph, uint16_t code) {
  if (glyph) return glyph->Advance;
  // Two-byte codes start at 0x8100, so comparing with 0xFF tells full-width from half-width.
  return code > 0xFF ? MissingFullAdvance : MissingHalfAdvance;
}

void FillCell(const PixelTarget& target, int32_t x, int32_t y, int32_t w, uint8_t index) {
  // Clips before looping: a 16 wide cell at x = -4 fills columns 0..11, and a cell wholly outside
  // leaves an empty range.
  const int32_t x0 = std::max(x, 0), x1 = std::min(x + w, target.Width);
  const int32_t y0 = std::max(y, 0), y1 = std::min(y + FontHeight, target.Height);
  for (int32_t row = y0; row < y1; ++row)
    for (int32_t col = x0; col < x1; ++col) target.Pixels[row * target.Pitch + col] = index;
}

void DrawGlyph(const PixelTarget& target, int32_t x, int32_t y, const FontGlyph& glyph,
               uint8_t colour) {
  for (int32_t row = 0; row < FontHeight; ++row) {
    const int32_t py = y + row;
    if (py < 0 || py >= target.Height) continue;
    const uint16_t bits = glyph.Rows[row];
    // Starting at Left puts the first inked column on the pen position: with Left 2, bit 13 is
    // tested first and lands on x.
    for (int32_t col = glyph.Left; col < glyph.Width; ++col) {
      if (!(bits >> (15 - col) & 1)) continue;
      const int32_t px = x + col - glyph.Left;
      if (px < 0 || px >= target.Width) continue;
      target.Pixels[py * target.Pitch + px] = colour;
    }
  }
}

}  // namespace

const FontGlyph* FindGlyph(uint16_t code) {
  const FontGlyph* end = FontGlyphs + FontGlyphCount;
  // The binary search relies on the table being sorted by Code. It may return end, which must be
  // ruled out before Code is read.
  const FontGlyph* g = std::lower_bound(
      FontGlyphs, end, code, [](const FontGlyph& a, uint16_t c) { return a.Code < c; });
  return g != end && g->Code == code ? g : nullptr;
}

TextSize MeasureText(const char* text, size_t length) {
  int32_t width = 0;
  for (size_t i = 0, n; i < length; i += n) {
    const uint16_t code = NextCode(text, length, i, &n);
    width += AdvanceOf(FindGlyph(code), code);
  }
  return {width, FontHeight};
}

TextSize MeasureText(const char* text) { return MeasureText(text, std::strlen(text)); }

void DrawText(const PixelTarget& target, int32_t x, int32_t y, const char* text, size_t length,
              uint8_t colour, int32_t background) {
  // n has no value until NextCode sets it in the body; it is 1 or 2, so the loop always advances.
  for (size_t i = 0, n; i < length; i += n) {
    const uint16_t code = NextCode(text, length, i, &n);
    const FontGlyph* glyph = FindGlyph(code);
    const int32_t advance = AdvanceOf(glyph, code);
    if (background >= 0) FillCell(target, x, y, advance, static_cast<uint8_t>(background));
    // A character without a glyph still gets its background cell and moves the pen.
    if (glyph) DrawGlyph(target, x, y, *glyph, colour);
    x += advance;
  }
}

void DrawText(const PixelTarget& target, int32_t x, int32_t y, const char* text, uint8_t colour,
              int32_t background) {
  DrawText(target, x, y, text, std::strlen(text), colour, background);
}

// An empty text counts as covered.
bool FontCovers(const char* text) {
  const size_t length = std::strlen(text);
  for (size_t i = 0, n; i < length; i += n)
    if (!FindGlyph(NextCode(text, length, i, &n))) return false;
  return true;
}

namespace {

bool IsUtf8(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    int follow = 0;
    if (*p < 0x80) follow = 0;
    else if ((*p & 0xE0) == 0xC0) follow = 1;
    else if ((*p & 0xF0) == 0xE0) follow = 2;
    else if ((*p & 0xF8) == 0xF0) follow = 3;
    else return false;
    ++p;
    // The terminating zero fails the continuation test, so a sequence cut short ends the scan
    // inside the string.
    for (int i = 0; i < follow; ++i, ++p)
      if ((*p & 0xC0) != 0x80) return false;
  }
  return true;
}

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // For example 0x5927 becomes E5 A4 A7.
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string TextToUtf8(const char* text) {
  if (!text) return {};
  // Plain ASCII passes this test too and is returned unchanged.
  if (IsUtf8(text)) return text;
  const size_t length = std::strlen(text);
  std::string out;
  out.reserve(length * 2);
  for (size_t i = 0, n; i < length; i += n) {
    const uint16_t code = NextCode(text, length, i, &n);
    if (code < 0x80) {
      out += static_cast<char>(code);  // controls too: line breaks, tabs
      continue;
    }
    const FontGlyph* glyph = FindGlyph(code);
    AppendUtf8(out, glyph ? glyph->Unicode : '?');
  }
  return out;
}
