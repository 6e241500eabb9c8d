/*
 * Unpacks length-prefixed blocks one after another and checks each against its stored byte sum.
 * UnpackBlockNew reads the length first to size a buffer, then hands over to UnpackBlock, which
 * decodes and moves the cursor. Both leave their findings in the cursor, from which
 * DescribeBlockFault words a message.
 */
#include "data/packed_block.h"

#include <cinttypes>
#include <cstdio>
#include <new>

int UnpackBlock(BlockCursor& cursor, uint8_t* destination, size_t capacity) {
  const size_t available = static_cast<size_t>(cursor.End - cursor.Next);
  uint32_t length = 0;
  BlockFault fault = BlockFault::None;
  const size_t sumOffset = LzhufDecode(cursor.Next, available, destination, capacity, length, fault);
  cursor.Length = length;
  cursor.Fault = fault;
  cursor.StoredSum = 0;
  cursor.DecodedSum = 0;
  // Returns before the cursor moves and before sumOffset is used.
  if (fault != BlockFault::None) return 0;

  cursor.StoredSum = ReadLe32(cursor.Next + sumOffset);
  cursor.DecodedSum = ByteSum(destination, length);
  // Moves before the sums are compared, so a caller can go on past a mismatch. An empty block has
  // sumOffset 4, which moves the cursor by 8.
  cursor.Next += sumOffset + 4;
  if (cursor.StoredSum != cursor.DecodedSum) {
    cursor.Fault = BlockFault::SumMismatch;
    return 0;
  }
  return 1;
}

int UnpackBlockNew(BlockCursor& cursor, std::unique_ptr<uint8_t[]>& buffer, size_t largest) {
  // Frees the old buffer first, so the early returns below hand out an empty one.
  buffer.reset();
  cursor.StoredSum = 0;
  cursor.DecodedSum = 0;
  if (cursor.End - cursor.Next < 4) {
    cursor.Length = 0;
    cursor.Fault = BlockFault::LengthCut;
    return 0;
  }
  cursor.Length = ReadLe32(cursor.Next);
  // Checked before allocating, so a damaged length cannot demand more than `largest` + 1 bytes.
  if (cursor.Length > largest) {
    cursor.Fault = BlockFault::TooLong;
    return 0;
  }
  // One byte more than asked, so that an empty block still gets a buffer.
  buffer.reset(new (std::nothrow) uint8_t[cursor.Length + size_t{1}]());
  if (!buffer) {
    cursor.Fault = BlockFault::NoMemory;
    return 0;
  }
  // Next has not moved, so UnpackBlock reads the same length again, and it fits the capacity
  // exactly.
  return UnpackBlock(cursor, buffer.get(), cursor.Length);
}

void DescribeBlockFault(const BlockCursor& cursor, size_t capacity, char* text, size_t size) {
  switch (cursor.Fault) {
    case BlockFault::None:
      std::snprintf(text, size, "is whole");
      break;
    case BlockFault::LengthCut:
      std::snprintf(text, size, "is missing: the data ends inside its length field");
      break;
    // After UnpackBlockNew the limit exceeded was `largest`, so that is the capacity to pass.
    case BlockFault::TooLong:
      std::snprintf(text, size, "states %" PRIu32 " bytes, room for %zu", cursor.Length, capacity);
      break;
    case BlockFault::StreamCut:
      std::snprintf(text, size, "is cut short: the data ends before its %" PRIu32 " bytes are decoded",
                    cursor.Length);
      break;
    case BlockFault::MatchPastEnd:
      std::snprintf(text, size, "is damaged: a match runs past its %" PRIu32 " bytes", cursor.Length);
      break;
    case BlockFault::SumCut:
      std::snprintf(text, size, "is cut short: the data ends inside its sum field");
      break;
    case BlockFault::SumMismatch:
      std::snprintf(text, size, "is damaged: its bytes sum to 0x%08" PRIX32 ", the block says 0x%08" PRIX32,
                    cursor.DecodedSum, cursor.StoredSum);
      break;
    case BlockFault::NoMemory:
      std::snprintf(text, size, "needs %" PRIu32 " bytes of memory that could not be had", cursor.Length);
      break;
  }
}
