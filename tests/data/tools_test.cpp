// The packer's command-line tools as a build script runs them: their
// output loads, and a bad input fails with a message naming it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/memory.h"
#include "data/game_image.h"
#include "data/packed_block.h"
#include "support/host.h"
#include "temp_exe_dir.h"
#include "tools/sample_data.h"
#include "support/warning_capture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Pairs the exit status with the printed text so that a failed status check can print what the
// tool said.
struct ToolRun {
  int Status;
  std::string Output;  // stdout and stderr together
};

// Runs the tool through RunProgram and keeps only the status and the text, so a usage text and an
// error message are searched in the same string.
ToolRun RunTool(const std::string& tool, const std::vector<std::string>& arguments) {
  const ProgramRun run = RunProgram(tool, arguments, true);
  return {run.Status, run.Out};
}

// The arguments of make_game_image for the three inputs and the output.
std::vector<std::string> ImageArguments(const std::string& rom, const std::string& reels, const std::string& tiles,
                                        const std::string& out) {
  // Each flag stands directly before its value and all four are given, so a test that wants a bad
  // input changes only a path and cannot fail for a missing flag.
  return {"--rom", rom, "--reels", reels, "--tiles", tiles, "-o", out};
}

// Packs with the tool and unpacks with LoadGameImage, so the two must agree on the format.
// LoadGameImage takes no path, which is why the output is named GameImageName.
TEST(MakeGameImage, BuildsAnImageThatLoads) {
  TempExeDir dir;
  WarningCapture warnings;
  // The ROM is only 1000 bytes and the tiles 30000, so that the padding checks below have
  // something to look at.
  const Bytes rom = RandomBytes(1000, 1), reels = GraphicsLikeBytes(ReelGraphicsSize, 2),
              tiles = GraphicsLikeBytes(30000, 3);
  dir.Write("rom.bin", rom);
  dir.Write("reels.bin", reels);
  dir.Write("tiles.bin", tiles);
  const ToolRun run = RunTool(MAKE_GAME_IMAGE, ImageArguments(dir.Path("rom.bin"), dir.Path("reels.bin"),
                                                              dir.Path("tiles.bin"), dir.Path(GameImageName)));
  // Stops here on failure, since the comparisons below mean nothing unless an image was written
  // and loaded.
  ASSERT_EQ(run.Status, 0) << run.Output;
  ASSERT_EQ(LoadGameImage(), 1);
  EXPECT_EQ(std::memcmp(Memory, rom.data(), rom.size()), 0);
  EXPECT_EQ(Memory[rom.size()], 0);  // padded
  EXPECT_EQ(std::memcmp(ReelGraphics, reels.data(), reels.size()), 0);
  EXPECT_EQ(std::memcmp(TileGraphics, tiles.data(), tiles.size()), 0);
  // The tiles input ends at index 29999; the last byte of the area is checked for zero at the far
  // end of the padding.
  EXPECT_EQ(TileGraphics[TileGraphicsSize - 1], 0);
}

// The ROM is one byte over its limit, 65537 against 65536. The empty file given for reels and
// tiles cannot be too long, so the message has to name the ROM.
TEST(MakeGameImage, RefusesAnInputLongerThanItsPlace) {
  TempExeDir dir;
  dir.Write("rom.bin", Bytes(ProgramRomSize + 1, 0));
  dir.Write("empty.bin", {});
  const ToolRun run = RunTool(MAKE_GAME_IMAGE, ImageArguments(dir.Path("rom.bin"), dir.Path("empty.bin"),
                                                              dir.Path("empty.bin"), dir.Path("out.exp")));
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Output, "make_game_image: " + dir.Path("rom.bin") +
                            ": the program ROM is 65537 bytes, more than the 65536 it may be\n");
  // A refused input must leave no output behind that a later build step could take for an image.
  EXPECT_FALSE(dir.Exists("out.exp"));
}

// Random bytes hardly compress, so reels of exactly the permitted size still make the packed image
// too big. The message therefore names the output, not an input.
TEST(MakeGameImage, RefusesRandomGraphicsThatDoNotFitAnImage) {
  TempExeDir dir;
  dir.Write("small.bin", {1});
  dir.Write("noise.bin", RandomBytes(ReelGraphicsSize, 4));
  const ToolRun run = RunTool(MAKE_GAME_IMAGE, ImageArguments(dir.Path("small.bin"), dir.Path("noise.bin"),
                                                              dir.Path("small.bin"), dir.Path("out.exp")));
  EXPECT_EQ(run.Status, 1);
  // Only the start of the message is compared, because the size that follows depends on how well
  // the packer does.
  EXPECT_NE(run.Output.find(dir.Path("out.exp") + ": the packed image is "), std::string::npos) << run.Output;
  EXPECT_FALSE(dir.Exists("out.exp"));
}

// The expected statuses tell three outcomes apart: 0 for help, 2 for a command line that cannot be
// used, and 1 for a complete command whose input cannot be opened.
TEST(Tools, UsageAndCommandLineErrors) {
  struct Case {
    const char* Tool;
    std::vector<std::string> Arguments;
    int Status;
    const char* Says;
  } cases[] = {
      {MAKE_GAME_IMAGE, {"--help"}, 0, "usage: make_game_image --rom ROM"},
      {MAKE_GAME_IMAGE, {"--rom", "a.bin"}, 2, "--rom, --reels, --tiles and -o are all needed"},
      {MAKE_GAME_IMAGE, {"--colour", "red"}, 2, "unknown argument '--colour'"},
      {MAKE_GAME_IMAGE, ImageArguments("/no/such.bin", "x", "y", "z"), 1,
       "make_game_image: /no/such.bin: cannot open: No such file or directory"},
      {PACK_BLOCK, {"--help"}, 0, "usage: pack_block INPUT -o OUTPUT"},
      {PACK_BLOCK, {"in.bin"}, 2, "an input and -o OUTPUT are needed"},
      {PACK_BLOCK, {"/no/such.bin", "-o", "x"}, 1, "pack_block: /no/such.bin: cannot open"},
  };
  for (const Case& c : cases) {
    // The joined command only labels failures; the tool itself gets the arguments as a list.
    std::string command = c.Tool;
    for (const std::string& a : c.Arguments) command += " " + a;
    const ToolRun run = RunTool(c.Tool, c.Arguments);
    EXPECT_EQ(run.Status, c.Status) << command;
    EXPECT_NE(run.Output.find(c.Says), std::string::npos) << command << "\n" << run.Output;
  }
}

TEST(PackBlockTool, WritesOneBlockOfTheFile) {
  TempExeDir dir;
  const Bytes data = GraphicsLikeBytes(5000, 6);
  dir.Write("in.bin", data);
  const ToolRun run = RunTool(PACK_BLOCK, {dir.Path("in.bin"), "-o", dir.Path("out.blk")});
  ASSERT_EQ(run.Status, 0) << run.Output;
  const Bytes block = dir.Read("out.blk");
  // The cursor holds the next byte to read and the end of the block; UnpackBlock moves Next
  // forward as it reads.
  BlockCursor cursor{block.data(), block.data() + block.size()};
  Bytes back(data.size());
  EXPECT_EQ(UnpackBlock(cursor, back.data(), back.size()), 1);
  // Next standing at the end shows that the block was read completely and that the file has
  // nothing after it.
  EXPECT_EQ(cursor.Next, block.data() + block.size());
  EXPECT_EQ(back, data);
}

}  // namespace
