/*
 * Checks how LoadNvram and SaveNvram carry the NVRAM between its data file and its range of
 * Memory, through one byte table for each direction. The fixture gives each test its own folder
 * and a warning capture, and primes the globals Memory and NvramLoaded. A test then plants
 * something, or nothing, at NvramName, loads, may change memory and save, and compares memory,
 * folder and warnings with what it expects.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "board/memory.h"
#include "data/data_file.h"
#include "data/nvram.h"
#include "support/host.h"
#include "temp_exe_dir.h"
#include "tools/sample_data.h"
#include "support/warning_capture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class NvramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The filler differs from the blank byte 0xFF, so a blank tail that LoadNvram did not write
    // shows up in a comparison.
    std::memset(Memory + NvramBase, 0x5A, NvramSize);
    NvramLoaded = 0;
  }
  // The hook is a global and would otherwise still act on saves in later tests.
  void TearDown() override { BeforeDataFileReplace = nullptr; }

  static Bytes InMemory() { return Bytes(Memory + NvramBase, Memory + NvramBase + NvramSize); }

  // Maps each stored byte through NvramLoadTable; the length stays the same, so a caller with a
  // short file adds the blank tail itself.
  static Bytes Loaded(const Bytes& stored) {
    Bytes values(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) values[i] = NvramLoadTable[stored[i]];
    return values;
  }

  TempExeDir dir_;
  WarningCapture warnings_;
};

TEST_F(NvramTest, LoadsWhatTheFileHoldsAndBlankForTheRest) {
  const Bytes file = RandomBytes(3000, 21);
  // The slices are cut from the 3000 random bytes, so NvramSize must not exceed 3000.
  for (size_t size : {size_t{0}, size_t{1}, size_t{100}, NvramSize, size_t{3000}}) {
    SCOPED_TRACE(size);
    // Without a new fill, the 0xFF bytes left by the size 0 round would hide a tail that the next
    // load failed to blank.
    SetUp();
    dir_.Write(NvramName, Bytes(file.begin(), file.begin() + static_cast<long>(size)));
    LoadNvram();
    EXPECT_EQ(NvramLoaded, 1);
    const size_t kept = std::min(size, NvramSize);
    // Only bytes from the file go through the table; the tail is plain 0xFF. Size 100 gives 100
    // mapped bytes, then NvramSize - 100 blanks.
    Bytes expected = Loaded(Bytes(file.begin(), file.begin() + static_cast<long>(kept)));
    expected.resize(NvramSize, 0xFF);
    EXPECT_EQ(InMemory(), expected);
  }
  EXPECT_EQ(warnings_.Count(), 0u);
}

TEST_F(NvramTest, MissingFileGivesABlankNvramThatSavesAsTheBlankByte) {
  LoadNvram();
  EXPECT_EQ(NvramLoaded, 1);
  EXPECT_EQ(InMemory(), Bytes(NvramSize, 0xFF));
  ASSERT_NE(NvramSaveTable[0xFF], 0xFF);  // so the file shows it went through the table
  EXPECT_EQ(SaveNvram(), 1);
  EXPECT_EQ(dir_.Read(NvramName), Bytes(NvramSize, NvramSaveTable[0xFF]));
  EXPECT_EQ(warnings_.Count(), 0u);
}

// Holds only if the save table undoes the load table for each byte value in the file.
TEST_F(NvramTest, LoadThenSaveRewritesTheFileByteForByte) {
  const Bytes file = RandomBytes(NvramSize, 22);
  dir_.Write(NvramName, file);
  LoadNvram();
  EXPECT_EQ(SaveNvram(), 1);
  EXPECT_EQ(dir_.Read(NvramName), file);
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{NvramName});  // no temporary file left
}

TEST_F(NvramTest, SaveThatCannotWriteLeavesWhatIsThereAndSaysSo) {
  dir_.Write(NvramName, RandomBytes(NvramSize, 23));
  LoadNvram();
  // While the game ran, something that is not a file took the name.
  std::filesystem::remove(dir_.Path(NvramName));
  if (!MakeFifo(dir_.Path(NvramName))) GTEST_SKIP() << "no FIFOs on this host";
  EXPECT_EQ(SaveNvram(), 0);
  EXPECT_TRUE(std::filesystem::is_fifo(dir_.Path(NvramName)));
  ASSERT_EQ(warnings_.Count(), 1u);
  EXPECT_EQ(warnings_.Texts()[0],
            "SLVR52_F.DAT: the NVRAM could not be saved (not a regular file). The file keeps what it held "
            "before this run.");
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{NvramName});
}

TEST_F(NvramTest, CrashBeforeTheRenameLeavesTheOldFileWhole) {
  const Bytes old = RandomBytes(NvramSize, 24);
  dir_.Write(NvramName, old);
  LoadNvram();
  // A counting pattern that wraps every 256 bytes replaces the loaded values, so a save that did
  // reach the file would show.
  for (size_t i = 0; i < NvramSize; ++i) Memory[NvramBase + i] = static_cast<uint8_t>(i);

  BeforeDataFileReplace = [](const char*) { return false; };  // the power goes here
  SaveNvram();
  BeforeDataFileReplace = nullptr;
  // Drops whatever the interrupted save reported.
  warnings_.Clear();
  EXPECT_EQ(dir_.Read(NvramName), old);

  const std::vector<std::string> afterCrash = dir_.Names();
  ASSERT_EQ(afterCrash.size(), 2u);  // the file and the temporary file the crash left

  // The next run loads the old bytes; its save makes a temporary file of
  // its own and leaves the one of the crash alone.
  LoadNvram();
  EXPECT_EQ(InMemory(), Loaded(old));
  Memory[NvramBase] = 0x33;
  EXPECT_EQ(SaveNvram(), 1);
  EXPECT_EQ(dir_.Read(NvramName)[0], NvramSaveTable[0x33]);
  EXPECT_EQ(dir_.Names(), afterCrash);
}

TEST_F(NvramTest, FileThatExistsButCannotBeReadIsNotReplaced) {
  // Each returns false where the host cannot make it.
  struct Case {
    const char* What;
    bool (*Make)(const std::string& path);
    const char* Reason;
  } cases[] = {
      {"folder", [](const std::string& path) { return std::filesystem::create_directory(path); }, "Is a directory"},
      {"FIFO", [](const std::string& path) { return MakeFifo(path); }, "not a regular file"},
      {"device", [](const std::string& path) { return MakeSymlink("/dev/zero", path); }, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    SetUp();
    warnings_.Clear();
    // Clears the previous round's object; for a symlink this removes the link itself, not
    // /dev/zero.
    std::filesystem::remove_all(dir_.Path(NvramName));
    if (!c.Make(dir_.Path(NvramName))) continue;
    EndAfter(10);  // a read that blocks ends the test program
    LoadNvram();
    EndAfter(0);
    EXPECT_EQ(NvramLoaded, 0);  // so shutdown will not save over it
    // A refused load must still overwrite the 0x5A filler with blanks.
    EXPECT_EQ(InMemory(), Bytes(NvramSize, 0xFF));
    ASSERT_EQ(warnings_.Count(), 1u);
    EXPECT_EQ(warnings_.Texts()[0], std::string("SLVR52_F.DAT: the NVRAM file cannot be read (") + c.Reason +
                                        "). The game starts with a blank NVRAM and the file is left as it is.");
  }
}

}  // namespace
