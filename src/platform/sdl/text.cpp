/*
 * Draws short texts as filled squares from a built-in table of letter shapes. DrawTextCentred
 * works out the left edge and top row from the text's length and the scale, then looks up each
 * character with Find and fills one rectangle per set pixel. The colour is whatever the caller has
 * set on the renderer.
 */
#include "platform/sdl/text.h"

#include <cstring>

namespace sdl {
namespace {

struct Glyph {
  char Character;
  const char* Rows[7];  // '#' a pixel, 5 columns
};

constexpr Glyph Font[] = {
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
    {'a', {"     ", "     ", " ### ", "    #", " ####", "#   #", " ####"}},
    {'e', {"     ", "     ", " ### ", "#   #", "#####", "#    ", " ### "}},
    {'i', {"  #  ", "     ", " ##  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'l', {" ##  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'m', {"     ", "     ", "## # ", "# # #", "# # #", "# # #", "# # #"}},
    {'p', {"     ", "     ", "#### ", "#   #", "#### ", "#    ", "#    "}},
    {'s', {"     ", "     ", " ####", "#    ", " ### ", "    #", "#### "}},
    {'t', {" #   ", " #   ", "#### ", " #   ", " #   ", " #  #", "  ## "}},
    {'u', {"     ", "     ", "#   #", "#   #", "#   #", "#  ##", " ## #"}},
    {'y', {"     ", "     ", "#   #", "#   #", " ####", "    #", " ### "}},
    {',', {"     ", "     ", "     ", "     ", "  ## ", "   # ", "  #  "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
};

constexpr int Advance = 6;  // glyph columns plus one of space

const Glyph* Find(char c) {
  for (const Glyph& g : Font)
    if (g.Character == c) return &g;
  return nullptr;
}

}  // namespace

void DrawTextCentred(SDL_Renderer* renderer, const char* text, int x, int baseline, int scale) {
  if (!text) return;
  const int count = static_cast<int>(std::strlen(text));
  // Each character counts as six columns, the blank one after the last included: two characters at
  // scale 2 are 24 wide, so left is x - 12.
  int left = x - count * Advance * scale / 2;
  // The baseline is the first row below the glyphs: baseline 100 at scale 2 gives top 86 and fills
  // rows 86 to 99.
  const int top = baseline - 7 * scale;
  for (int i = 0; i < count; ++i, left += Advance * scale) {
    const Glyph* g = Find(text[i]);
    // The loop header still advances left, so an unknown character leaves a gap.
    if (!g) continue;
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col)
        if (g->Rows[row][col] == '#') {
          const SDL_Rect r{left + col * scale, top + row * scale, scale, scale};
          SDL_RenderFillRect(renderer, &r);
        }
  }
}

}  // namespace sdl
