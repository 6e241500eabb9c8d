// make_graphics: draws the demo game's graphics and writes the two raw
// blocks the packer takes: reel tiles (8 x 32, 256 bytes each) and tile
// layer tiles (8 x 8, 64 bytes each), one palette index per pixel.
//
// Everything is drawn here from shapes and from the 5 x 7 font below, so
// the art can be reviewed and changed as source. Palette indices and tile
// codes come from rom/src/layout.h, which the game program shares.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "layout.h"

namespace {

// ---------------------------------------------------------------- font
// 5 x 7 glyphs for 0x20..0x5F, seven rows of five cells per character, top
// row first; '#' is ink.
const char* const Font[64][7] = {
    {".....", ".....", ".....", ".....", ".....", ".....", "....."},  // space
    {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."},  // !
    {".#.#.", ".#.#.", ".....", ".....", ".....", ".....", "....."},  // "
    {".#.#.", "#####", ".#.#.", ".#.#.", "#####", ".#.#.", "....."},  // #
    {"..#..", ".####", "#.#..", ".###.", "..#.#", "####.", "..#.."},  // $
    {"##..#", "##.#.", "...#.", "..#..", ".#...", "#.###", "#..##"},  // %
    {".##..", "#..#.", ".##..", ".#...", "#.#.#", "#..#.", ".##.#"},  // &
    {"..#..", "..#..", ".....", ".....", ".....", ".....", "....."},  // '
    {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."},  // (
    {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."},  // )
    {".....", "..#..", "#.#.#", ".###.", "#.#.#", "..#..", "....."},  // *
    {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."},  // +
    {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."},  // ,
    {".....", ".....", ".....", "#####", ".....", ".....", "....."},  // -
    {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."},  // .
    {"....#", "...#.", "...#.", "..#..", ".#...", ".#...", "#...."},  // /
    {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."},  // 0
    {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."},  // 1
    {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},  // 2
    {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."},  // 3
    {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."},  // 4
    {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."},  // 5
    {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."},  // 6
    {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."},  // 7
    {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."},  // 8
    {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."},  // 9
    {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."},  // :
    {".....", ".##..", ".##..", ".....", ".##..", "..#..", ".#..."},  // ;
    {"...#.", "..#..", ".#...", "#....", ".#...", "..#..", "...#."},  // <
    {".....", ".....", "#####", ".....", "#####", ".....", "....."},  // =
    {".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#..."},  // >
    {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."},  // ?
    {".###.", "#...#", "....#", ".##.#", "#.#.#", "#.#.#", ".###."},  // @
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // A
    {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."},  // B
    {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."},  // C
    {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."},  // D
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},  // E
    {"#####", "#....", "#....", "####.", "#....", "#....", "#...."},  // F
    {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"},  // G
    {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // H
    {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."},  // I
    {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."},  // J
    {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"},  // K
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},  // L
    {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"},  // M
    {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"},  // N
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // O
    {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."},  // P
    {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"},  // Q
    {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"},  // R
    {".####", "#....", "#....", ".###.", "....#", "....#", "####."},  // S
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},  // T
    {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // U
    {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."},  // V
    {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."},  // W
    {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"},  // X
    {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."},  // Y
    {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"},  // Z
    {".###.", ".#...", ".#...", ".#...", ".#...", ".#...", ".###."},  // [
    {"#....", ".#...", ".#...", "..#..", "...#.", "...#.", "....#"},  // backslash
    {".###.", "...#.", "...#.", "...#.", "...#.", "...#.", ".###."},  // ]
    {"..#..", ".#.#.", "#...#", ".....", ".....", ".....", "....."},  // ^
    {".....", ".....", ".....", ".....", ".....", ".....", "#####"},  // _
};

// True where the glyph of character c has ink at (x 0..4, y 0..6).
bool Ink(char c, int x, int y) {
  // The font table has no lower case, so small letters are folded to capitals before the range
  // test below.
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // This test must come before the table lookup: anything outside the glyph or the font reads as
  // no ink. Where char is signed, bytes from 0x80 up are negative and fail the first comparison.
  if (c < 0x20 || c > 0x5F || x < 0 || x > 4 || y < 0 || y > 6) return false;
  return Font[c - 0x20][y][x] == '#';
}

// ---------------------------------------------------------------- canvas
struct Canvas {
  // Pixels lie row by row, one palette index each: in a canvas 48 wide, (5, 2) is px[101].
  int w, h;
  std::vector<uint8_t> px;
  Canvas(int width, int height, uint8_t fill) : w(width), h(height), px(static_cast<size_t>(width * height), fill) {}
  // at() and get() do not check their coordinates. An x equal to w lands on the first pixel of the
  // next row, so callers stay in range or ask in() first; set() instead drops what falls outside.
  uint8_t& at(int x, int y) { return px[static_cast<size_t>(y * w + x)]; }
  uint8_t get(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
  bool in(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  void set(int x, int y, uint8_t c) {
    if (in(x, y)) at(x, y) = c;
  }
};

using Inside = std::function<bool(double, double)>;

// Fills a shape with a bevel: light where the pixel up-left is outside,
// dark where the pixel down-right is outside, and a black outline around
// it drawn over whatever lay there (so later shapes sit in front).
void Shape(Canvas& c, const Inside& inside, uint8_t base, uint8_t light, uint8_t dark, bool outline = true) {
  // The shape is sampled at pixel centres, so pixel 10 spans 10..11 and is tested at 10.5. The
  // test works outside the canvas too, so a shape cut off by the edge gets no false bevel there.
  auto hit = [&](int x, int y) { return inside(x + 0.5, y + 0.5); };
  if (outline)
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        // Only pixels outside the shape become outline, so a shape grows by one pixel on every
        // side, diagonals included, and needs that much room.
        if (hit(x, y)) continue;
        bool near = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) near = near || hit(x + dx, y + dy);
        if (near) c.at(x, y) = PAL_BLACK;
      }
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      if (!hit(x, y)) continue;
      uint8_t colour = base;
      // Looking two pixels down-right makes the dark edge wider than the light one. The light test
      // comes second, so it wins where a part is so thin that both hold.
      if (!hit(x + 1, y + 1) || !hit(x + 2, y + 2)) colour = dark;
      if (!hit(x - 1, y - 1)) colour = light;
      c.at(x, y) = colour;
    }
}

// The parameters are captured by value, so the returned test outlives this call. Neither radius
// may be zero, as both divide.
Inside Ellipse(double cx, double cy, double rx, double ry) {
  return [=](double x, double y) {
    const double u = (x - cx) / rx, v = (y - cy) / ry;
    return u * u + v * v <= 1.0;
  };
}

// Even-odd rule: a point is inside when a ray from it towards larger x crosses the border an odd
// number of times. This handles concave outlines such as the seven and the star, in either point
// order.
Inside Polygon(std::vector<std::pair<double, double>> pts) {
  return [pts](double x, double y) {
    bool in = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const auto [xi, yi] = pts[i];
      const auto [xj, yj] = pts[j];
      // One end must lie above y and the other not, so a corner shared by two edges is not counted
      // twice. Horizontal edges fail this test, which keeps the division by yj - yi from being by
      // zero.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  };
}

// A stroke of the given half width from (x0, y0) to (x1, y1).
Inside Stroke(double x0, double y0, double x1, double y1, double half) {
  // The distance is measured to the nearest point of the segment; t is how far along it that point
  // lies, 0 at the first end and 1 at the second. The ends must differ, since the squared length
  // divides.
  return [=](double x, double y) {
    const double dx = x1 - x0, dy = y1 - y0;
    double t = ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy);
    // Clamping t makes points beyond an end measure to that end, which gives the stroke round
    // caps.
    t = std::clamp(t, 0.0, 1.0);
    const double ex = x - (x0 + t * dx), ey = y - (y0 + t * dy);
    return ex * ex + ey * ey <= half * half;
  };
}

// Draws ink alone and leaves the background as it was. A character advances six cells, the five of
// the glyph and a blank one, so "BAR" at scale 2 is 3 * 12 - 2 = 34 pixels wide.
void Text(Canvas& c, int x, int y, const char* s, int scale, uint8_t ink) {
  for (; *s; ++s, x += 6 * scale)
    for (int gy = 0; gy < 7 * scale; ++gy)
      for (int gx = 0; gx < 5 * scale; ++gx)
        if (Ink(*s, gx / scale, gy / scale)) c.set(x + gx, y + gy, ink);
}

// ---------------------------------------------------------------- symbols
constexpr int SymW = 8 * SYMBOL_COLUMNS, SymH = 32;

// The coordinates are for a canvas of 48 x 32. Calls run from back to front, because each Shape
// paints over the ones before it, outline included. A value without a case leaves the canvas
// unchanged.
void DrawSymbol(Canvas& c, int s) {
  switch (s) {
    case SYM_SEVEN:
      Shape(c, Polygon({{10, 3}, {38, 3}, {38, 9}, {26, 29}, {16, 29}, {29, 10}, {10, 10}}), PAL_RED, PAL_PINK,
            PAL_DRED);
      break;
    case SYM_BAR: {
      // With pixel centres these bounds cover columns 4..43 and rows 7..24. The lettering below
      // takes rows 9..22, which leaves two rows of the plate above and below it.
      Shape(c, [](double x, double y) { return x > 4 && x < 44 && y > 7 && y < 25; }, PAL_BLACK, PAL_LGREY,
            PAL_DGREY);
      Text(c, 7, 9, "BAR", 2, PAL_YELLOW);
      break;
    }
    case SYM_STAR: {
      std::vector<std::pair<double, double>> pts;
      for (int i = 0; i < 10; ++i) {
        // Ten points, 36 degrees apart, alternate between the outer and the inner radius. They
        // start at -90 degrees, which is up because y grows downwards: point 0 is (24, 2), point 1
        // about (28.4, 11.7). The factor 1.15 below widens the star.
        const double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 6.5 : 15.0;
        pts.push_back({24 + r * std::cos(a) * 1.15, 17 + r * std::sin(a)});
      }
      Shape(c, Polygon(pts), PAL_YELLOW, PAL_PALEYEL, PAL_GOLD);
      break;
    }
    case SYM_BELL: {
      // The knob and the clapper come before the body, which then covers the parts of them that
      // reach into it.
      Shape(c, Ellipse(24, 4, 2.5, 2.5), PAL_GOLD, PAL_YELLOW, PAL_BROWN);
      Shape(c, Ellipse(24, 26, 3.5, 3.5), PAL_GOLD, PAL_YELLOW, PAL_BROWN);
      Shape(c,
            [](double x, double y) {
              if (y < 5 || y > 26) return false;
              // The dome is the upper half of a circle of radius 7. The flare below starts at the
              // same half width at y = 12, so the two meet without a step; it reaches about 13.8
              // at y = 23, where the rim jumps to 15.
              if (y < 12) return (x - 24) * (x - 24) + (y - 12) * (y - 12) <= 49;
              const double half = y > 23 ? 15 : 7 + (y - 12) * 0.62;
              return std::fabs(x - 24) <= half;
            },
            PAL_YELLOW, PAL_PALEYEL, PAL_GOLD);
      break;
    }
    case SYM_MELON: {
      const Inside body = Ellipse(24, 16, 18, 12.5);
      Shape(c, body, PAL_GREEN, PAL_LGREEN, PAL_DGREEN);
      for (int y = 0; y < SymH; ++y)
        for (int x = 0; x < SymW; ++x) {
          // u runs from -1 to 1 across the melon. Its arc sine below turns it into an angle, so
          // equal stripes crowd together towards the sides as on a round body.
          const double u = (x + 0.5 - 24) / 18;
          // Stripes replace the base colour alone, so the bevel from Shape stays intact.
          if (!body(x + 0.5, y + 0.5) || c.get(x, y) != PAL_GREEN) continue;
          // The scaled angle lies within about -5..5. Adding 20 keeps it positive, because fmod of
          // a negative number is negative and would always pass the test below; being whole, 20
          // does not move the stripes.
          const double band = std::fmod(std::asin(std::clamp(u, -1.0, 1.0)) * 3.2 + 20, 1.0);
          if (band < 0.32) c.at(x, y) = PAL_DGREEN;
        }
      break;
    }
    case SYM_PLUM:
      // The stalk goes first so that the fruit hides its foot, and the leaf last so that it lies
      // in front of both.
      Shape(c, Stroke(24, 8, 27, 2, 1.0), PAL_BROWN, PAL_BROWN, PAL_BROWN);
      Shape(c, Ellipse(24, 18, 13, 11.5), PAL_PURPLE, PAL_LPURPLE, PAL_DPURPLE);
      Shape(c, Ellipse(32, 6, 5, 2.5), PAL_GREEN, PAL_LGREEN, PAL_DGREEN);
      // The crease steps one pixel to the right from row 19 down.
      for (int y = 10; y < 27; ++y) c.set(24 + (y > 18 ? 1 : 0), y, PAL_DPURPLE);
      c.set(18, 12, PAL_WHITE), c.set(19, 12, PAL_WHITE), c.set(18, 13, PAL_WHITE);
      break;
    case SYM_ORANGE: {
      const Inside body = Ellipse(24, 17, 13, 12.5);
      Shape(c, body, PAL_ORANGE, PAL_YELLOW, PAL_DORANGE);
      // Speckles every eleventh pixel of a row, six further right on each next row: x = 0 at y =
      // 0, and x = 6 at y = 1, as 42 + 13 = 55. This must follow the body's Shape, whose base
      // colour it looks for.
      for (int y = 0; y < SymH; ++y)
        for (int x = 0; x < SymW; ++x)
          if (c.get(x, y) == PAL_ORANGE && (x * 7 + y * 13) % 11 == 0) c.at(x, y) = PAL_DORANGE;
      Shape(c, Ellipse(28, 5, 5, 2.5), PAL_GREEN, PAL_LGREEN, PAL_DGREEN);
      c.set(19, 11, PAL_WHITE), c.set(20, 11, PAL_WHITE), c.set(19, 12, PAL_WHITE);
      break;
    }
    case SYM_CHERRY:
      // Both stalks end at the same point (27, 3). The cherries are drawn later and cover the
      // lower ends.
      Shape(c, Stroke(17, 16, 27, 3, 1.2), PAL_DGREEN, PAL_GREEN, PAL_DGREEN);
      Shape(c, Stroke(31, 17, 27, 3, 1.2), PAL_DGREEN, PAL_GREEN, PAL_DGREEN);
      Shape(c, Ellipse(34, 5, 6, 2.5), PAL_GREEN, PAL_LGREEN, PAL_DGREEN);
      Shape(c, Ellipse(16, 22, 7.5, 7), PAL_RED, PAL_PINK, PAL_DRED);
      Shape(c, Ellipse(31, 23, 7.5, 7), PAL_RED, PAL_PINK, PAL_DRED);
      c.set(13, 19, PAL_WHITE), c.set(14, 19, PAL_WHITE), c.set(13, 20, PAL_WHITE);
      c.set(28, 20, PAL_WHITE), c.set(29, 20, PAL_WHITE), c.set(28, 21, PAL_WHITE);
      break;
  }
}

// The reel surface: cream, darker towards both edges like a drum.
Canvas ReelSurface(int height) {
  Canvas c(SymW, height, PAL_CREAM);
  // The shade depends on x alone, so surfaces of different heights join one above another without
  // a seam.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < SymW; ++x)
      if (x < 2 || x >= SymW - 2) c.at(x, y) = PAL_SHADE;
  return c;
}

// The picture of a symbol, 48 x 32, on the reel surface.
Canvas Symbol(int s) {
  Canvas c = ReelSurface(SymH);
  DrawSymbol(c, s);
  return c;
}

// A symbol's cell on the strip: the picture in the middle of 64 lines of
// reel surface.
Canvas SymbolCell(int s) {
  Canvas cell = ReelSurface(SYMBOL_LINES);
  const Canvas art = Symbol(s);
  // The picture brings its own reel surface with the same shaded sides, so it blends into the
  // margins. SYMBOL_ART_TOP + 32 must not exceed SYMBOL_LINES, as at() does not check.
  for (int y = 0; y < SymH; ++y)
    for (int x = 0; x < SymW; ++x) cell.at(x, SYMBOL_ART_TOP + y) = art.get(x, y);
  return cell;
}

// ---------------------------------------------------------------- output
struct Blocks {
  // Both blocks are addressed by bank and code, 256 codes to a bank. Writing a tile again replaces
  // it.
  std::vector<uint8_t> reels, tiles;
  void PutReel(int bank, int code, const Canvas& c, int x0, int y0 = 0) {
    // Bank 1, code 2 is tile 258 and starts at byte 258 * 256 = 66048.
    const size_t base = static_cast<size_t>(bank * 256 + code) * 256;
    // The block grows only when a tile lies past its end, so tiles may come in any order. Codes
    // that are skipped hold index 0, and the block ends with its highest tile.
    if (reels.size() < base + 256) reels.resize(base + 256, 0);
    // The 8 x 32 source area must lie wholly inside the canvas, since get() does not check.
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 8; ++x) reels[base + static_cast<size_t>(y * 8 + x)] = c.get(x0 + x, y0 + y);
  }
  void PutTile(int bank, int code, const Canvas& c, int x0 = 0, int y0 = 0) {
    // The same scheme with 64 bytes a tile: bank 1, code 2 starts at 258 * 64 = 16512.
    const size_t base = static_cast<size_t>(bank * 256 + code) * 64;
    if (tiles.size() < base + 64) tiles.resize(base + 64, 0);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) tiles[base + static_cast<size_t>(y * 8 + x)] = c.get(x0 + x, y0 + y);
  }
};

// Glyphs are stored at their ASCII codes, which lets text() in video.c write characters straight
// into the map and choose the colours by bank. No lower case glyphs are drawn, and text() does not
// fold, so its strings need capitals.
void FontBank(Blocks& b, int bank, uint8_t ink, uint8_t paper, bool outline) {
  b.PutTile(bank, TC_CLEAR, Canvas(8, 8, PAL_CLEAR));
  b.PutTile(bank, TC_SOLID, Canvas(8, 8, paper));
  for (int ch = 0x20; ch < 0x60; ++ch) {
    // The glyph takes columns 1..5 and rows 0..6. Its shadow, one pixel down-right, reaches at
    // most column 6 and row 7, so at() needs no check here.
    Canvas c(8, 8, paper);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 5; ++x)
        if (Ink(static_cast<char>(ch), x, y)) {
          // Ink is written whatever is there, so it may replace the shadow of an earlier pixel,
          // while a shadow replaces paper alone. The shadow is black for outlined text, blue on
          // navy, and otherwise the paper colour, which means none.
          c.at(x + 1, y) = ink;
          // A shadow down-right keeps the text readable on any background.
          if (c.get(x + 2, y + 1) == paper) c.at(x + 2, y + 1) = outline ? PAL_BLACK : PAL_NAVY == paper ? PAL_BLUE : paper;
        }
    if (outline)
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          // Shadow pixels are already black and are skipped. The test below looks for ink, not
          // black, so the outline stays one pixel thick.
          if (c.get(x, y) != paper) continue;
          for (int d = 0; d < 4; ++d) {
            // d = 0..3 picks the neighbour to the right, left, below and above.
            const int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
            if (c.in(nx, ny) && c.get(nx, ny) == ink) c.at(x, y) = PAL_BLACK;
          }
        }
    b.PutTile(bank, ch, c);
  }
}

void ArtBank(Blocks& b) {
  const int A = TB_ART;
  b.PutTile(A, ART_PANEL, Canvas(8, 8, PAL_NAVY));

  // Frame pieces: a gold bevel, black on the side that meets the window.
  auto frame = [&](int code, bool left, bool right, bool top, bool bottom) {
    // The flags tell which sides of the window the piece belongs to; a corner sets two.
    Canvas c(8, 8, PAL_NAVY);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // Distance into the frame from the window side, per axis: the
        // window lies right of a left piece, below a top piece, and so on.
        int d = 99;
        if (left) d = std::min(d, 7 - x);
        if (right) d = std::min(d, x);
        if (top) d = std::min(d, 7 - y);
        if (bottom) d = std::min(d, y);
        if ((left || right) && (top || bottom)) {
          // Taking the larger distance makes the bands turn in an L that meets the straight
          // pieces. In the top left corner (7, 7) gives 0, black, and (4, 7) gives 3, gold; the
          // smaller one would run the bands on past the corner.
          const int dx = left ? 7 - x : x, dy = top ? 7 - y : y;
          d = std::max(dx, dy);  // corners turn square
        }
        static const uint8_t ramp[4] = {PAL_BLACK, PAL_GOLD, PAL_YELLOW, PAL_GOLD};
        // The bevel is four pixels deep; the outer four stay navy like the panel.
        if (d < 4) c.at(x, y) = ramp[d];
      }
    b.PutTile(A, code, c);
  };
  frame(ART_FRAME_TL, true, false, true, false);
  frame(ART_FRAME_T, false, false, true, false);
  frame(ART_FRAME_TR, false, true, true, false);
  frame(ART_FRAME_L, true, false, false, false);
  frame(ART_FRAME_R, false, true, false, false);
  frame(ART_FRAME_BL, true, false, false, true);
  frame(ART_FRAME_B, false, false, false, true);
  frame(ART_FRAME_BR, false, true, false, true);

  Canvas arrowL(8, 8, PAL_NAVY), arrowR(8, 8, PAL_NAVY);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // The halving rounds down, so reach is 1, 2, 3, 4, 4, 3, 2, 1 and the rows are 2, 4, 6, 8,
      // 8, 6, 4, 2 pixels long. The last pixel at the slanted edge is dark red; the right arrow
      // mirrors this through 7 - x.
      const int reach = 4 - std::abs(2 * y - 7) / 2;  // a triangle 8 rows tall
      if (x <= reach * 2 - 1) arrowL.at(x, y) = x == reach * 2 - 1 ? PAL_DRED : PAL_RED;
      if (7 - x <= reach * 2 - 1) arrowR.at(x, y) = 7 - x == reach * 2 - 1 ? PAL_DRED : PAL_RED;
    }
  // The plain arrows must be stored before the loop below, which recolours the same canvases in
  // place.
  b.PutTile(A, ART_ARROW_L, arrowL);
  b.PutTile(A, ART_ARROW_R, arrowR);

  // Lit: the arrows white hot, for the flashing pay line.
  for (Canvas* a : {&arrowL, &arrowR})
    for (uint8_t& p : a->px) p = p == PAL_RED ? PAL_WHITE : p == PAL_DRED ? PAL_YELLOW : p;
  b.PutTile(A, ART_ARROW_L_LIT, arrowL);
  b.PutTile(A, ART_ARROW_R_LIT, arrowR);
  Canvas divider(8, 8, PAL_GOLD);
  for (int x = 0; x < 8; ++x) {
    // The rows are uniform from left to right, so the tile repeats along a bar without a seam.
    divider.at(x, 0) = PAL_BLACK, divider.at(x, 7) = PAL_BLACK;
    divider.at(x, 1) = PAL_YELLOW, divider.at(x, 6) = PAL_BROWN;
  }
  b.PutTile(A, ART_DIVIDER, divider);

  Canvas lit(8, 8, PAL_PALEYEL);
  for (int x = 0; x < 8; ++x) {
    lit.at(x, 0) = PAL_RED, lit.at(x, 7) = PAL_RED;
    lit.at(x, 1) = PAL_WHITE, lit.at(x, 6) = PAL_YELLOW;
  }
  b.PutTile(A, ART_DIVIDER_LIT, lit);
  Canvas bg(8, 8, PAL_NAVY);
  // The two dots are four pixels apart both ways, so repeated tiles form an even diagonal pattern.
  bg.at(1, 1) = PAL_BLUE, bg.at(5, 5) = PAL_BLUE;
  b.PutTile(A, ART_BG, bg);

  Canvas rule(8, 8, PAL_NAVY);
  for (int x = 0; x < 8; ++x) rule.at(x, 3) = PAL_GOLD, rule.at(x, 4) = PAL_BROWN;
  b.PutTile(A, ART_RULE, rule);

  Canvas line(8, 8, PAL_NAVY);
  for (int x = 0; x < 8; ++x) line.at(x, 3) = PAL_RED, line.at(x, 4) = PAL_DRED;
  b.PutTile(A, ART_LINE_L, line);

  Canvas stripe(8, 8, PAL_PURPLE);
  for (int x = 0; x < 8; ++x) {
    stripe.at(x, 0) = PAL_LPURPLE, stripe.at(x, 1) = PAL_MAGENTA;
    stripe.at(x, 6) = PAL_DPURPLE, stripe.at(x, 7) = PAL_BLACK;
  }
  b.PutTile(A, ART_STRIPE, stripe);

  // Pay table icons: each symbol at half size, 24 x 16, on the panel. The
  // bar's lettering would not survive the halving, so that icon is drawn
  // at its own size with the font.
  for (int s = 0; s < SYMBOL_COUNT; ++s) {
    if (s == SYM_BAR) {
      Canvas icon(24, 16, PAL_NAVY);
      Shape(
          icon, [](double x, double y) { return x > 1 && x < 23 && y > 2 && y < 14; }, PAL_BLACK, PAL_LGREY, PAL_DGREY);
      Text(icon, 4, 5, "BAR", 1, PAL_YELLOW);
      // An icon takes six codes in reading order, three across and two down: t = 4 is the middle
      // tile of the lower row, cut from (8, 8).
      for (int t = 0; t < 6; ++t) b.PutTile(A, ART_ICON + 6 * s + t, icon, 8 * (t % 3), 8 * (t / 3));
      continue;
    }
    const Canvas big = Symbol(s);
    Canvas icon(24, 16, PAL_NAVY);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 24; ++x) {
        // The most frequent colour of the 2 x 2 block, the reel surface
        // counting least, so thin outlines and details survive.
        std::array<int, 256> count{};
        uint8_t best = PAL_CREAM;
        int bestCount = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            const uint8_t p = big.get(2 * x + dx, 2 * y + dy);
            // Surface colours are not counted at all, so a single outline pixel among three of
            // cream still wins its block.
            if (p == PAL_CREAM || p == PAL_SHADE) continue;
            // The colour that first reaches the highest count wins: red, black, black, red gives
            // black, since the second red only ties.
            if (++count[p] > bestCount) bestCount = count[p], best = p;
          }
        // A block of nothing but reel surface becomes panel colour, so the icon stands on the
        // panel without its cream background.
        icon.at(x, y) = bestCount ? best : PAL_NAVY;
      }
    for (int t = 0; t < 6; ++t) b.PutTile(A, ART_ICON + 6 * s + t, icon, 8 * (t % 3), 8 * (t / 3));
  }
}

void BigDigitBank(Blocks& b) {
  // The index is the digit's value, with the question mark last. Each takes four codes in reading
  // order, so 7 has 28..31, with 28 and 29 on top.
  for (int d = 0; d <= BIG_QUESTION; ++d) {
    Canvas c(16, 16, PAL_NAVY);
    const char ch = d == BIG_QUESTION ? '?' : static_cast<char>('0' + d);
    // The glyph is kept as a separate 0/1 mask so that the outline test below sees ink and not
    // colours already drawn.
    Canvas ink(16, 16, 0);
    // The doubled font is 10 x 14 and lands on columns 3..12 and rows 1..14, which leaves room for
    // the outline on every side.
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 10; ++x)
        if (Ink(ch, x / 2, y / 2)) ink.at(x + 3, y + 1) = 1;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        if (ink.get(x, y)) {
          c.at(x, y) = y < 8 ? PAL_WHITE : PAL_PALEYEL;
          continue;
        }
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (ink.in(x + dx, y + dy) && ink.get(x + dx, y + dy)) c.at(x, y) = PAL_RED;
      }
    for (int t = 0; t < 4; ++t) b.PutTile(TB_BIGDIGIT, 4 * d + t, c, 8 * (t % 2), 8 * (t / 2));
  }
}

void ReelBanks(Blocks& b) {
  for (int s = 0; s < SYMBOL_COUNT; ++s) {
    const Canvas c = SymbolCell(s);
    for (int col = 0; col < SYMBOL_COLUMNS; ++col) {
      // A symbol has a block of 16 codes, the upper half from 0 and the lower half from 8: symbol
      // 3 has its halves at 48 and 56. write_cell in reels.c multiplies by the same 16, so the two
      // must change together.
      b.PutReel(RB_SYMBOLS, 16 * s + col, c, 8 * col, 0);
      b.PutReel(RB_SYMBOLS, 16 * s + 8 + col, c, 8 * col, 32);
    }
  }
  const Canvas blank = ReelSurface(32);
  // Cut from column 8 on, clear of the shaded sides, so the blank tile is plain cream.
  b.PutReel(RB_SYMBOLS, RC_BLANK, blank, 8);

  // Big title letters, 24 x 32: the font at four times its size with a
  // colour ramp from top to bottom, outlined, on the night sky.
  for (char ch = 'A'; ch <= 'Z'; ++ch) {
    Canvas c(24, 32, PAL_NAVY);
    Canvas ink(24, 32, 0);
    // The enlarged glyph is 20 x 28 and is set in by two pixels, which leaves space for the
    // outline.
    for (int y = 0; y < 28; ++y)
      for (int x = 0; x < 20; ++x)
        if (Ink(ch, x / 4, y / 4)) ink.at(x + 2, y + 2) = 1;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 24; ++x) {
        if (ink.get(x, y)) {
          // The 28 rows of the letter are spread over eight colours: row 2 gives 0, row 16 gives 4
          // and row 29 gives 7.
          c.at(x, y) = static_cast<uint8_t>(PAL_TITLE0 + std::min(7, (y - 2) * 8 / 28));
          continue;
        }
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (ink.in(x + dx, y + dy) && ink.get(x + dx, y + dy)) c.at(x, y) = PAL_BLACK;
      }
    for (int col = 0; col < TITLE_COLUMNS; ++col) b.PutReel(RB_TITLE, TITLE_COLUMNS * (ch - 'A') + col, c, 8 * col);
  }

  // Night sky: stars from a fixed generator, a few twinkling larger ones.
  uint32_t seed = 12345;
  // The seed is fixed and the unsigned product wraps, so every run draws the same sky. The result
  // comes from the upper bits, as the low bits of such a generator repeat quickly. One more or one
  // less call changes the stars that follow.
  auto next = [&seed]() { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int t = 0; t < SKY_TILES; ++t) {
    Canvas c(8, 32, PAL_NAVY);
    for (int y = 0; y < 32; ++y) {
      // Four lines to a shade, eight shades in 32 lines. The gradient is the same in every tile,
      // so tiles can stand side by side in any order.
      const uint8_t sky = static_cast<uint8_t>(PAL_SKY0 + (y / 4));
      for (int x = 0; x < 8; ++x) c.at(x, y) = sky;
    }
    const int stars = 1 + static_cast<int>(next() % 3);
    for (int i = 0; i < stars; ++i) {
      const int x = static_cast<int>(next() % 8), y = static_cast<int>(next() % 32);
      c.at(x, y) = i == 0 ? PAL_WHITE : PAL_LGREY;
      // The first star of every third tile gets four sky blue arms. set() drops the arms that
      // would leave the tile, and a later star may land on the cross.
      if (i == 0 && t % 3 == 0) {
        c.set(x - 1, y, PAL_SKY), c.set(x + 1, y, PAL_SKY);
        c.set(x, y - 1, PAL_SKY), c.set(x, y + 1, PAL_SKY);
      }
    }
    b.PutReel(RB_SKY, t, c, 0);
  }
}

bool Write(const char* path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that the file is closed even after a short write. Its result counts
  // too, because buffered bytes may fail to reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_graphics REELS_OUT TILES_OUT\n");
    return 2;
  }
  Blocks b;
  FontBank(b, TB_WHITE, PAL_WHITE, PAL_NAVY, false);
  FontBank(b, TB_YELLOW, PAL_YELLOW, PAL_NAVY, false);
  FontBank(b, TB_RED, PAL_PINK, PAL_NAVY, false);
  FontBank(b, TB_GREEN, PAL_LGREEN, PAL_NAVY, false);
  FontBank(b, TB_CYAN, PAL_CYAN, PAL_NAVY, false);
  FontBank(b, TB_INVERSE, PAL_NAVY, PAL_YELLOW, false);
  FontBank(b, TB_ALERT, PAL_WHITE, PAL_RED, false);
  // This bank has clear paper, so whatever lies behind shows through; hence the black outline,
  // which the banks on solid paper do without.
  FontBank(b, TB_FLOAT, PAL_YELLOW, PAL_CLEAR, true);
  ArtBank(b);
  BigDigitBank(b);
  ReelBanks(b);
  // The reel block is written first. If that fails the tiles are not attempted, and if the tiles
  // fail the reel file is already there; the exit status 1 covers both, while 2 means wrong
  // arguments.
  if (!Write(argv[1], b.reels) || !Write(argv[2], b.tiles)) {
    std::fprintf(stderr, "make_graphics: cannot write the output files\n");
    return 1;
  }
  return 0;
}
