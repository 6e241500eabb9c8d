// draw_buttons LABEL_FONT_TXT OUT_CPP
//
// Draws the twenty images of the mouse mode's button strip and writes them
// as C++ data for video/images.h: ButtonImages[0..9] with the Chinese
// labels, [10..19] with the English ones, each a released and a pressed
// face of ButtonWidths[i] x 32 bytes in the reserved palette entries.
//
// Released: silver face, white upper-left and grey-and-black lower-right
// bevel, the label in grey, in bold strokes and without the white
// engraving line under it, which made it look like a disabled one.
// Pressed: the bevel inverted, the label in yellow with a black shadow,
// one pixel lower. English labels use the capitals of LABEL_FONT_TXT,
// Chinese ones the program's own font (video/text.h).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "video/images.h"
#include "video/string_table.h"
#include "video/text.h"

namespace {

enum : uint8_t { Black = 249, Grey = 250, Silver = 251, White = 252, Yellow = 254 };

using Mask = std::vector<std::vector<bool>>;  // [row][column], ink where true
std::map<char, Mask> Capitals;

bool LoadCapitals(const char* path) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  char current = 0;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!inside) {
      if (line.rfind("glyph ", 0) == 0) {
        const std::string name = line.substr(6);
        current = name == "space" ? ' ' : name[0];
        Capitals[current] = {};
        inside = true;
      }
      continue;
    }
    if (line == "end") {
      inside = false;
      continue;
    }
    std::vector<bool> row;
    for (char c : line) row.push_back(c == '#');
    Capitals[current].push_back(row);
  }
  return !inside;
}

// Every stroke one column wider to the right, so that the grey label
// stands out of the silver face; a one-column gap between two strokes is
// left open (a column is inked only where the one after it is blank).
Mask Embolden(const Mask& ink, int width) {
  Mask out = ink;
  for (int y = 0; y < ButtonHeight; ++y)
    for (int x = 0; x + 1 < width; ++x)
      if (ink[y][x] && !ink[y][x + 1] && (x + 2 >= width || !ink[y][x + 2])) out[y][x + 1] = true;
  return out;
}

// The label's ink on a canvas as big as the button, in bold strokes.
Mask LabelInk(const ButtonLabel& label, bool chinese, int width) {
  Mask ink(ButtonHeight, std::vector<bool>(width, false));
  if (chinese) {
    uint8_t canvas[ButtonHeight][64] = {};
    const PixelTarget target{&canvas[0][0], width, ButtonHeight, 64};
    DrawText(target, 0, 0, label.Chinese, 1, -1);
    for (int y = 0; y < ButtonHeight; ++y)
      for (int x = 0; x < width; ++x) ink[y][x] = canvas[y][x] != 0;
    return Embolden(ink, width);
  }
  int y = 0;
  for (const char* line = label.English; *line;) {
    const char* end = std::strchr(line, '\n');
    if (!end) end = line + std::strlen(line);
    int x = 0;
    for (const char* c = line; c < end; ++c) {
      const Mask& g = Capitals.at(*c);
      for (size_t r = 0; r < g.size(); ++r)
        for (size_t k = 0; k < g[r].size(); ++k)
          if (g[r][k] && x + static_cast<int>(k) < width) ink[y + r][x + k] = true;
      x += static_cast<int>(g[0].size()) + 1;
    }
    y += 7 + 3;  // seven rows of capitals, three between lines
    line = *end ? end + 1 : end;
  }
  // The blank column between two letters stays open (see Embolden), so
  // DOUBLE and STOP A keep their width and a column clear of the bevel.
  return Embolden(ink, width);
}

// Moves the ink so that its bounding box is centred on the button.
Mask Centre(const Mask& ink, int width) {
  int x0 = width, x1 = -1, y0 = ButtonHeight, y1 = -1;
  for (int y = 0; y < ButtonHeight; ++y)
    for (int x = 0; x < width; ++x)
      if (ink[y][x]) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  Mask out(ButtonHeight, std::vector<bool>(width, false));
  if (x1 < 0) return out;
  const int dx = (width - (x1 - x0 + 1)) / 2 - x0;
  const int dy = (ButtonHeight - (y1 - y0 + 1)) / 2 - y0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (ink[y][x]) out[y + dy][x + dx] = true;
  return out;
}

std::vector<uint8_t> Face(const Mask& label, int width, bool pressed) {
  std::vector<uint8_t> px(width * ButtonHeight, Silver);
  auto put = [&](int x, int y, uint8_t c) {
    if (x >= 0 && x < width && y >= 0 && y < ButtonHeight) px[y * width + x] = c;
  };
  auto ring = [&](int inset, uint8_t tl, uint8_t br) {
    const int x1 = width - 1 - inset, y1 = ButtonHeight - 1 - inset;
    for (int x = inset; x <= x1; ++x) put(x, inset, tl), put(x, y1, br);
    for (int y = inset; y <= y1; ++y) put(inset, y, tl), put(x1, y, br);
  };
  const int shift = pressed ? 1 : 0;
  const uint8_t colour = pressed ? Yellow : Grey;
  for (int pass = pressed ? 0 : 1; pass < 2; ++pass)
    for (int y = 0; y < ButtonHeight; ++y)
      for (int x = 0; x < width; ++x)
        if (label[y][x]) {
          if (pass == 0) put(x + 1, y + shift + 1, Black);
          else put(x, y + shift, colour);
        }
  if (pressed) {
    ring(0, Black, White);
    ring(1, Grey, Silver);
  } else {
    ring(0, White, Black);
    ring(1, Silver, Grey);
  }
  return px;
}

void WriteArray(std::FILE* out, const char* name, const std::vector<uint8_t>& px, int width) {
  std::fprintf(out, "const uint8_t %s[%zu] = {", name, px.size());
  for (size_t i = 0; i < px.size(); ++i)
    std::fprintf(out, "%s%u,", i % static_cast<size_t>(width) ? "" : "\n   ", px[i]);
  std::fprintf(out, "\n};\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: draw_buttons LABEL_FONT_TXT OUT_CPP\n");
    return 2;
  }
  if (!LoadCapitals(argv[1])) {
    std::fprintf(stderr, "draw_buttons: cannot read %s\n", argv[1]);
    return 1;
  }
  for (const ButtonLabel& l : ButtonLabels) {
    for (const char* c = l.English; *c; ++c)
      if (*c != '\n' && !Capitals.count(*c)) {
        std::fprintf(stderr, "draw_buttons: no capital for '%c'\n", *c);
        return 1;
      }
    if (!FontCovers(l.Chinese)) {
      std::fprintf(stderr, "draw_buttons: the font lacks a character of button %s\n", l.English);
      return 1;
    }
  }
  std::FILE* out = std::fopen(argv[2], "w");
  if (!out) {
    std::fprintf(stderr, "draw_buttons: cannot write %s\n", argv[2]);
    return 1;
  }
  std::fprintf(out, "// Generated by draw_buttons; do not edit.\n#include \"video/images.h\"\n\n");
  std::fprintf(out, "namespace {\n");
  for (int set = 0; set < 2; ++set)
    for (int i = 0; i < ButtonCount; ++i) {
      const int width = ButtonWidths[i];
      const Mask label = Centre(LabelInk(ButtonLabels[i], set == 0, width), width);
      char name[32];
      std::snprintf(name, sizeof name, "Released%d", set * ButtonCount + i);
      WriteArray(out, name, Face(label, width, false), width);
      std::snprintf(name, sizeof name, "Pressed%d", set * ButtonCount + i);
      WriteArray(out, name, Face(label, width, true), width);
    }
  std::fprintf(out, "}  // namespace\n\nconst ButtonImagePair ButtonImages[2 * ButtonCount] = {\n");
  for (int i = 0; i < 2 * ButtonCount; ++i)
    std::fprintf(out, "    {Released%d, Pressed%d},\n", i, i);
  std::fprintf(out, "};\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
