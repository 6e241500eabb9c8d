/*
 * Passes the parts one by one through a size check, zero padding and PackBlock, joins the blocks,
 * and scrambles only once the total size is accepted.
 */
#include "game_image_builder.h"

#include "data/game_image.h"
#include "lzhuf_encoder.h"

bool BuildGameImage(const std::vector<uint8_t>& rom, const std::vector<uint8_t>& reels,
                    const std::vector<uint8_t>& tiles, std::vector<uint8_t>& image, std::string& error,
                    int* failedPart) {
  struct Part {
    const char* What;
    const std::vector<uint8_t>& Bytes;
    size_t Size;
  };
  // The order here fixes both the layout of the image and the numbers given through `failedPart`.
  const Part parts[] = {
      {"program ROM", rom, ProgramRomSize},
      {"reel graphics", reels, ReelGraphicsSize},
      {"tile graphics", tiles, TileGraphicsSize},
  };
  image.clear();
  int number = 0;
  for (const Part& part : parts) {
    // Set before the check, so reels that are too long leave 1 here. It means nothing after
    // success, when it holds 3.
    if (failedPart) *failedPart = number++;
    if (part.Bytes.size() > part.Size) {
      error = "the " + std::string(part.What) + " is " + std::to_string(part.Bytes.size()) +
              " bytes, more than the " + std::to_string(part.Size) + " it may be";
      return false;
    }
    std::vector<uint8_t> padded(part.Bytes);
    padded.resize(part.Size, 0);
    const std::vector<uint8_t> block = PackBlock(padded);
    image.insert(image.end(), block.begin(), block.end());
  }
  if (failedPart) *failedPart = 3;
  if (image.size() > GameImageLargest) {
    error = "the packed image is " + std::to_string(image.size()) + " bytes, more than the " +
            std::to_string(GameImageLargest) + " a game image can be";
    image.clear();
    return false;
  }
  // Must run once over the joined blocks, since scrambling each block alone would restart the
  // offsets.
  ScrambleByOffset(image.data(), image.size());
  return true;
}
