// The window system's own dialogs, as the Win32 program runs them, over the
// recording window system: what each dialog says in each language, where
// it stands, what its buttons and keys choose, and that a close request
// while it asks ends the question.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_window.h"
#include "platform/warning.h"
#include "shell/dialog_templates.h"
#include "shell/dialogs.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "shell/template_dialogs.h"
#include "shell/window_proc.h"
#include "video/display.h"
#include "video/string_table.h"

namespace {

TEST(CentreOnScreen, HalvesTheRoomLeftTruncatingTowardZero) {
  struct Case {
    WindowRect Rect;
    int32_t Width, Height;
    WindowPoint At;
  };
  // The oversized row fixes the rounding: 640 - 801 is -161, and halving by division gives -80,
  // where an arithmetic right shift would give -81.
  const Case cases[] = {
      {{0, 0, 400, 220}, 640, 480, {120, 130}},
      {{10, 20, 410, 240}, 640, 480, {120, 130}},       // where it stood does not matter
      {{0, 0, 333, 93}, 640, 480, {153, 193}},           // odd room: the half pixel goes
      {{-50, -7, 283, 86}, 1024, 768, {345, 337}},
      {{0, 0, 801, 601}, 640, 480, {-80, -60}},          // larger than the screen: -80.5 becomes -80
      {{0, 0, 640, 480}, 640, 480, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Rect.Right - c.Rect.Left << " x " << c.Rect.Bottom - c.Rect.Top);
    const WindowPoint at = CentredPosition(c.Rect, c.Width, c.Height);
    EXPECT_EQ(at.X, c.At.X);
    EXPECT_EQ(at.Y, c.At.Y);
  }
}

// The shell keeps its dialog state in process-wide globals, so values left by one test would
// otherwise steer the next.
class TemplateDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFakeWindow();
    UseChinese = 0;
    ControlModeChosen = 0;
    ControlMode = 0;
    CloseRequested = 0;
    WaitDialog = nullptr;
  }
  void TearDown() override {
    UseChinese = 0;
    CloseRequested = 0;
    WaitDialog = nullptr;
  }
};

TEST_F(TemplateDialogTest, TheOperationMethodDialogSpeaksTheLanguageAndStandsCentred) {
  struct Case {
    int Chinese;
    const char *Prompt, *Mouse, *Keyboard;
  };
  const Case cases[] = {
      {0, "Select Operation Method", "Mouse", "Keyboard"},
      {1, OperationPromptChinese, MouseButtonChinese, KeyboardButtonChinese},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Chinese);
    ResetFakeWindow();
    // The previous pass left a mode chosen, and a chosen mode skips the dialog, so without this
    // line the second language would open none.
    ControlModeChosen = 0;
    UseChinese = c.Chinese;
    FakeWindow().ScreenWidth = 1024;
    FakeWindow().ScreenHeight = 768;
    // No input is queued, which counts as Enter at once, so the call returns true and leaves one
    // dialog to inspect.
    ASSERT_TRUE(ChooseOperationMethod());
    ASSERT_EQ(FakeWindow().Dialogs.size(), 1u);
    const FakeDialog& d = FakeDialogAt(0);
    EXPECT_EQ(d.Template, &OperationMethodTemplate);
    EXPECT_TRUE(d.Shown);
    EXPECT_EQ(d.Texts.at(PromptControl), c.Prompt);
    EXPECT_EQ(d.Texts.at(MouseControl), c.Mouse);
    EXPECT_EQ(d.Texts.at(KeyboardControl), c.Keyboard);
    // 400 x 220 pixels in the middle of 1024 x 768.
    EXPECT_EQ(d.Rect.Left, 312);
    EXPECT_EQ(d.Rect.Top, 274);
    EXPECT_TRUE(d.Destroyed);
  }
}

TEST_F(TemplateDialogTest, ButtonsChooseAndEscapeOrACloseRequestEndsTheQuestion) {
  struct Case {
    const char* What;
    std::vector<int> Inputs;
    bool Chosen;
    // ControlMode expected afterwards. The loop does not reset it, so the first Escape row, which
    // follows a row that left 0, shows that the call itself writes 1 even when nothing is chosen.
    int Mode;
    size_t Sleeps;  // waits for a message between polls
  };
  constexpr int Escape = CancelCommand;  // also the dialog's close
  const Case cases[] = {
      {"Enter at once", {}, true, 0, 0},
      {"the left button", {MouseControl}, true, 1, 0},
      {"the right button", {KeyboardControl}, true, 0, 0},
      {"Escape", {Escape}, false, 1, 0},
      {"Escape before the left button", {Escape, MouseControl}, false, 1, 0},
      {"OK and other commands", {OkCommand, PromptControl, MouseControl}, true, 1, 0},
      {"a close request", {FakeCloseRequest}, false, 1, 0},
      {"no message twice, then the left button", {FakeNoMessage, FakeNoMessage, MouseControl}, true, 1, 2},
      {"no message, then a close request", {FakeNoMessage, FakeCloseRequest, KeyboardControl}, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ResetFakeWindow();
    ControlModeChosen = 0;
    // The flag is global, so a close request in one row must not carry over into the next, which
    // expects its button to be heard.
    CloseRequested = 0;
    // The main window's procedure takes the close request, as in start-up.
    ASSERT_TRUE(WindowCreateMain("game", MainWindowProc));
    // Queued before the call, because it returns only once the question has ended.
    FakeWindow().DialogInputs = c.Inputs;
    EXPECT_EQ(ChooseOperationMethod(), c.Chosen);
    // An abandoned question leaves the flag at 0, so a later call would ask again.
    EXPECT_EQ(ControlModeChosen, c.Chosen ? 1 : 0);
    EXPECT_EQ(ControlMode, c.Mode);
    ASSERT_EQ(FakeWindow().Dialogs.size(), 1u);
    EXPECT_TRUE(FakeDialogAt(0).Destroyed);  // gone either way
    // The poll sleeps while no message waits, and only then.
    EXPECT_EQ(std::count(FakeWindow().Calls.begin(), FakeWindow().Calls.end(), "wait for message 50"),
              static_cast<std::ptrdiff_t>(c.Sleeps));
  }
}

TEST_F(TemplateDialogTest, AnOptionSkipsTheDialogAndADialogThatCannotBeMadeMeansTheKeyboard) {
  ControlModeChosen = 1;
  ControlMode = 1;
  EXPECT_TRUE(ChooseOperationMethod());
  // An empty record shows that a chosen mode is noticed before the window system is touched.
  EXPECT_TRUE(FakeWindow().Calls.empty());
  EXPECT_EQ(ControlMode, 1);

  // ControlMode is still 1 from above, so the 0 expected below must be written by the failure path
  // itself.
  ControlModeChosen = 0;
  FakeWindow().FailDialog = true;
  EXPECT_TRUE(ChooseOperationMethod());
  EXPECT_EQ(ControlMode, 0);
  EXPECT_EQ(ControlModeChosen, 1);
}

TEST_F(TemplateDialogTest, TheWaitDialogShowsTheChineseLineOnlyInChinese) {
  for (int chinese : {0, 1}) {
    SCOPED_TRACE(chinese);
    ResetFakeWindow();
    UseChinese = chinese;
    ASSERT_TRUE(ShowWaitDialog());
    ASSERT_TRUE(WaitDialogExists());
    const FakeDialog& d = FakeDialogAt(0);
    EXPECT_EQ(d.Template, &WaitTemplate);
    EXPECT_TRUE(d.Shown);
    // Texts holds what was set at run time. In English the template's own line stands, so nothing
    // is recorded.
    if (chinese) {
      EXPECT_EQ(d.Texts.at(PromptControl), WaitTextChinese);
    } else {
      EXPECT_TRUE(d.Texts.empty());
    }
    EXPECT_STREQ(WaitTemplate.Controls[1].Text, "Setup System, Please Wait......");
    // This test sets no screen size, so it relies on the recorder's 640 x 480 after a reset: left
    // 154, top 194.
    EXPECT_EQ(d.Rect.Left, (640 - 332) / 2);
    EXPECT_EQ(d.Rect.Top, (480 - 92) / 2);
    CloseWaitDialog();
    EXPECT_TRUE(FakeDialogAt(0).Destroyed);
    EXPECT_FALSE(WaitDialogExists());
    CloseWaitDialog();  // closed already: nothing happens
  }
}

TEST_F(TemplateDialogTest, TheWaitDialogClosesOnOkOnly) {
  ASSERT_TRUE(ShowWaitDialog());
  // Copied so that both messages name the same dialog even after the global changes.
  const DialogHandle dialog = WaitDialog;
  EXPECT_EQ(WaitDialogProc({DialogMessage::Command, dialog, 2}), 0);
  EXPECT_TRUE(WaitDialogExists());
  EXPECT_EQ(WaitDialogProc({DialogMessage::Command, dialog, OkCommand}), 1);
  EXPECT_FALSE(WaitDialogExists());
}

TEST_F(TemplateDialogTest, WarningsGoToTheSystemsMessageBox) {
  UseWarningBoxes();
  ShowWarning("Can Not Open %s\n", "SLVR52_F.EXP");
  // Cleared before the assertions, since a failed ASSERT returns at once and would leave the sink
  // installed for later tests.
  SetWarningSink(nullptr);
  ASSERT_EQ(FakeWindow().MessageBoxes.size(), 1u);
  EXPECT_EQ(FakeWindow().MessageBoxes[0], "WARNING: Can Not Open SLVR52_F.EXP\n");
}

}  // namespace
