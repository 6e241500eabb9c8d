// Start-up, the run and the teardown as the entry sequence drives them, on
// the headless backend: which boxes a failure shows, and what becomes of the
// NVRAM file on each way out, a lost display among them.

#include "board/memory.h"
#include "platform/input.h"
#include "runtime/emulation.h"
#include "shell/dialogs.h"
#include "shell/language.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "startup_fixture.h"
#include "video/display.h"

namespace {

TEST_F(StartUpTest, AMissingGameImageShowsTwoBoxesAndLeavesTheNvramAlone) {
  EXPECT_EQ(Entry("-k"), ExitStartUpFailed);
  ASSERT_EQ(Warnings().size(), 2u);
  EXPECT_EQ(Warnings()[0], "Can Not Open SLVR52_F.EXP\n");
  EXPECT_EQ(Warnings()[1], "Can Not Load The Game Data From " + image_.string());
  EXPECT_FALSE(fs::exists(nvram_));
  // The window that was made is torn down; the run never began.
  EXPECT_TRUE(Called("destroy"));
  EXPECT_FALSE(Called("loop"));
  EXPECT_FALSE(Called("wait") && !Called("close wait"));
  EXPECT_FALSE(HeadlessExitPosted());
}

TEST_F(StartUpTest, AFailureAfterTheImageLoadedWritesTheNvramBackUnchanged) {
  WriteGameImage();
  const std::vector<uint8_t> stored = WriteNvram();
  const uint64_t before = FileIdentity(nvram_);
  HeadlessConfig config;
  config.FailingOperations = {"DisplayCreate"};
  HeadlessReset(config);
  EXPECT_EQ(Entry("-k"), ExitStartUpFailed);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0], "Can Not Create Direct Draw Object");
  EXPECT_EQ(ReadAll(nvram_), stored);
  EXPECT_NE(FileIdentity(nvram_), before);  // written anew, with the same bytes
  EXPECT_FALSE(Called("loop"));
}

TEST_F(StartUpTest, ADestroyThatFailsIsReported) {
  FakeWindow().FailDestroy = true;
  EXPECT_EQ(Entry("-k"), ExitStartUpFailed);
  ASSERT_EQ(Warnings().size(), 3u);
  EXPECT_EQ(Warnings()[2], "Can Not Destroy Window");
}

TEST_F(StartUpTest, ANoWindowFailureIsSilentAndTouchesNothing) {
  FakeWindow().FailCreate = true;
  WriteGameImage();
  EXPECT_EQ(Entry("-k"), ExitStartUpFailed);
  EXPECT_EQ(Warnings().size(), 0u);
  EXPECT_FALSE(fs::exists(nvram_));
}

TEST_F(StartUpTest, EscapeEndsTheRunAndTheNvramIsSaved) {
  WriteGameImage();
  HeadlessSetInputScript({{30, HeadlessInputEvent::Kind::KeyDown, KeyEscape}});
  EXPECT_EQ(Entry("-c -k"), 0);
  EXPECT_EQ(Warnings().size(), 0u);
  EXPECT_TRUE(HeadlessExitPosted());
  EXPECT_EQ(ReadAll(nvram_).size(), NvramSize);
  const std::vector<std::string> expected = {"create", "show", "wait", "close wait", "hide cursor",
                                             "loop", "destroy"};
  EXPECT_EQ(FakeWindow().Calls, expected);
  EXPECT_EQ(ControlMode, 0);
}

// The operation-method dialog's answers: a button chooses and the run
// goes on; leaving the question ends the program with 0 before anything
// is loaded, so the NVRAM file is not touched.
TEST_F(StartUpTest, TheOperationMethodDialogsAnswers) {
  struct Case {
    int Answer;
    bool Runs;
    int Mode;
  };
  const Case cases[] = {
      {MouseButton, true, 1},
      {KeyboardButton, true, 0},
      {BoxLeft, false, 1},
      {BoxInterrupted, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Answer);
    HeadlessReset();
    ResetFakeWindow();
    fs::remove(nvram_);
    WriteGameImage();
    HeadlessSetInputScript({{30, HeadlessInputEvent::Kind::KeyDown, KeyEscape}});
    FakeWindow().BoxAnswers = {c.Answer};
    EXPECT_EQ(Entry(""), ExitNormal);
    EXPECT_TRUE(Called("box SELVARINTH - Test Version"));
    EXPECT_EQ(Called("loop"), c.Runs);
    EXPECT_EQ(fs::exists(nvram_), c.Runs);
    EXPECT_EQ(Called("wait"), c.Runs);
    EXPECT_TRUE(Called("destroy"));
    EXPECT_EQ(Warnings().size(), 0u);
    if (c.Runs) {
      EXPECT_EQ(ControlMode, c.Mode);
      EXPECT_EQ(ViewportHeight, c.Mode ? 384 : 336);  // the display was set up for the mode chosen
    }
    ReleaseInstanceLock();
  }
}

// A close request (a signal, the window's close) while the program starts
// is a normal end: exit status 0, no run, and the NVRAM written back only
// where it was loaded.
TEST_F(StartUpTest, ACloseRequestDuringStartUpEndsItWithZero) {
  const struct {
    const char* After;
    bool Loaded;
  } cases[] = {{"show", false}, {"wait", true}, {"close wait", true}, {"hide cursor", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.After);
    HeadlessReset();
    ResetFakeWindow();
    fs::remove(nvram_);
    WriteGameImage();
    FakeWindow().CloseAfter = c.After;
    EXPECT_EQ(Entry("-k"), ExitNormal);
    EXPECT_FALSE(Called("loop"));
    EXPECT_TRUE(Called("destroy"));
    EXPECT_FALSE(HeadlessExitPosted());
    EXPECT_EQ(fs::exists(nvram_), c.Loaded);
    EXPECT_EQ(Warnings().size(), 0u);
    ReleaseInstanceLock();
  }
}

// The window system reports a lost display after a Close, with the
// emulation thread stopped; the procedure tears down and saves at once, as
// the process ends right after it returns.
class DisplayLostTest : public StartUpTest {
 protected:
  void SetUp() override {
    StartUpTest::SetUp();
    FindExeDir();
  }
  void TearDown() override {
    BeforeDataFileReplace = nullptr;
    fs::remove(nvram_.string() + DataFileTemporarySuffix);  // left by the failed save
    NvramLoaded = 0;
    RunFlag = 0;
    StartUpTest::TearDown();
  }
};

TEST_F(DisplayLostTest, TheNvramIsSavedAndTheMessageSaysWhere) {
  WriteNvram();
  LoadNvram();
  ASSERT_EQ(NvramLoaded, 1);
  Memory[NvramBase] = 0x42;  // a change of this run
  RunFlag = 1;
  EXPECT_EQ(MainWindowProc({WindowMessage::DisplayLost}), 0);
  EXPECT_EQ(RunFlag, 0);
  const std::vector<uint8_t> saved = ReadAll(nvram_);
  ASSERT_EQ(saved.size(), NvramSize);
  EXPECT_EQ(saved[0], NvramSaveTable[0x42]);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0],
            "The display connection was lost. The book-keeping was saved to " + nvram_.string());
  // Nothing of the window system is asked for: the display is gone.
  EXPECT_TRUE(FakeWindow().Calls.empty());
}

TEST_F(DisplayLostTest, ANvramNotLoadedIsNotWritten) {
  EXPECT_EQ(MainWindowProc({WindowMessage::DisplayLost}), 0);
  EXPECT_FALSE(fs::exists(nvram_));
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0],
            "The display connection was lost. The book-keeping file was left as it was (this run did not "
            "load it): " + nvram_.string());
}

TEST_F(DisplayLostTest, AFailedSaveIsSaidAfterTheSavesOwnReport) {
  const std::vector<uint8_t> stored = WriteNvram();
  LoadNvram();
  BeforeDataFileReplace = [](const char*) { return false; };
  MainWindowProc({WindowMessage::DisplayLost});
  EXPECT_EQ(ReadAll(nvram_), stored);
  ASSERT_EQ(Warnings().size(), 2u);
  EXPECT_EQ(Warnings()[1],
            "The display connection was lost. The book-keeping could not be saved to " + nvram_.string());
}

}  // namespace
