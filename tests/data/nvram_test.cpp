#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "board/memory.h"
#include "data/data_file.h"
#include "data/nvram.h"
#include "temp_exe_dir.h"
#include "tools/sample_data.h"
#include "support/warning_capture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class NvramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(Memory + NvramBase, 0x5A, NvramSize);
    NvramLoaded = 0;
  }
  void TearDown() override { BeforeDataFileReplace = nullptr; }

  static Bytes InMemory() { return Bytes(Memory + NvramBase, Memory + NvramBase + NvramSize); }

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
  for (size_t size : {size_t{0}, size_t{1}, size_t{100}, NvramSize, size_t{3000}}) {
    SCOPED_TRACE(size);
    SetUp();
    dir_.Write(NvramName, Bytes(file.begin(), file.begin() + static_cast<long>(size)));
    LoadNvram();
    EXPECT_EQ(NvramLoaded, 1);
    const size_t kept = std::min(size, NvramSize);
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

TEST_F(NvramTest, LoadThenSaveRewritesTheFileByteForByte) {
  const Bytes file = RandomBytes(NvramSize, 22);
  dir_.Write(NvramName, file);
  LoadNvram();
  EXPECT_EQ(SaveNvram(), 1);
  EXPECT_EQ(dir_.Read(NvramName), file);
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{NvramName});  // no temporary file left
}

TEST_F(NvramTest, SaveThatCannotWriteKeepsTheOldFileAndSaysSo) {
  const Bytes old = RandomBytes(NvramSize, 23);
  dir_.Write(NvramName, old);
  LoadNvram();
  Memory[NvramBase] ^= 0xFF;
  std::filesystem::create_directory(dir_.Path(std::string(NvramName) + DataFileTemporarySuffix));
  EXPECT_EQ(SaveNvram(), 0);
  EXPECT_EQ(dir_.Read(NvramName), old);
  ASSERT_EQ(warnings_.Count(), 1u);
  EXPECT_EQ(warnings_.Texts()[0].rfind("SLVR52_F.DAT: the NVRAM could not be saved (", 0), 0u);
}

TEST_F(NvramTest, CrashBeforeTheRenameLeavesTheOldFileWhole) {
  const Bytes old = RandomBytes(NvramSize, 24);
  dir_.Write(NvramName, old);
  LoadNvram();
  for (size_t i = 0; i < NvramSize; ++i) Memory[NvramBase + i] = static_cast<uint8_t>(i);

  BeforeDataFileReplace = [](const char*) { return false; };  // the power goes here
  SaveNvram();
  BeforeDataFileReplace = nullptr;
  warnings_.Clear();
  EXPECT_EQ(dir_.Read(NvramName), old);

  // The next run loads the old bytes, and its save goes through over the
  // temporary file the crash left.
  LoadNvram();
  EXPECT_EQ(InMemory(), Loaded(old));
  Memory[NvramBase] = 0x33;
  EXPECT_EQ(SaveNvram(), 1);
  EXPECT_EQ(dir_.Read(NvramName)[0], NvramSaveTable[0x33]);
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{NvramName});
}

TEST_F(NvramTest, FileThatExistsButCannotBeReadIsNotReplaced) {
  // A folder in the file's place: it opens, but reading fails.
  std::filesystem::create_directory(dir_.Path(NvramName));
  LoadNvram();
  EXPECT_EQ(NvramLoaded, 0);  // so shutdown will not save over it
  EXPECT_EQ(InMemory(), Bytes(NvramSize, 0xFF));
  ASSERT_EQ(warnings_.Count(), 1u);
  EXPECT_EQ(warnings_.Texts()[0].rfind("SLVR52_F.DAT: the NVRAM file cannot be read (", 0), 0u);
}

}  // namespace
