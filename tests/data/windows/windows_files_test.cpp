// Data files on Windows: drive letters in paths, device names, and a
// replacement that Windows refuses.

#include <gtest/gtest.h>

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "board/memory.h"
#include "data/data_file.h"
#include "data/installed_copy.h"
#include "data/nvram.h"
#include "platform/install_layout.h"
#include "support/warning_capture.h"
#include "temp_exe_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(DataFilePathOnWindows, DrivesStayWhenTheNameGoesUp) {
  const struct {
    const char* ExeDir;
    const char* Name;
    const char* Path;
  } cases[] = {
      {"D:\\GAME\\", "SLVR52_F.EXP", "D:\\GAME\\SLVR52_F.EXP"},
      {"D:\\A\\B\\", "..\\x", "D:\\A\\x"},
      {"D:\\", "..\\x", "D:\\x"},  // a drive's root has no parent
      {"D:\\GAME\\", ".\\x", "D:\\GAME\\x"},
  };
  for (const auto& c : cases) {
    std::strcpy(ExeDir, c.ExeDir);
    char path[DataPathSize];
    ASSERT_NE(DataFilePath(c.Name, path, sizeof path), 0u) << c.ExeDir << " + " << c.Name;
    EXPECT_STREQ(path, c.Path) << c.ExeDir << " + " << c.Name;
  }
  ExeDir[0] = '\0';
}

// NUL in any folder is the null device, as /dev/null is on POSIX.
TEST(DataFileOnWindows, ADeviceNameIsNeitherReadNorReplaced) {
  TempExeDir dir;
  uint8_t buffer[16];
  DataFileStatus status;
  EXPECT_EQ(ReadDataFile("NUL", buffer, sizeof buffer, &status), 0u);
  EXPECT_EQ(status.Error, FileNotRegular) << FileErrorText(status.Error);
  const uint8_t bytes[] = {1, 2};
  EXPECT_EQ(WriteDataFile("NUL", bytes, sizeof bytes, &status), 0u);
  EXPECT_EQ(status.Error, FileNotRegular) << FileErrorText(status.Error);
  EXPECT_TRUE(dir.Names().empty());
}

// Another program has the file open without sharing: Windows refuses to
// replace it, and the save keeps the old file whole and says so.
TEST(DataFileOnWindows, AFileHeldOpenElsewhereKeepsItsBytesWhenTheSaveFails) {
  TempExeDir dir;
  WarningCapture warnings;
  const Bytes old(NvramSize, 0x42);
  dir.Write(NvramName, old);
  LoadNvram();
  for (size_t i = 0; i < NvramSize; ++i) Memory[NvramBase + i] = static_cast<uint8_t>(i);

  const HANDLE held = CreateFileA(dir.Path(NvramName).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(SaveNvram(), 0);
  CloseHandle(held);

  EXPECT_EQ(dir.Read(NvramName), old);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{NvramName});  // the temporary file is gone
  ASSERT_EQ(warnings.Count(), 1u);
  EXPECT_EQ(warnings.Texts()[0],
            "SLVR52_F.DAT: the NVRAM could not be saved (Permission denied). The file keeps what it held "
            "before this run.");
  // Once the other program lets go, the next save goes through.
  EXPECT_EQ(SaveNvram(), 1);
  EXPECT_EQ(dir.Read(NvramName)[1], NvramSaveTable[1]);
}

// The installer leaves its marker beside the programs; a zip copy has none
// and keeps its book-keeping beside the program.
TEST(InstalledCopyOnWindows, TheInstallersMarkerSendsTheBookKeepingToLocalAppData) {
  TempExeDir program;
  TempExeDir localAppData;
  char saved[MAX_PATH] = "";
  const DWORD had = GetEnvironmentVariableA("LOCALAPPDATA", saved, sizeof saved);
  std::string local = localAppData.Path("");
  local.pop_back();  // no trailing separator, as Windows sets it
  SetEnvironmentVariableA("LOCALAPPDATA", local.c_str());
  const std::string exeDir = program.Path("");
  struct Case {
    bool Marker, Image, Installed;
  } const cases[] = {
      {true, true, true},
      {false, true, false},  // the zip copy
      {true, false, false},  // no image where the installer put it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Marker ? "marker" : "no marker") + (c.Image ? ", image" : ", no image"));
    std::filesystem::remove(program.Path(InstalledMarkerName));
    std::filesystem::remove(program.Path("SLVR52_F.EXP"));
    if (c.Marker) program.Write(InstalledMarkerName, {'\n'});
    if (c.Image) program.Write("SLVR52_F.EXP", {0});
    char imageDir[DataPathSize] = "", nvramDir[DataPathSize] = "";
    ASSERT_EQ(FindInstalledCopy(exeDir.c_str(), imageDir, nvramDir), c.Installed);
    if (c.Installed) {
      EXPECT_EQ(std::string(imageDir), exeDir);
      EXPECT_EQ(std::string(nvramDir), localAppData.Path("selvarinth\\"));
      EXPECT_TRUE(std::filesystem::is_directory(localAppData.Path("selvarinth")));
    }
  }
  SetEnvironmentVariableA("LOCALAPPDATA", had ? saved : nullptr);
}

TEST(FileErrorTextOnWindows, ReadsAsOnPosix) {
  EXPECT_STREQ(FileErrorText(ENOENT), "No such file or directory");
  EXPECT_STREQ(FileErrorText(ENAMETOOLONG), "File name too long");
  EXPECT_STREQ(FileErrorText(FileNotRegular), "not a regular file");
}

}  // namespace
