// The shell's own rules: the options, the language table, the
// running-instance message and the main window's procedure. How a POSIX
// host finds another copy is tested in posix/instance_test.cpp.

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
