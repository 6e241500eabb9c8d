// Arbitrary bytes through the game image loader and the block unpacker:
// neither may crash, hang, or touch memory outside what it was given.
//
// The first byte picks the reader; the rest is its input, copied to a heap
// buffer of exactly that size so that AddressSanitizer sees any overrun.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "data/game_image.h"
#include "data/packed_block.h"
#include "platform/warning.h"

namespace {

void Quiet(const char*) {}

uint8_t Destination[65536];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (SetWarningSink(Quiet), true);
  (void)quiet;
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  std::vector<uint8_t> input(data + 1, data + size);

  if (mode & 1) {
    // As the loader sees a file: scrambled, three blocks.
    if (input.size() <= GameImageLargest) UnpackGameImage(input.data(), input.size(), "fuzz");
    return 0;
  }

  // Blocks back to back into a destination whose size the second byte picks.
  const size_t capacity = size > 1 ? (static_cast<size_t>(data[1]) << 8) : 0;
  BlockCursor cursor{input.data(), input.data() + input.size()};
  for (int block = 0; block < 4; ++block) {
    if (mode & 2) {
      std::unique_ptr<uint8_t[]> buffer;
      if (!UnpackBlockNew(cursor, buffer, sizeof Destination) && cursor.Fault != BlockFault::SumMismatch) break;
    } else if (!UnpackBlock(cursor, Destination, capacity) && cursor.Fault != BlockFault::SumMismatch) {
      break;
    }
    char text[160];
    DescribeBlockFault(cursor, capacity, text, sizeof text);
  }
  return 0;
}
