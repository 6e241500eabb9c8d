#pragma once
// A small bitmap font for the texts the backend draws itself (the
// please-wait box): 5 x 7 glyphs of the printable ASCII characters it uses.
// Other characters take the width of a space and draw nothing.

#include <SDL.h>

namespace sdl {

// Draws `text` in the renderer's current colour, each font pixel a square
// of `scale` pixels, centred on x, its baseline at `baseline`.
void DrawTextCentred(SDL_Renderer* renderer, const char* text, int x, int baseline, int scale);

}  // namespace sdl
