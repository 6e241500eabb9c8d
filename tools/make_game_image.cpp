// make_game_image: builds the game image file from a program ROM and the two
// graphics sets, given as raw binaries.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "file_io.h"
#include "game_image_builder.h"

namespace {

const char Usage[] =
    "usage: make_game_image --rom ROM --reels REELS --tiles TILES -o OUTPUT\n"
    "\n"
    "Packs the three raw binaries into a game image file (SLVR52_F.EXP is the\n"
    "name the program looks for beside its executable).\n"
    "\n"
    "  --rom ROM      program ROM, at most 65536 bytes\n"
    "  --reels REELS  reel graphics, at most 524288 bytes: 2048 reel tiles of\n"
    "                 8 x 32 pixels, one palette index per pixel\n"
    "  --tiles TILES  tile graphics, at most 524288 bytes: 8192 tiles of\n"
    "                 8 x 8 pixels, one palette index per pixel\n"
    "  -o OUTPUT      the game image file to write\n"
    "  --help         show this text\n"
    "\n"
    "A shorter input is padded with zeros to its full size; a longer one is\n"
    "refused. Exit status: 0 on success, 1 on a bad input or output, 2 on a\n"
    "bad command line.\n";

// Returns the exit status for a bad input or output, so main can report and leave in one
// statement; command-line errors return 2 instead.
int Fail(const std::string& message) {
  std::fprintf(stderr, "make_game_image: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string rom, reels, tiles, output;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    }
    // Null marks an argument that is no known option. A repeated option overwrites the earlier
    // name, so the last one counts.
    std::string* target = arg == "--rom" ? &rom : arg == "--reels" ? &reels : arg == "--tiles" ? &tiles
                          : arg == "-o"  ? &output : nullptr;
    if (!target) {
      std::fprintf(stderr, "make_game_image: unknown argument '%s'\n\n%s", arg.c_str(), Usage);
      return 2;
    }
    // The next argument is taken as the name whatever it looks like: "--rom --reels" stores
    // "--reels" as the ROM's name.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "make_game_image: %s needs a file name\n", arg.c_str());
      return 2;
    }
    *target = argv[++i];
  }
  // An empty name counts as a missing option.
  if (rom.empty() || reels.empty() || tiles.empty() || output.empty()) {
    std::fprintf(stderr, "make_game_image: --rom, --reels, --tiles and -o are all needed\n\n%s", Usage);
    return 2;
  }

  std::vector<uint8_t> romBytes, reelBytes, tileBytes, image;
  std::string error;
  // The || stops at the first failed read, so error describes that file and nothing is built or
  // written.
  if (!ReadWholeFile(rom, romBytes, error) || !ReadWholeFile(reels, reelBytes, error) ||
      !ReadWholeFile(tiles, tileBytes, error))
    return Fail(error);
  int failedPart = 0;
  if (!BuildGameImage(romBytes, reelBytes, tileBytes, image, error, &failedPart)) {
    // Indexed by failedPart: 0 ROM, 1 reels, 2 tiles, 3 output. The order must match the numbers
    // BuildGameImage reports, or the message blames the wrong file; a value outside 0 to 3 would
    // read outside the array.
    const std::string* blame[] = {&rom, &reels, &tiles, &output};
    return Fail(*blame[failedPart] + ": " + error);
  }
  if (!WriteWholeFile(output, image, error)) return Fail(error);
  return 0;
}
