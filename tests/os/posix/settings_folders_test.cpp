// Where a POSIX host keeps the player's settings and screenshots: the XDG
// variables where they are absolute paths, xdg-user-dirs' Pictures folder,
// else the home folder's; the settings file is only named, never made.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/user_data.h"
#include "support/host.h"

namespace fs = std::filesystem;

namespace {

// Each test runs with HOME at a fresh temporary folder and both XDG variables cleared, so a lookup
// sees only what the test sets. The environment belongs to the whole process, so TearDown puts the
// old values back.
class SettingsFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = MakeTempFolder("selvarinth-home");
    for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"}) {
      const char* was = std::getenv(v);
      // An empty optional records a variable that was not set, which TearDown must tell apart from
      // one set to an empty string.
      saved_.emplace_back(v, was ? std::optional<std::string>(was) : std::nullopt);
    }
    SetEnvironment("HOME", home_.c_str());
    SetEnvironment("XDG_CONFIG_HOME", nullptr);
    SetEnvironment("XDG_PICTURES_DIR", nullptr);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) SetEnvironment(name, value ? value->c_str() : nullptr);
    fs::remove_all(home_);
  }
  fs::path home_;
  // The values are copies, since a later change to the environment may invalidate what getenv
  // returned.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(SettingsFolders, TheControlsFileIsNamedWithoutMakingAnything) {
  EXPECT_EQ(UserControlsFile(""), (home_ / ".config/selvarinth/controls.conf").string());
  EXPECT_FALSE(fs::exists(home_ / ".config"));
  SetEnvironment("XDG_CONFIG_HOME", (home_ / "cfg").c_str());
  EXPECT_EQ(UserControlsFile(""), (home_ / "cfg/selvarinth/controls.conf").string());
  SetEnvironment("XDG_CONFIG_HOME", "relative/cfg");  // not absolute: not used
  EXPECT_EQ(UserSettingsFile("gamecontrollerdb.txt", ""), (home_ / ".config/selvarinth/gamecontrollerdb.txt").string());
  std::string why;
  // The relative XDG_CONFIG_HOME is still set, so this makes both .config and the folder inside it
  // under home_.
  EXPECT_TRUE(MakeUserSettingsFolder("", why)) << why;
  EXPECT_TRUE(fs::is_directory(home_ / ".config/selvarinth"));
}

TEST_F(SettingsFolders, ScreenshotsGoToThePicturesFolderOfTheUsersChoosing) {
  std::string why;
  EXPECT_EQ(UserPicturesFolder(why), (home_ / "Pictures/selvarinth").string()) << why;
  fs::create_directories(home_ / ".config");
  // The temporary stream closes at the end of this statement, so the next lookup reads the whole
  // file.
  std::ofstream(home_ / ".config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                  << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                  << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(UserPicturesFolder(why), (home_ / "Bilder/selvarinth").string()) << why;
  // The variable wins over user-dirs.dirs, which still names Bilder.
  SetEnvironment("XDG_PICTURES_DIR", (home_ / "shots").c_str());
  const std::string folder = UserPicturesFolder(why);
  EXPECT_EQ(folder, (home_ / "shots/selvarinth").string()) << why;
  struct stat info;
  // Asking for the pictures folder also makes it, open to its owner alone.
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // A folder others may write in is not taken.
  chmod(folder.c_str(), 0777);
  // The refusal is an empty path with its reason in why; the lookup does not fall back to Bilder.
  EXPECT_EQ(UserPicturesFolder(why), "");
  EXPECT_NE(why.find("others may write in it"), std::string::npos) << why;
}

}  // namespace
