// The packer's command-line tools as a build script runs them: their
// output loads, and a bad input fails with a message naming it.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/memory.h"
#include "data/game_image.h"
#include "data/packed_block.h"
#include "temp_exe_dir.h"
#include "tools/sample_data.h"
#include "support/warning_capture.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct ToolRun {
  int Status;
  std::string Output;  // stdout and stderr together
};

ToolRun RunTool(const std::string& command) {
  ToolRun run{-1, {}};
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char chunk[512];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.Output.append(chunk, n);
  const int status = pclose(pipe);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(MakeGameImage, BuildsAnImageThatLoads) {
  TempExeDir dir;
  WarningCapture warnings;
  const Bytes rom = RandomBytes(1000, 1), reels = GraphicsLikeBytes(ReelGraphicsSize, 2),
              tiles = GraphicsLikeBytes(30000, 3);
  dir.Write("rom.bin", rom);
  dir.Write("reels.bin", reels);
  dir.Write("tiles.bin", tiles);
  const ToolRun run = RunTool(std::string(MAKE_GAME_IMAGE) + " --rom " + dir.Path("rom.bin") + " --reels " +
                          dir.Path("reels.bin") + " --tiles " + dir.Path("tiles.bin") + " -o " +
                          dir.Path(GameImageName));
  ASSERT_EQ(run.Status, 0) << run.Output;
  ASSERT_EQ(LoadGameImage(), 1);
  EXPECT_EQ(std::memcmp(Memory, rom.data(), rom.size()), 0);
  EXPECT_EQ(Memory[rom.size()], 0);  // padded
  EXPECT_EQ(std::memcmp(ReelGraphics, reels.data(), reels.size()), 0);
  EXPECT_EQ(std::memcmp(TileGraphics, tiles.data(), tiles.size()), 0);
  EXPECT_EQ(TileGraphics[TileGraphicsSize - 1], 0);
}

TEST(MakeGameImage, RefusesAnInputLongerThanItsPlace) {
  TempExeDir dir;
  dir.Write("rom.bin", Bytes(ProgramRomSize + 1, 0));
  dir.Write("empty.bin", {});
  const ToolRun run = RunTool(std::string(MAKE_GAME_IMAGE) + " --rom " + dir.Path("rom.bin") + " --reels " +
                          dir.Path("empty.bin") + " --tiles " + dir.Path("empty.bin") + " -o " +
                          dir.Path("out.exp"));
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Output, "make_game_image: " + dir.Path("rom.bin") +
                            ": the program ROM is 65537 bytes, more than the 65536 it may be\n");
  EXPECT_FALSE(dir.Exists("out.exp"));
}

TEST(MakeGameImage, RefusesRandomGraphicsThatDoNotFitAnImage) {
  TempExeDir dir;
  dir.Write("small.bin", {1});
  dir.Write("noise.bin", RandomBytes(ReelGraphicsSize, 4));
  const ToolRun run = RunTool(std::string(MAKE_GAME_IMAGE) + " --rom " + dir.Path("small.bin") + " --reels " +
                          dir.Path("noise.bin") + " --tiles " + dir.Path("small.bin") + " -o " +
                          dir.Path("out.exp"));
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Output.find(dir.Path("out.exp") + ": the packed image is "), std::string::npos) << run.Output;
  EXPECT_FALSE(dir.Exists("out.exp"));
}

TEST(Tools, UsageAndCommandLineErrors) {
  struct Case {
    std::string Command;
    int Status;
    const char* Says;
  } cases[] = {
      {std::string(MAKE_GAME_IMAGE) + " --help", 0, "usage: make_game_image --rom ROM"},
      {std::string(MAKE_GAME_IMAGE) + " --rom a.bin", 2, "--rom, --reels, --tiles and -o are all needed"},
      {std::string(MAKE_GAME_IMAGE) + " --colour red", 2, "unknown argument '--colour'"},
      {std::string(MAKE_GAME_IMAGE) + " --rom /no/such.bin --reels x --tiles y -o z", 1,
       "make_game_image: /no/such.bin: cannot open: No such file or directory"},
      {std::string(PACK_BLOCK) + " --help", 0, "usage: pack_block INPUT -o OUTPUT"},
      {std::string(PACK_BLOCK) + " in.bin", 2, "an input and -o OUTPUT are needed"},
      {std::string(PACK_BLOCK) + " /no/such.bin -o x", 1, "pack_block: /no/such.bin: cannot open"},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunTool(c.Command);
    EXPECT_EQ(run.Status, c.Status) << c.Command;
    EXPECT_NE(run.Output.find(c.Says), std::string::npos) << c.Command << "\n" << run.Output;
  }
}

TEST(PackBlockTool, WritesOneBlockOfTheFile) {
  TempExeDir dir;
  const Bytes data = GraphicsLikeBytes(5000, 6);
  dir.Write("in.bin", data);
  const ToolRun run = RunTool(std::string(PACK_BLOCK) + " " + dir.Path("in.bin") + " -o " + dir.Path("out.blk"));
  ASSERT_EQ(run.Status, 0) << run.Output;
  const Bytes block = dir.Read("out.blk");
  BlockCursor cursor{block.data(), block.data() + block.size()};
  Bytes back(data.size());
  EXPECT_EQ(UnpackBlock(cursor, back.data(), back.size()), 1);
  EXPECT_EQ(cursor.Next, block.data() + block.size());
  EXPECT_EQ(back, data);
}

}  // namespace
