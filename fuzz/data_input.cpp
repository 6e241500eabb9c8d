/*
 * Counts the whole and damaged blocks in one input: the mode byte picks the image loader or a
 * block loop, whose single cursor carries position and fault from block to block.
 */
#include "data_input.h"

#include <memory>
#include <vector>

#include "data/game_image.h"
#include "data/packed_block.h"

DataInputOutcome RunDataInput(const uint8_t* data, size_t size) {
  DataInputOutcome outcome;
  if (size == 0) return outcome;
  const uint8_t mode = data[0];

  if (mode & DataInputImage) {
    std::vector<uint8_t> image(data + 1, data + size);
    if (image.size() <= GameImageLargest && UnpackGameImage(image.data(), image.size(), "fuzz")) outcome.Whole = 1;
    return outcome;
  }

  // A lone mode byte has no data[1] to read.
  if (size < DataInputBlocksAt) return outcome;
  // A unit of 2 gives 512 bytes; 0 gives a zero-length destination.
  const size_t capacity = DataInputCapacity(data[1]);
  std::vector<uint8_t> input(data + DataInputBlocksAt, data + size);
  const std::unique_ptr<uint8_t[]> destination(new uint8_t[capacity]);
  BlockCursor cursor{input.data(), input.data() + input.size()};
  for (int block = 0; block < DataInputMostBlocks; ++block) {
    int whole;
    if (mode & DataInputNewBlock) {
      std::unique_ptr<uint8_t[]> buffer;
      whole = UnpackBlockNew(cursor, buffer, capacity);
    } else {
      whole = UnpackBlock(cursor, destination.get(), capacity);
    }
    char text[160];
    DescribeBlockFault(cursor, capacity, text, sizeof text);
    // After a sum mismatch the cursor stands past the block, so the next can still unpack; other
    // faults end the loop.
    if (whole)
      ++outcome.Whole;
    else if (cursor.Fault == BlockFault::SumMismatch)
      ++outcome.Damaged;
    else
      break;
  }
  return outcome;
}
