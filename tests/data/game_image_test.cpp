/*
 * Builds game images in memory, writes them to a temporary program folder and checks what
 * LoadGameImage puts into Memory and the two graphics buffers. An image is three packed blocks in
 * the order program ROM, reels, tiles, each with a length field in front and a sum field behind,
 * and the joined file is scrambled by byte offset. Blocks are decoded straight into their buffers
 * in turn, so a failure keeps what was already written. The NVRAM is loaded only after all three
 * blocks have passed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/memory.h"
#include "data/game_image.h"
#include "data/nvram.h"
#include "temp_exe_dir.h"
#include "tools/game_image_builder.h"
#include "tools/lzhuf_encoder.h"
#include "tools/sample_data.h"
#include "support/warning_capture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Stored form of `plain`, scrambled here rather than by the code under test.
Bytes Stored(const Bytes& plain) {
  Bytes stored(plain);
  // The key is the low byte of the offset in the whole file, so blocks must be joined before this
  // is applied. XOR undoes itself, so the same step also unscrambles.
  for (size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<uint8_t>(stored[i] ^ (i % 256));
  return stored;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Overwrites the length field, the first four bytes, low byte first: 70000 is 0x00011170 and is
// stored as 70 11 01 00. The block is a copy, so the caller's stays intact; it must hold at least
// four bytes.
Bytes WithLength(Bytes block, uint32_t length) {
  for (int b = 0; b < 4; ++b) block[b] = static_cast<uint8_t>(length >> (8 * b));
  return block;
}

// A full-size image, built once: its parts padded as the builder pads them.
struct FullImage {
  Bytes Rom, Reels, Tiles, File;
};

const FullImage& Full() {
  static const FullImage image = [] {
    FullImage f;
    f.Rom = GraphicsLikeBytes(ProgramRomSize - 1000, 1);  // short: the rest is padded with zeros
    f.Reels = GraphicsLikeBytes(ReelGraphicsSize, 2);
    f.Tiles = GraphicsLikeBytes(TileGraphicsSize, 3);
    std::string error;
    EXPECT_TRUE(BuildGameImage(f.Rom, f.Reels, f.Tiles, f.File, error)) << error;
    // Padded only after the build, so the builder gets the short ROM and has to add the zeros
    // itself, while the tests compare against the full size.
    f.Rom.resize(ProgramRomSize, 0);
    return f;
  }();
  return image;
}

class GameImageTest : public ::testing::Test {
 protected:
  // Each buffer gets its own fill value, so a test can tell bytes the loader never touched from
  // bytes it wrote.
  void SetUp() override {
    std::memset(Memory, 0x5A, sizeof Memory);
    std::memset(ReelGraphics, 0x5B, sizeof ReelGraphics);
    std::memset(TileGraphics, 0x5C, sizeof TileGraphics);
    NvramLoaded = 0;
  }

  static bool All(const uint8_t* bytes, size_t size, uint8_t value) {
    for (size_t i = 0; i < size; ++i)
      if (bytes[i] != value) return false;
    return true;
  }

  TempExeDir dir_;
  WarningCapture warnings_;
};

TEST_F(GameImageTest, LoadsEveryBlockByteForByteThenTheNvram) {
  const FullImage& f = Full();
  dir_.Write(GameImageName, f.File);
  ASSERT_EQ(LoadGameImage(), 1);
  EXPECT_EQ(warnings_.Count(), 0u);
  EXPECT_EQ(std::memcmp(Memory, f.Rom.data(), NvramBase), 0);
  // The NVRAM range lies inside the ROM block's span and is overwritten once the ROM is in place,
  // so the ROM is compared on either side of it.
  EXPECT_EQ(std::memcmp(Memory + NvramBase + NvramSize, f.Rom.data() + NvramBase + NvramSize,
                        ProgramRomSize - NvramBase - NvramSize),
            0);
  EXPECT_TRUE(All(Memory + NvramBase, NvramSize, 0xFF));  // no NVRAM file: blank
  EXPECT_EQ(NvramLoaded, 1);
  EXPECT_EQ(std::memcmp(ReelGraphics, f.Reels.data(), ReelGraphicsSize), 0);
  EXPECT_EQ(std::memcmp(TileGraphics, f.Tiles.data(), TileGraphicsSize), 0);
}

TEST_F(GameImageTest, BuilderScramblesEveryByteByItsOffset) {
  const FullImage& f = Full();
  // The ROM used here is already padded with zeros, so equality with the file also proves the
  // builder's padding.
  const Bytes plain = Concat({PackBlock(f.Rom), PackBlock(f.Reels), PackBlock(f.Tiles)});
  ASSERT_EQ(f.File.size(), plain.size());
  EXPECT_EQ(f.File[0], plain[0]);
  // The key starts again at 0 every 256 bytes, so offset 256 is stored unchanged and 257 is
  // changed by 1.
  EXPECT_EQ(f.File[256], plain[256]);
  EXPECT_EQ(f.File[257], plain[257] ^ 1);
  EXPECT_EQ(f.File[511], plain[511] ^ 255);
  EXPECT_EQ(f.File, Stored(plain));
}

TEST_F(GameImageTest, BytesAfterTheThirdBlockDoNotMatter) {
  const Bytes rom = {1, 2, 3}, reels(5000, 7), tiles = RandomBytes(640, 9);
  dir_.Write(GameImageName,
             Stored(Concat({PackBlock(rom), PackBlock(reels), PackBlock(tiles), RandomBytes(333, 4)})));
  ASSERT_EQ(LoadGameImage(), 1);
  EXPECT_EQ(std::memcmp(Memory, rom.data(), rom.size()), 0);
  EXPECT_EQ(Memory[3], 0x5A);  // a short block fills only its own length
  EXPECT_EQ(std::memcmp(TileGraphics, tiles.data(), tiles.size()), 0);
}

TEST_F(GameImageTest, WrongSumInTheFirstBlockStopsBeforeTheGraphics) {
  dir_.Write(NvramName, Bytes(NvramSize, 0x11));
  Bytes rom = PackBlock(Bytes(100, 0x42));
  // The last byte is the top byte of the sum. The true sum is 100 * 0x42 = 0x19C8, so the flip
  // makes the block claim 0x010019C8.
  rom.back() ^= 0x01;
  dir_.Write(GameImageName, Stored(Concat({rom, PackBlock(Bytes(64, 1)), PackBlock(Bytes(64, 2))})));
  EXPECT_EQ(LoadGameImage(), 0);
  ASSERT_EQ(warnings_.Count(), 1u);
  EXPECT_EQ(warnings_.Texts()[0],
            "SLVR52_F.EXP: block 1 (program ROM) is damaged: its bytes sum to 0x000019C8, the block says "
            "0x010019C8");
  EXPECT_TRUE(All(Memory, 100, 0x42));  // decoded, though the sum failed
  EXPECT_TRUE(All(ReelGraphics, ReelGraphicsSize, 0x5B));
  EXPECT_TRUE(All(TileGraphics, TileGraphicsSize, 0x5C));
  EXPECT_EQ(NvramLoaded, 0);
  // A valid NVRAM file full of 0x11 is present, so the untouched fill shows that it was not read.
  EXPECT_TRUE(All(Memory + NvramBase, NvramSize, 0x5A));
}

TEST_F(GameImageTest, WrongSumInTheThirdBlockLeavesTheFirstTwoInPlace) {
  Bytes tiles = PackBlock(Bytes(64, 2));
  // Four bytes from the end is the low byte of the sum: 64 * 2 = 0x80 becomes 0x90.
  tiles[tiles.size() - 4] ^= 0x10;
  dir_.Write(GameImageName, Stored(Concat({PackBlock(Bytes(100, 0x42)), PackBlock(Bytes(256, 1)), tiles})));
  EXPECT_EQ(LoadGameImage(), 0);
  ASSERT_EQ(warnings_.Count(), 1u);
  EXPECT_NE(warnings_.Texts()[0].find("block 3 (tile graphics) is damaged"), std::string::npos);
  EXPECT_TRUE(All(Memory, 100, 0x42));
  EXPECT_TRUE(All(ReelGraphics, 256, 1));
  EXPECT_EQ(NvramLoaded, 0);
}

TEST_F(GameImageTest, RefusesEveryBrokenFileWithItsReasonAndLeavesTheNvramFileAlone) {
  const Bytes rom = PackBlock(Bytes(100, 0x42)), reels = PackBlock(Bytes(256, 1));
  const Bytes tiles = PackBlock(GraphicsLikeBytes(4096, 8));
  // The valid image from which the cases are made, each broken in one way.
  const Bytes whole = Concat({rom, reels, tiles});
  struct Case {
    const char* Name;
    bool Present;
    Bytes Plain;
    std::string Warning;
  } cases[] = {
      {"missing", false, {}, "Can Not Open SLVR52_F.EXP\n"},
      {"empty", true, {}, "Can Not Open SLVR52_F.EXP\n"},
      {"larger than a game image", true, Concat({whole, Bytes(GameImageLargest + 1 - whole.size(), 0)}),
       "SLVR52_F.EXP: the file is 524289 bytes, more than the 524288 a game image can be"},
      {"ROM longer than Memory", true, Concat({WithLength(rom, 70000), reels, tiles}),
       "SLVR52_F.EXP: block 1 (program ROM) states 70000 bytes, room for 65536"},
      {"reels longer than their room", true, Concat({rom, WithLength(reels, 600000), tiles}),
       "SLVR52_F.EXP: block 2 (reel graphics) states 600000 bytes, room for 524288"},
      {"ends after two blocks", true, Concat({rom, reels}),
       "SLVR52_F.EXP: block 3 (tile graphics) is missing: the data ends inside its length field"},
      {"ends inside the third stream", true, Bytes(whole.begin(), whole.end() - tiles.size() / 2),
       "SLVR52_F.EXP: block 3 (tile graphics) is cut short: the data ends before its 4096 bytes are decoded"},
      {"ends inside the third sum", true, Bytes(whole.begin(), whole.end() - 2),
       "SLVR52_F.EXP: block 3 (tile graphics) is cut short: the data ends inside its sum field"},
      // 'a' then a match of 3, stated as 2 bytes long.
      {"match past the length", true, Concat({WithLength(PackBlock(Bytes(4, 'a')), 2), reels, tiles}),
       "SLVR52_F.EXP: block 1 (program ROM) is damaged: a match runs past its 2 bytes"},
  };
  const Bytes nvram = RandomBytes(NvramSize, 12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The framework runs SetUp once per test, not per case, so it is called again to restore the
    // fill values that the previous case overwrote.
    SetUp();
    warnings_.Clear();
    // Removed first so that the missing case does not find the file of an earlier one.
    std::filesystem::remove(dir_.Path(GameImageName));
    dir_.Write(NvramName, nvram);
    if (c.Present) dir_.Write(GameImageName, Stored(c.Plain));

    EXPECT_EQ(LoadGameImage(), 0);
    // This must stop the test on failure, because the next line reads the first warning.
    ASSERT_EQ(warnings_.Count(), 1u);
    EXPECT_EQ(warnings_.Texts()[0], c.Warning);
    EXPECT_EQ(NvramLoaded, 0);
    EXPECT_TRUE(All(Memory + NvramBase, NvramSize, 0x5A));
    // The file must keep its exact bytes, since a failed load may not write blank NVRAM over saved
    // data.
    EXPECT_EQ(dir_.Read(NvramName), nvram);
  }
}

}  // namespace
