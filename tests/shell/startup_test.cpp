// Start-up, the run and the teardown as the entry sequence drives them, on
// the headless backend: which boxes a failure shows, and what becomes of the
// NVRAM file on each way out, a lost display among them.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/memory.h"
#include "data/data_file.h"
#include "data/game_image.h"
#include "data/nvram.h"
#include "fake_window.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "runtime/emulation.h"
#include "shell/dialogs.h"
#include "shell/instance.h"
#include "shell/language.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "video/display.h"

namespace {

namespace fs = std::filesystem;

// The folder the program finds its data in: this test's own.
fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ino_t InodeOf(const fs::path& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ProgramFolder();
    image_ = folder_ / GameImageName;
    nvram_ = folder_ / NvramName;
    fs::remove(image_);
    fs::remove(nvram_);
    char pattern[] = "/tmp/selvarinth-run-XXXXXX";
    runtime_ = mkdtemp(pattern);
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    setenv("LANG", "en_US.UTF-8", 1);
    HeadlessReset();
    ResetFakeWindow();
  }
  void TearDown() override {
    ReleaseInstanceLock();
    fs::remove(image_);
    fs::remove(nvram_);
    fs::remove_all(runtime_);
    ExeDir[0] = '\0';
  }
  // A game image whose program waits in a loop (DI; JR $), with blank graphics.
  void WriteGameImage() {
    const fs::path rom = runtime_ / "rom.bin";
    std::ofstream(rom, std::ios::binary).write("\xF3\x18\xFE", 3);
    const std::string command = std::string(MAKE_GAME_IMAGE) + " --rom " + rom.string() + " --reels " +
                                rom.string() + " --tiles " + rom.string() + " -o " + image_.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  // An NVRAM file in its stored form with recognisable bytes.
  std::vector<uint8_t> WriteNvram() {
    std::vector<uint8_t> bytes(NvramSize);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    std::ofstream(nvram_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }
  bool Called(const std::string& call) const {
    const auto& calls = FakeWindow().Calls;
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }

  // The boxes shown, answered at once by the backend.
  static const std::vector<std::string>& Warnings() { return HeadlessWarnings(); }

  fs::path folder_, image_, nvram_, runtime_;
};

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
  const ino_t before = InodeOf(nvram_);
  HeadlessConfig config;
  config.FailingOperations = {"DisplayCreate"};
  HeadlessReset(config);
  EXPECT_EQ(Entry("-k"), ExitStartUpFailed);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0], "Can Not Create Direct Draw Object");
  EXPECT_EQ(ReadAll(nvram_), stored);
  EXPECT_NE(InodeOf(nvram_), before);  // written anew, with the same bytes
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

// A second copy ends with 0 before it makes a window. It brings the first
// copy's window forward and shows no box, which would take the focus from
// the running game; only where that window cannot be reached does it show
// the running-instance box.
TEST_F(StartUpTest, ASecondCopyLeavesTheFirstAlone) {
  // The first copy holds the lock with its title.
  const int first = open(InstanceLockPath().c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(flock(first, LOCK_EX | LOCK_NB), 0);
  ASSERT_EQ(write(first, "SELVARINTH - Test Version", 25), 25);
  for (const bool reachable : {true, false}) {
    SCOPED_TRACE(reachable);
    HeadlessReset();
    ResetFakeWindow();
    FakeWindow().RunningCopyReachable = reachable;
    EXPECT_EQ(Entry("-k"), ExitNormal);
    EXPECT_EQ(FakeWindow().Calls, std::vector<std::string>{"bring forward"});
    if (reachable) {
      EXPECT_TRUE(Warnings().empty());
    } else {
      ASSERT_EQ(Warnings().size(), 1u);
      EXPECT_EQ(Warnings()[0], "\"SELVARINTH - Test Version\" is running");
    }
  }
  close(first);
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
