#pragma once
// What fuzz_data makes of its input, shared with the seed writer so that
// every seed is read the way it was written.
//
//   byte 0    mode. Bit 0 set: the rest is a game image file as it lies on
//             the disk (scrambled, three blocks). Bit 0 clear: blocks, below.
//   byte 1    (blocks) the destination's size in units of 256 bytes, 0..255
//   byte 2..  (blocks) up to DataInputMostBlocks blocks back to back, each
//             unpacked into the destination: through UnpackBlockNew (with
//             the destination's size as the largest) when bit 1 of the mode
//             is set, else through UnpackBlock.

#include <cstddef>
#include <cstdint>

inline constexpr uint8_t DataInputImage = 1;     // mode bit
inline constexpr uint8_t DataInputNewBlock = 2;  // mode bit
inline constexpr size_t DataInputBlocksAt = 2;   // offset of the first block
inline constexpr unsigned DataInputCapacityShift = 8;
inline constexpr int DataInputMostBlocks = 4;
// The fuzzing run's -max_len: no seed may be longer, or the run would cut it.
inline constexpr size_t DataInputLongest = 65536;

inline constexpr size_t DataInputCapacity(uint8_t unit) { return size_t{unit} << DataInputCapacityShift; }

struct DataInputOutcome {
  int Whole = 0;    // blocks that unpacked with their sums matching (the image: 1 when all three did)
  int Damaged = 0;  // blocks decoded to their end whose sums did not match
};

// Runs the input through the reader its mode picks. The reader gets a heap
// copy of exactly the input's bytes and, for UnpackBlock, a heap destination
// of exactly the stated capacity, so that AddressSanitizer sees any overrun.
DataInputOutcome RunDataInput(const uint8_t* data, size_t size);
