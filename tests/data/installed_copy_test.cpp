// Where an installed copy keeps its files: the layouts that count as
// installed and those that keep the files beside the program, and the
// user's data folder the book-keeping then goes to.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "data/data_file.h"
#include "data/installed_copy.h"
#include "data/nvram.h"

namespace {

namespace fs = std::filesystem;

class InstalledCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/selvarinth-install-XXXXXX";
    root_ = mkdtemp(pattern);
    data_ = root_ / "data";
    saveData_ = Saved("XDG_DATA_HOME");
    saveHome_ = Saved("HOME");
    setenv("XDG_DATA_HOME", data_.c_str(), 1);
  }
  void TearDown() override {
    Restore("XDG_DATA_HOME", saveData_);
    Restore("HOME", saveHome_);
    NvramDir[0] = '\0';
    NvramNoFolder[0] = '\0';
    fs::remove_all(root_);
  }
  static std::string Saved(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(1, '=') + v : std::string();
  }
  static void Restore(const char* name, const std::string& saved) {
    if (saved.empty())
      unsetenv(name);
    else
      setenv(name, saved.c_str() + 1, 1);
  }
  // An empty file at `path`, its folders made.
  static void Touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path).put('\0');
  }
  // FindInstalledCopy for the folder `exe` (relative to the root).
  bool Find(const std::string& exe, std::string& image, std::string& nvram) {
    fs::create_directories(root_ / exe);
    char imageDir[DataPathSize] = "", nvramDir[DataPathSize] = "";
    const bool installed = FindInstalledCopy((root_ / exe).string().append("/").c_str(), imageDir, nvramDir);
    image = imageDir;
    nvram = nvramDir;
    return installed;
  }
  fs::path root_, data_;
  std::string saveData_, saveHome_;
};

TEST_F(InstalledCopy, OnlyTheInstallLayoutCounts) {
  struct Case {
    const char* Exe;    // the program's folder
    const char* Image;  // where the game image is
    bool Installed;
  };
  const Case cases[] = {
      {"usr/games", "usr/share/games/selvarinth/SLVR52_F.EXP", true},  // the Debian package
      {"usr/bin", "usr/share/selvarinth/SLVR52_F.EXP", true},          // an install under a prefix
      {"usr/games", "usr/share/selvarinth/SLVR52_F.EXP", false},       // the layouts do not mix
      {"usr/bin", "usr/share/games/selvarinth/SLVR52_F.EXP", false},
      {"usr/games", "usr/games/SLVR52_F.EXP", false},
      {"usr/bin", "usr/bin/SLVR52_F.EXP", false},                // unpacked: beside the program
      {"build/release/bin", "build/release/bin/SLVR52_F.EXP", false},  // the build folder
      {"opt/game", "opt/share/selvarinth/SLVR52_F.EXP", false},  // not a bin folder
      {"local/bin", "local/share/other/SLVR52_F.EXP", false},    // no image where the install puts it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Exe + std::string(" with ") + c.Image);
    fs::remove_all(root_ / c.Exe);
    Touch(root_ / c.Image);
    std::string image, nvram;
    EXPECT_EQ(Find(c.Exe, image, nvram), c.Installed);
    if (c.Installed) {
      EXPECT_EQ(image, (root_ / c.Image).parent_path().string() + "/");
      EXPECT_EQ(nvram, (data_ / "selvarinth/").string());
    }
    fs::remove(root_ / c.Image);
  }
}

TEST_F(InstalledCopy, TheDataFolderIsMadeForTheUserAloneAndTheNvramPathLeadsThere) {
  Touch(root_ / "usr/share/selvarinth/SLVR52_F.EXP");
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", (root_ / "home").c_str(), 1);
  std::string image, nvram;
  ASSERT_TRUE(Find("usr/bin", image, nvram));
  const fs::path folder = root_ / "home/.local/share/selvarinth";
  EXPECT_EQ(nvram, folder.string() + "/");
  struct stat info {};
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // DataFilePath sends the NVRAM file there and the image to its own folder.
  char saved[DataPathSize];
  std::strcpy(saved, ExeDir);
  std::strcpy(ExeDir, image.c_str());
  std::strcpy(NvramDir, nvram.c_str());
  char path[DataPathSize];
  DataFilePath(NvramName, path, sizeof path);
  EXPECT_EQ(std::string(path), (folder / NvramName).string());
  DataFilePath("SLVR52_F.EXP", path, sizeof path);
  EXPECT_EQ(std::string(path), image + "SLVR52_F.EXP");
  std::strcpy(ExeDir, saved);
}

TEST_F(InstalledCopy, ALinkInTheDataFoldersPlaceIsNotFollowed) {
  Touch(root_ / "usr/share/selvarinth/SLVR52_F.EXP");
  fs::create_directories(data_);
  fs::create_directories(root_ / "elsewhere");
  fs::create_directory_symlink(root_ / "elsewhere", data_ / "selvarinth");
  std::string image, nvram;
  ASSERT_TRUE(Find("usr/bin", image, nvram));
  // The book-keeping has no folder at all: not the image's, not behind the link.
  EXPECT_EQ(nvram, "");
  EXPECT_NE(std::string(NvramNoFolder).find((data_ / "selvarinth").string()), std::string::npos) << NvramNoFolder;
  EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));
}

// Where the data folder is refused, the NVRAM file has no path: its load
// starts blank and says why, and its save writes nothing anywhere (not into
// the installation, whose share folder for a ~/.local install is that very
// folder) and says so.
TEST_F(InstalledCopy, ARefusedDataFolderIsNeverWrittenInto) {
  // A ~/.local install: bin/, and share/selvarinth/ as both the image's
  // folder and the user's data folder.
  const fs::path share = root_ / "share/selvarinth";
  Touch(share / "SLVR52_F.EXP");
  ASSERT_EQ(chmod(share.c_str(), 0775), 0);  // made under umask 002
  setenv("XDG_DATA_HOME", (root_ / "share").c_str(), 1);
  std::string image, nvram;
  ASSERT_TRUE(Find("bin", image, nvram));
  EXPECT_EQ(image, share.string() + "/");
  EXPECT_EQ(nvram, "");
  EXPECT_NE(std::string(NvramNoFolder).find("others may write in it"), std::string::npos) << NvramNoFolder;
  char path[DataPathSize];
  EXPECT_EQ(DataFilePath(NvramName, path, sizeof path), 0u);
  EXPECT_EQ(NvramLockPath(path, sizeof path), 0u);
  char savedExe[DataPathSize];
  std::strcpy(savedExe, ExeDir);
  std::strcpy(ExeDir, image.c_str());
  NvramLoaded = 0;
  LoadNvram();
  EXPECT_EQ(NvramLoaded, 1);
  EXPECT_EQ(SaveNvram(), 0);
  std::strcpy(ExeDir, savedExe);
  EXPECT_FALSE(fs::exists(share / NvramName));
  for (const auto& entry : fs::directory_iterator(share)) EXPECT_EQ(entry.path().filename(), "SLVR52_F.EXP");
}

}  // namespace
