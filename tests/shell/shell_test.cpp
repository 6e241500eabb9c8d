// The shell's own rules: the options, the language table, the single
// instance check and the main window's procedure.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "fake_window.h"
#include "runtime/emulation.h"
#include "shell/instance.h"
#include "shell/language.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "support/warning_capture.h"
#include "video/display.h"

namespace {

struct OptionCase {
  const char* Text;
  int ModeBefore;
  int Mode;
  int Chosen;
};

TEST(ParseOptions, WalksTheTextMarkerByMarker) {
  const OptionCase cases[] = {
      {"-k", 1, 0, 1},
      {"-m -c", 0, 1, 0},       // the mode stays mouse, but the dialog asks
      {"-c -K", 1, 0, 1},
      {"/M", 0, 1, 1},
      {"-", 1, 1, 0},           // a lone marker ends the walk
      {"--k", 1, 1, 0},         // the second dash is the first one's letter
      {"x/k.txt", 1, 0, 1},     // a slash inside a path is a marker
      {"-k -m", 0, 1, 1},       // the last option wins
      {"-x", 0, 0, 0},          // unknown letters are consumed and ignored
      {"-xk", 1, 1, 0},
      {"", 1, 1, 0},
      {"game -K", 1, 0, 1},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.Text);
    ControlMode = c.ModeBefore;
    ControlModeChosen = 1;
    ParseOptions(c.Text);
    EXPECT_EQ(ControlMode, c.Mode);
    EXPECT_EQ(ControlModeChosen, c.Chosen);
  }
}

TEST(Language, LocaleNamesGiveTheLanguageIdentifier) {
  const std::pair<const char*, uint32_t> cases[] = {
      {"zh_TW.UTF-8", 1028}, {"zh_HK", 1028},     {"zh_TW.Big5@euro", 1028},
      {"zh_CN.UTF-8", 2052}, {"zh_SG.GB2312", 2052}, {"zh", 1033},
      {"zh_TWX", 1033},      {"en_US.UTF-8", 1033}, {"C", 1033},
      {"", 1033},            {nullptr, 1033},
  };
  for (const auto& [locale, id] : cases) {
    SCOPED_TRACE(locale ? locale : "(null)");
    EXPECT_EQ(LanguageIdForLocale(locale), id);
  }
}

TEST(Language, TheTableSetsTextsPicturesAndTitle) {
  ChooseLanguage(1028);
  EXPECT_EQ(UseChinese, 1);
  EXPECT_EQ(ButtonImageSet, 0);
  // Three blanks between the name and the dash, then 測試版本 in Big5.
  EXPECT_STREQ(TitleText, "SELVARINTH   - \xB4\xFA\xB8\xD5\xAA\xA9\xA5\xBB");
  ChooseLanguage(2052);
  EXPECT_EQ(UseChinese, 0);
  EXPECT_EQ(ButtonImageSet, 0);
  EXPECT_STREQ(TitleText, "SELVARINTH - Test Version");
  ChooseLanguage(1033);
  EXPECT_EQ(UseChinese, 0);
  EXPECT_EQ(ButtonImageSet, 10);
  EXPECT_STREQ(TitleText, "SELVARINTH - Test Version");
}

TEST(Language, TheFirstLocaleVariableThatIsSetDecides) {
  setenv("LC_ALL", "", 1);
  setenv("LC_MESSAGES", "zh_CN.UTF-8", 1);
  setenv("LANG", "zh_TW.UTF-8", 1);
  EXPECT_EQ(SystemLanguageId(), 2052u);
  setenv("LC_ALL", "zh_HK.UTF-8", 1);
  EXPECT_EQ(SystemLanguageId(), 1028u);
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  EXPECT_EQ(SystemLanguageId(), 1028u);
  unsetenv("LANG");
  EXPECT_EQ(SystemLanguageId(), 1033u);
}

class RunningInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/selvarinth-run-XXXXXX";
    folder_ = mkdtemp(pattern);
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    ChooseLanguage(1033);
  }
  void TearDown() override {
    ReleaseInstanceLock();
    unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(folder_);
  }
  // Another copy: holds the lock with `title` in the file.
  int TakeLockAs(const std::string& title) {
    const int fd = open(InstanceLockPath().c_str(), O_RDWR | O_CREAT, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(write(fd, title.data(), title.size()), static_cast<ssize_t>(title.size()));
    return fd;
  }
  std::string folder_;
  WarningCapture warnings_;
};

TEST_F(RunningInstance, TheFirstCopyHoldsTheLockWithItsTitle) {
  EXPECT_EQ(InstanceLockPath(), folder_ + "/QEX-PC-GAME.lock");
  EXPECT_EQ(FindRunningInstance(), 1);
  EXPECT_EQ(warnings_.Count(), 0u);
  std::ifstream in(InstanceLockPath());
  std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(stored, "SELVARINTH - Test Version");
  // Another copy now finds it.
  const int fd = open(InstanceLockPath().c_str(), O_RDWR);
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
  EXPECT_EQ(FindRunningInstance(), 1);
  EXPECT_EQ(warnings_.Count(), 0u);
}

TEST_F(RunningInstance, ALeftOverFileWithoutItsCopyStopsNothing) {
  std::ofstream(InstanceLockPath()) << "SELVARINTH - Test Version";
  EXPECT_EQ(FindRunningInstance(), 1);
}

TEST_F(RunningInstance, ALongTitleIsCutAndTheMessageKeptWhole) {
  const int other = TakeLockAs(std::string(400, 'T'));
  EXPECT_EQ(FindRunningInstance(), 0);
  ASSERT_EQ(warnings_.Count(), 1u);
  const std::string& text = warnings_.Texts()[0];
  EXPECT_EQ(text.size(), WarningTextSize - 1);
  EXPECT_EQ(text.substr(text.size() - 12), "\" is running");
  close(other);
}

TEST_F(RunningInstance, WithoutAPrivateRuntimeFolderTheLockLivesInTheUsersStateFolder) {
  const std::string home = folder_ + "/home";
  ASSERT_TRUE(std::filesystem::create_directory(home));
  const char* before = std::getenv("HOME");
  const std::string savedHome = before ? before : "";
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_STATE_HOME");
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
    const std::string lock = InstanceLockPath();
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

TEST(RunningInstanceMessage, AChineseTitleIsNotCutInsideACharacter) {
  std::string title;
  for (int i = 0; i < 200; ++i) title += "\xB4\xFA";  // 測, two bytes each
  const std::string text = RunningInstanceMessage(title.c_str(), 1);
  EXPECT_LE(text.size(), WarningTextSize - 1);
  const size_t end = text.find("\" \xA5\xBF");
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ((end - 1) % 2, 0u);  // only whole characters before the quote
  EXPECT_EQ(text.substr(text.size() - 24), "\n\nApplication is running");
}

class WindowProcedureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFakeWindow();
    RunFlag = 0;
    CloseRequested = 0;
  }
  void TearDown() override { RunFlag = 0; }
};

TEST_F(WindowProcedureTest, DeactivationStopsTheRunOnlyOnceItRuns) {
  EXPECT_EQ(MainWindowProc({WindowMessage::Deactivate}), 0);
  EXPECT_EQ(RunFlag, 0);
  RunFlag = 1;
  EXPECT_EQ(MainWindowProc({WindowMessage::Activate}), 0);
  EXPECT_EQ(RunFlag, 1);
  EXPECT_EQ(MainWindowProc({WindowMessage::Deactivate}), 0);
  EXPECT_EQ(RunFlag, 0);
  MainWindowProc({WindowMessage::Activate});  // regaining the focus does not resume
  EXPECT_EQ(RunFlag, 0);
}

TEST_F(WindowProcedureTest, KeysAndSystemCommandsGoNowhere) {
  RunFlag = 1;
  EXPECT_EQ(MainWindowProc({WindowMessage::Key}), 1);
  EXPECT_EQ(MainWindowProc({WindowMessage::SystemCommand}), 1);
  EXPECT_EQ(MainWindowProc({WindowMessage::Command, 103}), 0);
  EXPECT_EQ(RunFlag, 1);
  EXPECT_EQ(FakeWindow().Calls.size(), 0u);
}

TEST_F(WindowProcedureTest, ACloseRequestStopsTheRunLikeADeactivation) {
  MainWindowProc({WindowMessage::Close});
  EXPECT_EQ(CloseRequested, 1);  // remembered for a start-up still under way
  RunFlag = 1;
  MainWindowProc({WindowMessage::Close});
  EXPECT_EQ(RunFlag, 0);
  EXPECT_TRUE(FakeWindow().Calls.empty());  // the exit command does the rest
}

}  // namespace
