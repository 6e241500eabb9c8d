// pack_block: packs one file into one PackedBlock.

#include <cstdio>
#include <string>
#include <vector>

#include "file_io.h"
#include "lzhuf_encoder.h"

namespace {

const char Usage[] =
    "usage: pack_block INPUT -o OUTPUT\n"
    "\n"
    "Writes INPUT as one packed block: its length, its LZHUF stream, zero\n"
    "padding to a multiple of 4 bytes, and the sum of its bytes.\n"
    "\n"
    "  --help  show this text\n"
    "\n"
    "Exit status: 0 on success, 1 on a bad input or output, 2 on a bad\n"
    "command line.\n";

}  // namespace

int main(int argc, char** argv) {
  std::string input, output;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Arguments are handled left to right, so a bad one before --help ends the run with status 2
    // and the help is not shown.
    if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    }
    if (arg == "-o") {
      if (i + 1 >= argc) {
        std::fputs("pack_block: -o needs a file name\n", stderr);
        return 2;
      }
      output = argv[++i];
    } else if (input.empty() && !arg.empty() && arg[0] != '-') {
      // Only the first name lands here; a second one, an empty one or one starting with '-' is
      // refused below, so a file named -x has to be given as ./-x.
      input = arg;
    } else {
      std::fprintf(stderr, "pack_block: unexpected argument '%s'\n\n%s", arg.c_str(), Usage);
      return 2;
    }
  }
  if (input.empty() || output.empty()) {
    std::fprintf(stderr, "pack_block: an input and -o OUTPUT are needed\n\n%s", Usage);
    return 2;
  }
  std::vector<uint8_t> data;
  std::string error;
  if (!ReadWholeFile(input, data, error)) {
    std::fprintf(stderr, "pack_block: %s\n", error.c_str());
    return 1;
  }
  // The block's length has to fit in 32 bits: 4294967295 bytes pass, 4294967296 are refused.
  // Checking before PackBlock keeps an oversized input from being packed and the output from being
  // touched.
  if (data.size() > UINT32_MAX) {
    std::fprintf(stderr, "pack_block: %s: %zu bytes, more than a block can state\n", input.c_str(), data.size());
    return 1;
  }
  if (!WriteWholeFile(output, PackBlock(data), error)) {
    std::fprintf(stderr, "pack_block: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
