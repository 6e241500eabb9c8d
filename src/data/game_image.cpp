/*
 * Loading is one pass: the file is read whole into a static buffer, unscrambled there, then
 * unpacked into Memory and the two graphics arrays, with one cursor carried from block to block. A
 * fault at any stage ends it with a warning and a 0 result. The NVRAM is loaded last, once all
 * three blocks are in place.
 */
#include "data/game_image.h"

#include <cinttypes>
#include <cstring>

#include "board/memory.h"
#include "data/data_file.h"
#include "data/nvram.h"
#include "data/packed_block.h"
#include "platform/warning.h"

namespace {

// Holds the whole file only while it is loaded.
uint8_t ReadBuffer[GameImageLargest];

struct ImageBlock {
  const char* What;
  uint8_t* Destination;
  size_t Capacity;
};

}  // namespace

void ScrambleByOffset(uint8_t* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) bytes[i] ^= static_cast<uint8_t>(i);
}

int UnpackGameImage(uint8_t* image, size_t size, const char* name) {
  const ImageBlock blocks[] = {
      {"program ROM", Memory, ProgramRomSize},
      {"reel graphics", ReelGraphics, ReelGraphicsSize},
      {"tile graphics", TileGraphics, TileGraphicsSize},
  };
  // Works in place, so a second call on the same buffer would scramble it again.
  ScrambleByOffset(image, size);
  ++GraphicsGeneration;  // also when a block fails: the graphics may be half written
  BlockCursor cursor{image, image + size};
  int number = 1;
  for (const ImageBlock& block : blocks) {
    if (!UnpackBlock(cursor, block.Destination, block.Capacity)) {
      char fault[160];
      DescribeBlockFault(cursor, block.Capacity, fault, sizeof fault);
      ShowWarning("%s: block %d (%s) %s", name, number, block.What, fault);
      return 0;
    }
    ++number;
  }
  return 1;
}

int LoadGameImage() {
  DataFileStatus status;
  const size_t n = ReadDataFile(GameImageName, ReadBuffer, sizeof ReadBuffer, &status);
  if (n == 0) {
    char path[DataPathSize];
    // A path that does not fit leaves no usable text, so the log falls back to the bare name.
    if (DataFilePath(GameImageName, path, sizeof path) == 0) std::strcpy(path, GameImageName);
    LogDetail("%s: the game image cannot be read: %s", path,
              status.Error != 0 ? FileErrorText(status.Error) : status.Opened ? "the file is empty" : "cannot be opened");
    ShowWarning("Can Not Open %s\n", GameImageName);
    return 0;
  }
  // The read stops at the buffer's size, so a file of 524289 bytes would pass for a full one of
  // 524288; only FileSize tells them apart.
  if (status.FileSize > sizeof ReadBuffer) {
    ShowWarning("%s: the file is %" PRIu64 " bytes, more than the %zu a game image can be", GameImageName,
                status.FileSize, sizeof ReadBuffer);
    return 0;
  }
  if (status.Error != 0) {
    ShowWarning("%s: reading stopped after %zu bytes (%s)", GameImageName, n, FileErrorText(status.Error));
    return 0;
  }
  if (!UnpackGameImage(ReadBuffer, n, GameImageName)) return 0;
  LoadNvram();
  return 1;
}
