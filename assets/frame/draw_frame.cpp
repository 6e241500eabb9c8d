// draw_frame ICONS_TXT OUT_RAW
//
// Draws the 640 x 480 browser-style frame picture and writes it unpacked:
// width and height as 32-bit little-endian words, then the pixels, one
// picture index each, top row first. Picture indices:
//   0 transparent (the viewport hole, nowhere else)  1 black  2 grey
//   3 silver  4 white  5 cyan  6 yellow  7 navy
// The labels are not part of the picture: they are drawn over it when the
// program builds its frame, into the bands left free for them here.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int W = 640, H = 480;
enum : uint8_t { Hole = 0, Black = 1, Grey = 2, Silver = 3, White = 4, Cyan = 5, Yellow = 6, Navy = 7 };

uint8_t Pixels[H][W];

void Put(int x, int y, uint8_t c) {
  if (x >= 0 && x < W && y >= 0 && y < H) Pixels[y][x] = c;
}
// Inclusive rectangles throughout, as the layout is given.
void Fill(int x0, int y0, int x1, int y1, uint8_t c) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) Put(x, y, c);
}
void HLine(int x0, int x1, int y, uint8_t c) { Fill(x0, y, x1, y, c); }
void VLine(int x, int y0, int y1, uint8_t c) { Fill(x, y0, x, y1, c); }

// One ring of a bevel: top and left in `tl`, bottom and right in `br`.
void Ring(int x0, int y0, int x1, int y1, uint8_t tl, uint8_t br) {
  HLine(x0, x1, y0, tl);
  VLine(x0, y0, y1, tl);
  HLine(x0, x1, y1, br);
  VLine(x1, y0, y1, br);
}
// Two-ring edges of the window style: raised for buttons and windows,
// sunken for fields and boxes; (x0, y0)-(x1, y1) is the outer ring.
void Raised(int x0, int y0, int x1, int y1) {
  Ring(x0, y0, x1, y1, White, Black);
  Ring(x0 + 1, y0 + 1, x1 - 1, y1 - 1, Silver, Grey);
}
void Sunken(int x0, int y0, int x1, int y1) {
  Ring(x0, y0, x1, y1, Grey, White);
  Ring(x0 + 1, y0 + 1, x1 - 1, y1 - 1, Black, Silver);
}
void Button(int x0, int y0, int x1, int y1) {
  Fill(x0, y0, x1, y1, Silver);
  Raised(x0, y0, x1, y1);
}
// A toolbar's thin raised edge: a grip, or a flat button under the pointer.
void Thin(int x0, int y0, int x1, int y1) { Ring(x0, y0, x1, y1, White, Grey); }

struct Icon {
  int Width = 0;
  std::vector<std::string> Rows;
};
std::map<std::string, Icon> Icons;

bool LoadIcons(const char* path) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line, name;
  Icon icon;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!inside) {
      if (line.rfind("icon ", 0) == 0) {
        name = line.substr(5);
        icon = Icon{};
        inside = true;
      }
      continue;
    }
    if (line == "end") {
      Icons[name] = icon;
      inside = false;
      continue;
    }
    if (icon.Rows.empty()) icon.Width = static_cast<int>(line.size());
    if (static_cast<int>(line.size()) != icon.Width) {
      std::fprintf(stderr, "draw_frame: icon %s has rows of different widths\n", name.c_str());
      return false;
    }
    icon.Rows.push_back(line);
  }
  return !inside;
}

const Icon& Find(const std::string& name) {
  const auto it = Icons.find(name);
  if (it == Icons.end()) {
    std::fprintf(stderr, "draw_frame: no icon %s\n", name.c_str());
    std::exit(1);
  }
  return it->second;
}

void Stamp(const std::string& name, int x, int y, uint8_t cover = Navy, bool mirrored = false) {
  const Icon& icon = Find(name);
  for (size_t r = 0; r < icon.Rows.size(); ++r)
    for (int c = 0; c < icon.Width; ++c) {
      const char ch = icon.Rows[r][mirrored ? icon.Width - 1 - c : c];
      uint8_t colour;
      switch (ch) {
        case 'K': colour = Black; break;
        case 'G': colour = Grey; break;
        case 'S': colour = Silver; break;
        case 'W': colour = White; break;
        case 'C': colour = Cyan; break;
        case 'Y': colour = Yellow; break;
        case 'N': colour = Navy; break;
        case 'B': colour = cover; break;
        default: continue;
      }
      Put(x + c, y + static_cast<int>(r), colour);
    }
}
int IconWidth(const std::string& name) { return Find(name).Width; }
int IconHeight(const std::string& name) { return static_cast<int>(Find(name).Rows.size()); }

// Stamps an icon centred in the inclusive box.
void StampCentred(const std::string& name, int x0, int y0, int x1, int y1, bool mirrored = false) {
  Stamp(name, x0 + (x1 - x0 + 1 - IconWidth(name)) / 2, y0 + (y1 - y0 + 1 - IconHeight(name)) / 2,
        Navy, mirrored);
}

// A solid triangle pointing down (dir 0), up (1), left (2) or right (3),
// `size` rows deep, its base centred on (cx, cy).
void Arrow(int cx, int cy, int size, int dir, uint8_t c) {
  for (int i = 0; i < size; ++i) {
    const int half = size - 1 - i;
    for (int j = -half; j <= half; ++j) {
      switch (dir) {
        case 0: Put(cx + j, cy + i, c); break;
        case 1: Put(cx + j, cy - i, c); break;
        case 2: Put(cx - i, cy + j, c); break;
        default: Put(cx + i, cy + j, c); break;
      }
    }
  }
}

// The globe of the logo and of the title bar's icon: a cyan sphere with a
// navy graticule, a white glint, and a yellow orbit that passes behind the
// sphere at the top and in front of it at the bottom.
void Globe(int cx, int cy, int r, int orbitA, int orbitB, uint8_t outline) {
  auto inside = [&](int x, int y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
  auto orbit = [&](int x, int y, bool front) {
    const double dx = (x - cx) / static_cast<double>(orbitA);
    const double dy = (y - cy) / static_cast<double>(orbitB);
    const double d = std::sqrt(dx * dx + dy * dy);
    return d > 0.82 && d < 1.18 && ((y > cy) == front);
  };
  for (int y = cy - orbitA - 1; y <= cy + orbitA + 1; ++y)
    for (int x = cx - orbitA - 1; x <= cx + orbitA + 1; ++x)
      if (!inside(x, y) && orbit(x, y, false)) Put(x, y, Yellow);
  for (int y = cy - r - 1; y <= cy + r + 1; ++y)
    for (int x = cx - r - 1; x <= cx + r + 1; ++x) {
      if (inside(x, y)) {
        const double nx = (x - cx) / static_cast<double>(r), ny = (y - cy) / static_cast<double>(r);
        uint8_t c = Cyan;
        // Meridians at a third and two thirds of the half width, and the
        // equator and two parallels.
        const double rim = std::sqrt(std::max(0.0, 1.0 - ny * ny));
        const double u = rim > 0 ? nx / rim : 0;
        if (std::fabs(std::fabs(u) - 0.55) < 0.5 / r * 2.2 || std::fabs(u) < 0.5 / r * 1.2) c = Navy;
        if (std::fabs(ny) < 0.5 / r * 1.2 || std::fabs(std::fabs(ny) - 0.55) < 0.5 / r * 1.4) c = Navy;
        if ((nx + 0.45) * (nx + 0.45) + (ny + 0.5) * (ny + 0.5) < 0.045) c = White;
        Put(x, y, c);
      } else if (inside(x - 1, y) || inside(x + 1, y) || inside(x, y - 1) || inside(x, y + 1)) {
        Put(x, y, outline);
      }
    }
  for (int y = cy; y <= cy + orbitB + 2; ++y)
    for (int x = cx - orbitA - 1; x <= cx + orbitA + 1; ++x)
      if (orbit(x, y, true)) Put(x, y, Yellow);
}

void DrawWindow() {
  Fill(0, 0, W - 1, H - 1, Silver);
  // Window edge: face-coloured outer light, white inner light, black and
  // grey shadows.
  Ring(0, 0, W - 1, H - 1, Silver, Black);
  Ring(1, 1, W - 2, H - 2, White, Grey);
}

void DrawTitleBar() {
  Fill(4, 4, 635, 25, Navy);
  Globe(14, 14, 6, 9, 3, Black);
  // Minimise, restore (the window is maximised), a gap, close.
  const int top = 8, bottom = 21;
  Button(584, top, 599, bottom);
  Stamp("minimise", 588, top + 3);
  Button(600, top, 615, bottom);
  Stamp("restore", 603, top + 2);
  Button(618, top, 633, bottom);
  Stamp("close", 622, top + 3);
}

// A rebar band: a light top edge, a shadow at the bottom and a grip at the
// left. Rows y0..y1.
void Band(int y0, int y1) {
  HLine(4, 635, y0, White);
  HLine(4, 635, y1, Grey);
  Thin(6, y0 + 2, 8, y1 - 2);
}

void DrawMenuBar() {
  Band(27, 56);
  // Logo box at the right end: a sunken well with the globe on navy.
  Sunken(594, 28, 633, 55);
  Fill(596, 30, 631, 53, Navy);
  Globe(613, 41, 8, 14, 4, Black);
}

void DrawAddressBar() {
  Band(57, 87);
  Stamp("page", 93, 63);
  // The combo box: a sunken field, white from x 113 to 473, and its
  // drop-down button inside the same edge.
  Sunken(111, 59, 491, 83);
  Fill(113, 61, 473, 81, White);
  Button(474, 61, 489, 81);
  Arrow(481, 69, 4, 0, Black);
  Stamp("go", 499, 64);
  Button(519, 60, 564, 82);
  Button(576, 60, 621, 82);
  Stamp("chevron", 626, 69);
}

// Tree of the left panel: a box with a white inside, book icons on dotted
// connectors, expand boxes, and a horizontal scroll bar at its foot.
void Dotted(int x0, int y0, int x1, int y1) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if ((x + y) % 2 == 0) Put(x, y, Grey);
}

void ExpandBox(int cx, int cy, bool open) {
  Fill(cx - 4, cy - 4, cx + 4, cy + 4, White);
  Ring(cx - 4, cy - 4, cx + 4, cy + 4, Grey, Grey);
  HLine(cx - 2, cx + 2, cy, Black);
  if (!open) VLine(cx, cy - 2, cy + 2, Black);
}

struct TreeItem {
  int Level;
  const char* Icon;
  uint8_t Cover;
  int Expander;  // -1 none, 0 closed, 1 open
};

void DrawTree() {
  constexpr int left = 4, right = 59, top = 92, bottom = 331;
  Sunken(left, top, right, bottom);
  const int ix0 = left + 2, ix1 = right - 2, iy0 = top + 2, iy1 = bottom - 2;
  Fill(ix0, iy0, ix1, iy1, White);

  static const TreeItem items[] = {
      {0, "open_book", Navy, 1},    {1, "closed_book", Navy, 0},  {1, "open_book", Cyan, 1},
      {2, "page", Navy, -1},        {2, "page", Navy, -1},        {2, "page", Navy, -1},
      {1, "closed_book", Cyan, 0},  {1, "closed_book", Yellow, 0}, {1, "open_book", Yellow, 1},
      {2, "page", Navy, -1},        {2, "page", Navy, -1},        {0, "closed_book", Grey, 0},
  };
  constexpr int count = sizeof items / sizeof items[0];
  constexpr int pitch = 18, firstY = iy0 + 2, indent = 12, firstCx = ix0 + 6;
  auto cxOf = [&](int level) { return firstCx + indent * level; };
  auto cyOf = [&](int i) { return firstY + pitch * i + 8; };

  // Connectors first: from each item to its parent's vertical line, and
  // each parent's line down to its last child.
  for (int i = 0; i < count; ++i) {
    const int level = items[i].Level;
    if (level > 0) Dotted(cxOf(level - 1), cyOf(i), cxOf(level) + 5, cyOf(i));
    int last = -1;
    for (int j = i + 1; j < count && items[j].Level > level; ++j)
      if (items[j].Level == level + 1) last = j;
    if (last >= 0) Dotted(cxOf(level), cyOf(i), cxOf(level), cyOf(last));
  }
  // The two roots hang on one line.
  Dotted(cxOf(0), cyOf(0), cxOf(0), cyOf(count - 1));
  for (int i = 0; i < count; ++i) {
    const TreeItem& it = items[i];
    const int cx = cxOf(it.Level), cy = cyOf(i);
    Stamp(it.Icon, cx + 7, cy - 8, it.Cover);
    if (it.Expander >= 0) ExpandBox(cx, cy, it.Expander == 1);
  }
  // The scroll bar: arrow buttons, a dithered track and the thumb.
  const int sy0 = iy1 - 15, sy1 = iy1;
  for (int y = sy0; y <= sy1; ++y)
    for (int x = ix0; x <= ix1; ++x) Put(x, y, (x + y) % 2 ? White : Silver);
  Button(ix0, sy0, ix0 + 15, sy1);
  Arrow(ix0 + 6, sy0 + 7, 4, 2, Black);
  Button(ix1 - 15, sy0, ix1, sy1);
  Arrow(ix1 - 7, sy0 + 7, 4, 3, Black);
  Button(ix0 + 16, sy0, ix0 + 27, sy1);
}

// The three legend boxes of a panel; faces x0..x0 + 51.
void DrawLegendBoxes(int x0) {
  static const int faceTops[] = {342, 389, 436};
  for (int top : faceTops) {
    Sunken(x0 - 2, top - 2, x0 + 53, top + 39);
    Fill(x0, top, x0 + 51, top + 37, Grey);
  }
}

// The right panel's toolbar: a grip, then six flat buttons stacked.
void DrawToolbar() {
  constexpr int x0 = 580, x1 = 635, top = 92;
  Thin(x0 + 2, top + 1, x1 - 2, top + 3);
  static const struct {
    const char* Icon;
    bool Mirrored;
  } buttons[] = {{"back", false}, {"back", true}, {"stop", false},
                 {"home", false}, {"star", false}, {"page", false}};
  constexpr int cellHeight = 38, firstTop = top + 8;
  for (int i = 0; i < 6; ++i) {
    const int y0 = firstTop + cellHeight * i, y1 = y0 + cellHeight - 3;
    // The first button is under the pointer.
    if (i == 0) Thin(x0 + 2, y0, x1 - 2, y1);
    StampCentred(buttons[i].Icon, x0 + 2, y0, x1 - 2, y1, buttons[i].Mirrored);
    if (i == 2) {
      // Separator between navigation and places.
      HLine(x0 + 4, x1 - 4, y1 + 1, Grey);
      HLine(x0 + 4, x1 - 4, y1 + 2, White);
    }
  }
}

void DrawHole() {
  Fill(64, 90, 575, 473, Hole);
  // A sunken edge two pixels wide around it.
  Ring(62, 88, 577, 475, Grey, White);
  Ring(63, 89, 576, 474, Black, Silver);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: draw_frame ICONS_TXT OUT_RAW\n");
    return 2;
  }
  if (!LoadIcons(argv[1])) {
    std::fprintf(stderr, "draw_frame: cannot read %s\n", argv[1]);
    return 1;
  }
  DrawWindow();
  DrawTitleBar();
  DrawMenuBar();
  DrawAddressBar();
  DrawTree();
  DrawLegendBoxes(6);
  DrawToolbar();
  DrawLegendBoxes(582);
  DrawHole();

  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) {
    std::fprintf(stderr, "draw_frame: cannot write %s\n", argv[2]);
    return 1;
  }
  const uint8_t header[8] = {W & 0xFF, W >> 8, 0, 0, H & 0xFF, H >> 8, 0, 0};
  bool ok = std::fwrite(header, 1, 8, out) == 8 && std::fwrite(Pixels, 1, sizeof Pixels, out) == sizeof Pixels;
  ok = std::fclose(out) == 0 && ok;
  return ok ? 0 : 1;
}
