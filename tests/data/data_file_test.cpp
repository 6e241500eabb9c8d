#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "data/data_file.h"
#include "data/nvram.h"
#include "support/host.h"
#include "temp_exe_dir.h"

namespace {

// `text` with every '/' as the host's separator, so that one table serves
// POSIX and Windows.
std::string OnHost(const char* text) {
  std::string s = text;
  for (char& c : s)
    if (c == '/') c = PathSeparator;
  return s;
}

std::string PathOf(const std::string& exeDir, const std::string& name) {
  char saved[DataPathSize];
  std::strcpy(saved, ExeDir);
  std::strcpy(ExeDir, exeDir.c_str());
  char path[DataPathSize];
  const size_t n = DataFilePath(name.c_str(), path, sizeof path);
  std::strcpy(ExeDir, saved);
  return n == 0 ? "<too long>" : path;
}

TEST(DataFilePath, FollowsDotPartsFromExeDir) {
  struct Case {
    const char* ExeDir;
    const char* Name;
    const char* Path;
  } cases[] = {
      {"/games/slot/", "SLVR52_F.EXP", "/games/slot/SLVR52_F.EXP"},
      {"", "SLVR52_F.DAT", "SLVR52_F.DAT"},  // started by a bare name: the current folder
      {"/games/slot/", "/etc/absolute", "/etc/absolute"},
      {"/games/slot/", "./x", "/games/slot/x"},
      {"/games/slot/", "././x", "/games/slot/x"},
      {"/games/slot/", "../x", "/games/x"},
      {"/a/b/", "../../x", "/x"},
      {"/", "../x", "/x"},  // the root has no parent
      {"/games/slot/", ".hidden", "/games/slot/.hidden"},
      {"/games/slot/", "../.././x", "/x"},
      {"/games/slot/", "sub/../x", "/games/slot/sub/../x"},  // only leading parts are followed
      // A relative folder goes up to the current folder and beyond it, not to the root.
      {"game/", "../x", "x"},
      {"", "../x", "../x"},
      {"", "../../x", "../../x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PathOf(OnHost(c.ExeDir), OnHost(c.Name)), OnHost(c.Path)) << c.ExeDir << " + " << c.Name;
}

TEST(DataFilePath, RefusesAPathThatDoesNotFit) {
  char path[16];
  std::strcpy(ExeDir, "/games/slot/");
  EXPECT_EQ(DataFilePath("SLVR52_F.EXP", path, sizeof path), 0u);
  EXPECT_EQ(DataFilePath("abc", path, sizeof path), 15u);
  ExeDir[0] = '\0';
}

TEST(FindExeDir, IsTheRunningExecutablesFolder) {
  NvramLoaded = 1;
  EXPECT_EQ(FindExeDir(), 1);
  EXPECT_EQ(NvramLoaded, 0);
  const std::string dir = ExeDir;
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), PathSeparator);
  // The real location, not the one it was started by.
  EXPECT_TRUE(std::filesystem::path(dir).is_absolute()) << dir;
  EXPECT_TRUE(std::filesystem::equivalent(dir + OwnExecutable().filename().string(), OwnExecutable())) << dir;
  ExeDir[0] = '\0';
}

TEST(DataFile, WriteThenReadBack) {
  TempExeDir dir;
  const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7};
  DataFileStatus status;
  EXPECT_EQ(WriteDataFile("f.bin", bytes.data(), bytes.size(), &status), 7u);
  EXPECT_TRUE(status.Opened);

  uint8_t back[16] = {};
  EXPECT_EQ(ReadDataFile("f.bin", back, sizeof back, &status), 7u);
  EXPECT_EQ(status.FileSize, 7u);
  EXPECT_EQ(status.Error, 0);
  EXPECT_EQ(std::memcmp(back, bytes.data(), 7), 0);

  // Reads stop at the buffer but still say how long the file is.
  EXPECT_EQ(ReadDataFile("f.bin", back, 3, &status), 3u);
  EXPECT_EQ(status.FileSize, 7u);

  // A shorter write replaces the file whole and leaves nothing else behind.
  EXPECT_EQ(WriteDataFile("f.bin", bytes.data(), 2), 2u);
  EXPECT_EQ(dir.Read("f.bin"), std::vector<uint8_t>({1, 2}));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"f.bin"});
}

TEST(DataFile, MissingFileReadsNothing) {
  TempExeDir dir;
  uint8_t buffer[4];
  DataFileStatus status;
  EXPECT_EQ(ReadDataFile("absent", buffer, sizeof buffer, &status), 0u);
  EXPECT_FALSE(status.Opened);
  EXPECT_EQ(status.Error, ENOENT);
}

TEST(DataFile, AFolderAtTheNameIsNeitherReadNorReplaced) {
  TempExeDir dir;
  std::filesystem::create_directory(dir.Path("f.bin"));
  const uint8_t bytes[] = {1, 2};
  DataFileStatus status;
  EXPECT_EQ(WriteDataFile("f.bin", bytes, sizeof bytes, &status), 0u);
  EXPECT_EQ(status.Error, EISDIR);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path("f.bin")));
}

}  // namespace
