// The headless runner's input script: lines into events, the first bad line
// named with its number, and the script file refused unless it is a regular
// file of sensible size, without ever waiting on it.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/pad.h"
#include "shell/input_script.h"
#include "support/host.h"

namespace fs = std::filesystem;

namespace {

using Kind = HeadlessInputEvent::Kind;

// Puts the compared fields into one tuple, so that a difference in any of them fails a single
// EXPECT_EQ.
auto Fields(const HeadlessInputEvent& e) { return std::tuple(e.Frame, e.What, e.A, e.B); }

// The size check comes first and leaves this helper on a mismatch, which keeps the loop from
// reading past the shorter list. The calling test still goes on.
void ExpectEvents(const std::vector<HeadlessInputEvent>& got, const std::vector<HeadlessInputEvent>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(Fields(got[i]), Fields(want[i])) << "event " << i;
}

// A line of `length` bytes that holds one valid event, padded with spaces.
std::string EventLineOf(size_t length) {
  // The event itself is 9 characters long, so `length` must be at least 9 or the resize would cut
  // into it.
  std::string line = "7 down F1";
  line.resize(length, ' ');
  return line;
}

// One script that must parse, with the events it must give in the order of its lines. Where an
// event leaves out its last number, that field compares as its default.
struct GoodCase {
  const char* What;
  std::string Text;
  std::vector<HeadlessInputEvent> Events;
};

TEST(InputScript, ParsesEveryKindOfEvent) {
  // The cases also settle some finer rules: 0x20 is frame 32, 4294967295 is still accepted as a
  // frame, and a button without a number is button 0. Frames need not rise: the script with 010
  // and 08 gives frame 10 and then frame 8. The longest permitted line is counted without its line
  // end, CRLF included.
  const GoodCase cases[] = {
      {"each kind",
       "# a session\n"
       "10 down NUMPAD1\n"
       "15 up numpad1   # names in any case\n"
       "\n"
       "20 down DIK_F8\n"
       "0x20 up 0x4F\n"
       "50 move 10 -5\n"
       "60 button down\n"
       "61 button UP 3\n"
       "\t 4294967295 down esc\n",
       {{10, Kind::KeyDown, KeyNumpad1},
        {15, Kind::KeyUp, KeyNumpad1},
        {20, Kind::KeyDown, KeyF8},
        {32, Kind::KeyUp, 0x4F},
        {50, Kind::MouseMove, 10, -5},
        {60, Kind::ButtonDown, 0},
        {61, Kind::ButtonUp, 3},
        {4294967295u, Kind::KeyDown, KeyEscape}}},
      {"CRLF line ends", "1 down NUMPADENTER\r\n\r\n# note\r\n2 move -1000000 1000000\r\n",
       {{1, Kind::KeyDown, KeyNumpadEnter}, {2, Kind::MouseMove, -1000000, 1000000}}},
      {"no line end after the last line", "3 button down 1", {{3, Kind::ButtonDown, 1}}},
      {"the whole keyboard and the game pad",
       "1 down A\n2 up dik_1\n3 down RETURN\n4 down PAD_A\n5 up pad_leftshoulder\n6 down PAD_RIGHTTRIGGER\n"
       "7 stick -1000 1000\n8 stick 0 0\n9 down 4\n",
       {{1, Kind::KeyDown, KeyA},
        {2, Kind::KeyUp, Key1},
        {3, Kind::KeyDown, KeyReturn},
        {4, Kind::PadDown, PadA},
        {5, Kind::PadUp, PadLeftShoulder},
        {6, Kind::PadDown, PadRightTrigger},
        {7, Kind::PadStick, -1000, 1000},
        {8, Kind::PadStick, 0, 0},
        {9, Kind::KeyDown, 4}}},  // a bare number is a code (DIK_3 here), not the digit key
      {"leading zeros are decimal", "010 down F2\n08 up F2\n", {{10, Kind::KeyDown, KeyF2}, {8, Kind::KeyUp, KeyF2}}},
      {"empty", "", {}},
      {"only blanks and comments", "\n   \n# 1 down F1\n\t# x\n", {}},
      {"a line of the longest length", EventLineOf(InputScriptLongestLine) + "\n", {{7, Kind::KeyDown, KeyF1}}},
      {"the longest line with CRLF", EventLineOf(InputScriptLongestLine) + "\r\n", {{7, Kind::KeyDown, KeyF1}}},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.What);
    std::vector<HeadlessInputEvent> events;
    InputScriptError error;
    EXPECT_TRUE(ParseInputScript(c.Text, "s.txt", events, error)) << error.Message;
    ExpectEvents(events, c.Events);
  }
}

// One script that must fail. Line counts from 1 and includes blank and comment lines. EventsBefore
// states that parsing stops at the bad line but keeps what the lines before it gave.
struct BadCase {
  std::string Text;
  size_t Line;
  const char* Why;        // part of the message
  size_t EventsBefore;    // events of the lines before the bad one
};

TEST(InputScript, NamesTheFirstBadLine) {
  // Many cases sit one step past a limit: frame 4294967296, key codes 0 and 256, stick place 1001,
  // motion 1000001 and button 4. The text with the NUL byte is built with its length of 11, as a
  // plain C string would end after the "1". In the last case the # and 4096 letters make 4097
  // bytes.
  const BadCase cases[] = {
      {"10 down NUMPAD1\n12 press NUMPAD1\n", 2, "expected FRAME down|up KEY", 1},
      {"down F1\n", 1, "the line must start with a frame number: down F1", 0},
      {"-1 down F1\n", 1, "frame number", 0},
      {"4294967296 down F1\n", 1, "frame number", 0},
      {"0x down F1\n", 1, "frame number", 0},
      {"10 down NUMPAD10\n", 1, "unknown key: 10 down NUMPAD10", 0},
      {"10 up 0\n", 1, "unknown key", 0},
      {"10 up 256\n", 1, "unknown key", 0},
      {"10 down PAD_Z\n", 1, "unknown pad button: 10 down PAD_Z", 0},
      {"10 stick 1001 0\n", 1, "the stick's place is two integers -1000..1000", 0},
      {"10 stick 1\n", 1, "expected FRAME", 0},
      {"10 down\n", 1, "expected FRAME", 0},
      {"10 down F1 F2\n", 1, "expected FRAME", 0},
      {"10 move 1\n", 1, "expected FRAME", 0},
      {"10 move 1 2x\n", 1, "the motion must be two integers", 0},
      {"10 move 1000001 0\n", 1, "the motion must be two integers", 0},
      {"10 button left\n", 1, "a button goes down or up", 0},
      {"10 button down 4\n", 1, "the button must be 0..3", 0},
      {"1 up F1\r\n2 up F2\r\n3 jump\r\n", 3, "expected FRAME", 2},
      // A NUL byte does not end a number early, and the message shows it.
      {std::string("1\0 down F1\n", 11), 1, "frame number: 1\\x00 down F1", 0},
      {"1 down F1\n2 down F2\n" + EventLineOf(InputScriptLongestLine + 1) + "\n", 3,
       "the line is 4097 bytes long, more than the 4096 a line may have", 2},
      // Refused even as the last line, even if only a comment.
      {"1 down F1\n#" + std::string(InputScriptLongestLine, 'x'), 2, "4097 bytes long", 1},
  };
  for (const BadCase& c : cases) {
    // Only the first 40 characters go into the trace, as some of the texts hold a line of over
    // 4000 bytes.
    SCOPED_TRACE(c.Text.substr(0, 40));
    std::vector<HeadlessInputEvent> events;
    InputScriptError error;
    EXPECT_FALSE(ParseInputScript(c.Text, "dir/s.txt", events, error));
    EXPECT_EQ(error.Line, c.Line);
    const std::string where = "dir/s.txt:" + std::to_string(c.Line) + ": ";
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the message begins with path and line, as in "dir/s.txt:2: ".
    EXPECT_EQ(error.Message.rfind(where, 0), 0u) << error.Message;
    EXPECT_NE(error.Message.find(c.Why), std::string::npos) << error.Message;
    EXPECT_LT(error.Message.size(), 200u) << "an over-long line is not repeated in the message";
    EXPECT_EQ(events.size(), c.EventsBefore);
  }
}

// The whole text must be a number within the given limits. The second and third arguments are the
// lowest and highest values accepted, both included: 0 passes as the upper limit for "-12", while
// "101" fails against 100.
TEST(InputScript, ParsesIntegersWholeOrNotAtAll) {
  long long v = 0;
  EXPECT_TRUE(ParseInteger("0x1F", 0, 100, v));
  EXPECT_EQ(v, 31);
  EXPECT_TRUE(ParseInteger("-12", -20, 0, v));
  EXPECT_EQ(v, -12);
  // Leading zeros keep a number decimal: 010 is ten, 08 is eight.
  for (const auto& [text, decimal] : {std::pair{"010", 10}, {"08", 8}, {"-007", -7}, {"0", 0}, {"0X0a", 10}}) {
    // The braces list pairs of text and value; only a 0x or 0X prefix switches to hexadecimal, so
    // "0X0a" is ten just as "010" is.
    EXPECT_TRUE(ParseInteger(text, -20, 100, v)) << text;
    EXPECT_EQ(v, decimal) << text;
  }
  // Blanks on either side and trailing letters are refused rather than skipped. The 20-digit
  // number does not fit a long long and must fail instead of wrapping round or being cut to the
  // limit.
  for (const char* text : {"", " 5", "5 ", "5x", "99999999999999999999", "101"})
    EXPECT_FALSE(ParseInteger(text, 0, 100, v)) << text;
}

// The script file.

struct ReadOutcome {
  // Stays false when the time ran out; the other fields then hold their defaults and say nothing
  // about the read.
  bool Finished = false;
  bool Ok = false;
  std::string Text;
  InputScriptError Error;
};

// ReadScriptFile on a thread of its own, given a second: a read that waits
// on its file fails the case instead of hanging the test run.
ReadOutcome ReadGuarded(const std::string& path) {
  // Shared ownership lets the detached thread finish writing here even after this function has
  // given up and returned. Locals held by reference would be gone by then.
  auto outcome = std::make_shared<ReadOutcome>();
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  std::thread([path, outcome, done] {
    outcome->Ok = ReadScriptFile(path, outcome->Text, outcome->Error);
    // Signalled only after the result is written, so once the future is ready the outcome can be
    // read without a lock.
    done->set_value();
  }).detach();
  if (finished.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
    // Meant for a thread still waiting on a FIFO. The shared outcome is not read on this path,
    // because that thread may be writing to it; a fresh one with Finished false is returned
    // instead.
    UnblockFifo(path);
    return {};
  }
  ReadOutcome result = *outcome;
  result.Finished = true;
  return result;
}

// Gives each test a temporary folder of its own, made before the test body and removed after it,
// so files of the same name in two tests do not meet.
class ScriptFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempFolder("selvarinth-script");
  }
  void TearDown() override {
    std::error_code ignored;
    // The owner's rights come back first, since a folder without them could not be emptied. Both
    // calls report through the error code, so a failed clean-up neither throws nor fails the test.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

struct FileCase {
  const char* What;
  // Empty when the host could not make this kind of file; the case is then skipped.
  std::string Path;
  const char* Message;  // part of the message; null when the file reads
};

TEST_F(ScriptFile, ReadsRegularFilesAndRefusesEveryOtherKind) {
  // Binary streams: the files hold these bytes on every host (a text stream
  // on Windows writes CRLF).
  std::ofstream(Path("script.txt"), std::ios::binary) << "1 down F1\n";
  // Opening the stream is enough to create the file, and the temporary closes it at the end of the
  // statement.
  std::ofstream(Path("empty.txt")).flush();
  fs::create_directory(Path("folder"));
  // What the host cannot make (FIFOs and links on Windows, an unreadable
  // file for root) is left out.
  const bool fifo = MakeFifo(Path("fifo"));
  // True only if both links were made. The first points to gone.txt, which the test never creates,
  // so it leads nowhere.
  const bool links = MakeSymlink(Path("gone.txt"), Path("dangling")) && MakeSymlink(Path("script.txt"), Path("link"));
  std::ofstream(Path("locked.txt")) << "1 down F1\n";
  // The content is written before the rights are taken away, as the file could not be relied on to
  // open afterwards.
  const bool locked = MakeUnreadable(Path("locked.txt"));
  {
    std::ofstream(Path("huge.txt")).flush();
    // One byte over the cap: 16 times 1024 times 1024 is 16777216, and the message must name
    // 16777217.
    fs::resize_file(Path("huge.txt"), InputScriptLargest + 1);  // sparse: no disk space used
  }

  const std::vector<FileCase> cases = {
      {"regular file", Path("script.txt"), nullptr},
      {"link to a regular file", links ? Path("link") : "", nullptr},
      {"empty file", Path("empty.txt"), nullptr},
      {"folder", Path("folder"), "is not a regular file but a folder"},
      {"FIFO without a writer", fifo ? Path("fifo") : "", "is not a regular file but a FIFO"},
      {"endless device", EndlessDevice().string(), "is not a regular file but a character device"},
      {"dangling link", links ? Path("dangling") : "", "cannot read the input script"},
      {"missing file", Path("missing.txt"), "No such file or directory"},
      {"unreadable file", locked ? Path("locked.txt") : "", "Permission denied"},
      {"file over the size cap", Path("huge.txt"), "is 16777217 bytes long, more than the 16777216"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.What);
    if (c.Path.empty()) {
      std::printf("%s: skipped, this host cannot make one here\n", c.What);
      continue;
    }
    const ReadOutcome r = ReadGuarded(c.Path);
    // An assertion, not an expectation: after a timeout the outcome is empty, and the checks below
    // would only report misleading differences.
    ASSERT_TRUE(r.Finished) << "the read waited on " << c.Path;
    EXPECT_EQ(r.Ok, c.Message == nullptr) << r.Error.Message;
    if (c.Message) {
      EXPECT_EQ(r.Error.Line, 0u);
      EXPECT_NE(r.Error.Message.find(c.Path), std::string::npos) << r.Error.Message;
      EXPECT_NE(r.Error.Message.find(c.Message), std::string::npos) << r.Error.Message;
      // A refused file must hand over no text, not even a part that was read.
      EXPECT_TRUE(r.Text.empty());
    } else {
      EXPECT_EQ(r.Text, c.Path == Path("empty.txt") ? "" : "1 down F1\n");
    }
  }
}

// Takes the whole way from file to events. The message is compared in full, so the carriage return
// of the CRLF line must not show up in the quoted text.
TEST_F(ScriptFile, LoadNamesTheFileAndTheLine) {
  std::ofstream(Path("s.txt"), std::ios::binary) << "1 down F1\r\n2 down F99\r\n";
  std::vector<HeadlessInputEvent> events;
  InputScriptError error;
  EXPECT_FALSE(LoadInputScript(Path("s.txt"), events, error));
  EXPECT_EQ(error.Line, 2u);
  EXPECT_EQ(error.Message, Path("s.txt") + ":2: unknown key: 2 down F99");

  // Opening the file again for writing empties it, so the bad second line is gone and the same
  // path now loads.
  std::ofstream(Path("s.txt")) << "1 down F1\n";
  events.clear();
  EXPECT_TRUE(LoadInputScript(Path("s.txt"), events, error));
  ExpectEvents(events, {{1, Kind::KeyDown, KeyF1}});
}

}  // namespace
