// The single-instance check on a POSIX host: the lock file beside the NVRAM
// file, the same whatever the environment, the user's own one for a copy
// without an NVRAM folder, and what another copy or a stranger may have
// left at its place.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "data/data_file.h"
#include "data/nvram.h"
#include "platform/posix/instance.h"
#include "shell/instance.h"
#include "shell/language.h"
#include "support/warning_capture.h"

namespace {

class RunningInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/selvarinth-run-XXXXXX";
    folder_ = mkdtemp(pattern);
    // The NVRAM file in the test's folder, as beside a program.
    std::strcpy(ExeDir, (folder_ + "/").c_str());
    NvramDir[0] = '\0';
    NvramNoFolder[0] = '\0';
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    ChooseLanguage(1033);
  }
  void TearDown() override {
    ReleaseInstanceLock();
    unsetenv("XDG_RUNTIME_DIR");
    ExeDir[0] = '\0';
    NvramNoFolder[0] = '\0';
    std::filesystem::remove_all(folder_);
  }
  static std::string LockPath() {
    char path[DataPathSize];
    return NvramLockPath(path, sizeof path) ? path : "";
  }
  // Another copy: holds the lock with `title` in the file.
  int TakeLockAs(const std::string& title) {
    const int fd = open(LockPath().c_str(), O_RDWR | O_CREAT, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(write(fd, title.data(), title.size()), static_cast<ssize_t>(title.size()));
    return fd;
  }
  std::string folder_;
  WarningCapture warnings_;
};

TEST_F(RunningInstance, TheFirstCopyHoldsTheLockWithItsTitle) {
  EXPECT_EQ(LockPath(), folder_ + "/SLVR52_F.DAT.lock");
  EXPECT_EQ(FindRunningInstance(), 1);
  EXPECT_EQ(warnings_.Count(), 0u);
  std::ifstream in(LockPath());
  std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(stored, "SELVARINTH - Test Version");
  // Another copy now finds it.
  const int fd = open(LockPath().c_str(), O_RDWR);
  EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0);
  close(fd);
}

TEST_F(RunningInstance, ASecondCopyNamesTheFirstAndStops) {
  const int other = TakeLockAs("SELVARINTH - Test Version");
  EXPECT_EQ(FindRunningInstance(), 0);
  ASSERT_EQ(warnings_.Count(), 1u);
  EXPECT_EQ(warnings_.Texts()[0], "\"SELVARINTH - Test Version\" is running");
  // Once that copy is gone, for whatever reason, its lock is gone too.
  close(other);
  warnings_.Clear();
  // The file with its title is still there, so it is the lock that decides, not the file.
  EXPECT_EQ(FindRunningInstance(), 1);
  EXPECT_EQ(warnings_.Count(), 0u);
}

TEST_F(RunningInstance, ALeftOverFileWithoutItsCopyStopsNothing) {
  std::ofstream(LockPath()) << "SELVARINTH - Test Version";
  EXPECT_EQ(FindRunningInstance(), 1);
}

TEST_F(RunningInstance, ALongTitleIsCutAndTheMessageKeptWhole) {
  const int other = TakeLockAs(std::string(400, 'T'));
  EXPECT_EQ(FindRunningInstance(), 0);
  ASSERT_EQ(warnings_.Count(), 1u);
  const std::string& text = warnings_.Texts()[0];
  // One place of WarningTextSize is the terminating null. The title gives way, so the 12
  // characters after it survive.
  EXPECT_EQ(text.size(), WarningTextSize - 1);
  EXPECT_EQ(text.substr(text.size() - 12), "\" is running");
  close(other);
}

// Two copies on one NVRAM file find each other whatever their
// environments say: the lock does not depend on them.
TEST_F(RunningInstance, TheLockIsTheNvramFilesWhateverTheEnvironment) {
  const int other = TakeLockAs("SELVARINTH - Test Version");
  const std::string home = folder_ + "/home";
  ASSERT_TRUE(std::filesystem::create_directory(home));
  const char* before = std::getenv("HOME");
  const std::string savedHome = before ? before : "";
  setenv("HOME", home.c_str(), 1);
  for (const char* runtime : {static_cast<const char*>(nullptr), "", "relative/run", home.c_str()}) {
    SCOPED_TRACE(runtime ? runtime : "(unset)");
    if (runtime)
      setenv("XDG_RUNTIME_DIR", runtime, 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    warnings_.Clear();
    EXPECT_EQ(FindRunningInstance(), 0);
    EXPECT_EQ(warnings_.Count(), 1u);
  }
  close(other);
  EXPECT_FALSE(std::filesystem::exists(home + "/state")) << "nothing of the check lands elsewhere";
  unsetenv("XDG_STATE_HOME");
  if (before)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
}

// A copy that keeps no NVRAM file (an installed copy whose data folder was
// refused) still counts as the running one, by a lock in a folder of the
// user's own: the private runtime folder, else the state folder.
TEST_F(RunningInstance, WithoutAnNvramFolderTheLockLivesInAFolderOfTheUsersOwn) {
  std::strcpy(NvramNoFolder, "refused");
  EXPECT_EQ(LockPath(), "");
  const std::string home = folder_ + "/home";
  ASSERT_TRUE(std::filesystem::create_directory(home));
  const char* before = std::getenv("HOME");
  const std::string savedHome = before ? before : "";
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(InstanceLockPath(), folder_ + "/QEX-PC-GAME.lock");
  const std::string shared = folder_ + "/shared";
  ASSERT_TRUE(std::filesystem::create_directory(shared));
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);  // like /tmp: anyone may plant a lock there
  for (const char* runtime : {static_cast<const char*>(nullptr), "", "relative/run", shared.c_str()}) {
    SCOPED_TRACE(runtime ? runtime : "(unset)");
    if (runtime)
      setenv("XDG_RUNTIME_DIR", runtime, 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(InstanceLockPath(), home + "/.local/state/selvarinth/QEX-PC-GAME.lock");
  }
  struct stat info;
  ASSERT_EQ(stat((home + "/.local/state/selvarinth").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(FindRunningInstance(), 1);
  EXPECT_EQ(warnings_.Count(), 0u);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/SLVR52_F.DAT.lock"));
  ReleaseInstanceLock();
  if (before)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
}

TEST_F(RunningInstance, WhatIsPlantedAtTheLockStopsTheCopyWithAMessageAndIsLeftAlone) {
  const std::string victim = folder_ + "/victim";
  std::ofstream(victim) << "keep";
  struct Case {
    const char* What;
    std::function<void(const std::string&)> Plant;
  } cases[] = {
      {"folder", [](const std::string& at) { std::filesystem::create_directory(at); }},
      {"FIFO", [](const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
      {"link", [&](const std::string& at) { std::filesystem::create_symlink(victim, at); }},
      {"dangling link", [&](const std::string& at) { std::filesystem::create_symlink(folder_ + "/none", at); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string lock = LockPath();
    std::filesystem::remove_all(lock);
    c.Plant(lock);
    warnings_.Clear();
    alarm(10);  // an open that blocks ends the test program
    EXPECT_EQ(FindRunningInstance(), 0);
    alarm(0);
    ASSERT_EQ(warnings_.Count(), 1u);
    EXPECT_EQ(warnings_.Texts()[0].rfind("Cannot tell whether another copy is running: " + lock + ": ", 0), 0u)
        << warnings_.Texts()[0];
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/none"));
  std::ifstream in(victim);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "keep");
}

}  // namespace
