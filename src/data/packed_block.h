#pragma once
// PackedBlock: the container of every piece of bulk data.
//
//   offset 0      4 bytes  L, the decoded length (little-endian)
//   offset 4      M bytes  LZHUF stream (data/lzhuf.h); unused low bits of
//                          its last byte are zero
//   offset 4 + M  P bytes  zero, so that 4 + M + P is a multiple of 4
//   then          4 bytes  ByteSum of the L decoded bytes
//
// Blocks are stored back to back; a cursor walks them in order. An empty
// block is eight zero bytes.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "data/lzhuf.h"

// Walks stored blocks. End bounds every read; the decoder never looks at
// or past it.
struct BlockCursor {
  const uint8_t* Next;  // the next block
  const uint8_t* End;   // one past the last byte of the stored data
  // What the last unpack found, for the caller's report.
  BlockFault Fault = BlockFault::None;
  uint32_t Length = 0;       // L stated by the last block
  uint32_t StoredSum = 0;    // its sum field (valid for None and SumMismatch)
  uint32_t DecodedSum = 0;   // ByteSum of what it decoded
};

// Decodes the block at the cursor into `destination`, which has room for
// `capacity` bytes. Returns 1 when the block is whole and its sum matches,
// else 0 with cursor.Fault saying why.
//
// After a sum mismatch the destination holds the L decoded bytes and the
// cursor is past the block, as after success. After any other fault the
// cursor does not move and the destination holds at most what was decoded
// before the fault (nothing when the length does not fit).
int UnpackBlock(BlockCursor& cursor, uint8_t* destination, size_t capacity);

// Allocates exactly L bytes, hands them out through `buffer` and unpacks into
// them as UnpackBlock does; the buffer is handed out also when the result is
// 0, except when a length above `largest` is refused (TooLong) or the memory
// cannot be had (NoMemory): then `buffer` is empty and the cursor stays.
int UnpackBlockNew(BlockCursor& cursor, std::unique_ptr<uint8_t[]>& buffer, size_t largest);

// The fault of the cursor's last unpack as a phrase that completes a sentence
// naming the block, e.g. "states 600000 bytes, room for 524288". `capacity`
// is the destination size that unpack was given.
void DescribeBlockFault(const BlockCursor& cursor, size_t capacity, char* text, size_t size);
