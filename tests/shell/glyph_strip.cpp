// glyph_strip UNIFONT_HEX SCALE CODEPOINT... > strip.pbm
//
// The glyphs of GNU Unifont for the given characters (hex code points),
// side by side, each at its own width (8 or 16 columns), 16 rows tall,
// every pixel SCALE times, as a plain PBM (1 = ink). The end-to-end test
// compares the program's dialog on the screen with this, so the picture
// it expects comes from the font itself, not from the program's drawing.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: glyph_strip UNIFONT_HEX SCALE CODEPOINT...\n");
    return 2;
  }
  const int scale = std::atoi(argv[2]);
  std::map<unsigned long, std::string> wanted;
  for (int i = 3; i < argc; ++i) wanted[std::strtoul(argv[i], nullptr, 16)];
  std::ifstream in(argv[1]);
  std::string line;
  while (std::getline(in, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const auto it = wanted.find(std::strtoul(line.substr(0, colon).c_str(), nullptr, 16));
    if (it != wanted.end()) it->second = line.substr(colon + 1);
  }
  // Columns of the strip, each a 16-row bit column of one glyph.
  std::vector<std::vector<int>> columns;
  for (int i = 3; i < argc; ++i) {
    const std::string& bits = wanted[std::strtoul(argv[i], nullptr, 16)];
    const int width = bits.size() == 64 ? 16 : bits.size() == 32 ? 8 : 0;
    if (!width) {
      std::fprintf(stderr, "glyph_strip: no glyph for %s\n", argv[i]);
      return 1;
    }
    const int digits = width / 4;
    for (int x = 0; x < width; ++x) {
      std::vector<int> column(16);
      for (int y = 0; y < 16; ++y) {
        const unsigned long row = std::strtoul(bits.substr(static_cast<size_t>(y * digits), static_cast<size_t>(digits)).c_str(), nullptr, 16);
        column[static_cast<size_t>(y)] = static_cast<int>(row >> (width - 1 - x) & 1);
      }
      columns.push_back(column);
    }
  }
  std::printf("P1\n%zu %d\n", columns.size() * static_cast<size_t>(scale), 16 * scale);
  for (int y = 0; y < 16 * scale; ++y) {
    for (const auto& column : columns)
      for (int k = 0; k < scale; ++k) std::printf("%d ", column[static_cast<size_t>(y / scale)]);
    std::printf("\n");
  }
  return 0;
}
