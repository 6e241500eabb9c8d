// The shell's own boxes and the SDL program's command line: what the
// warning box makes of a text, where its parts go, the Chinese texts as
// the terminal gets them, and which arguments the front end takes.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/dialogs.h"
#include "shell/program_options.h"
#include "video/string_table.h"
#include "video/text.h"

namespace {

TEST(WarningBox, TextsBreakIntoLinesThatFit) {
  const std::string longPath = "/home/player/" + std::string(300, 'x') + "/SLVR52_F.DAT";
  struct Case {
    std::string Text;
    std::vector<std::string> Lines;  // empty: only checked to fit
  };
  const Case cases[] = {
      {"Can Not Open SLVR52_F.EXP\n", {"Can Not Open SLVR52_F.EXP"}},  // a trailing break adds nothing
      {"\"X\" is running\n\nApplication is running", {"\"X\" is running", "", "Application is running"}},
      {"SELVARINTH   - Test", {"SELVARINTH   - Test"}},                  // blanks inside a line stay
      {"tab\there", {"tab here"}},
      {"/home/pl\xC3\xA9yer/x", {"/home/pl?yer/x"}},  // UTF-8 beyond ASCII: not in the font
      {"Cannot save to " + longPath, {}},             // a word wider than a line is cut
      {std::string(120, '\xA4'), {}},  // 60 times 中: Big5 pairs are never split
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const std::vector<std::string> lines = WarningLines(c.Text.c_str());
    if (!c.Lines.empty()) {
      EXPECT_EQ(lines, c.Lines);
    }
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_LE(MeasureText(line.c_str()).Width, WarningTextWidth) << line;
      joined += line;
    }
    if (c.Lines.empty()) {
      EXPECT_GT(lines.size(), 1u);
      // Nothing lost: only the blanks where lines broke.
      std::string expected;
      for (char ch : c.Text) if (ch != ' ') expected += ch;
      std::string got;
      for (char ch : joined) if (ch != ' ') got += ch;
      EXPECT_EQ(got, expected);
    }
  }
}

TEST(WarningBox, TheLinesTheStopSignAndOkStayApartInsideTheBox) {
  for (const char* text : {"Short", "A line\nand a second one, with a path /usr/share/selvarinth/SLVR52_F.EXP\nand a third"}) {
    SCOPED_TRACE(text);
    const std::vector<std::string> lines = WarningLines(text);
    const BoxLayout box = WarningBox(lines);
    ASSERT_EQ(box.ButtonCount, 1);
    const BoxArea ok = box.Buttons[0];
    EXPECT_GE(ok.Left, 0);
    EXPECT_LE(ok.Right, box.Width);
    EXPECT_LE(ok.Bottom, box.Height);
    std::vector<uint8_t> pixels(static_cast<size_t>(box.Width) * box.Height, 0xEE);
    box.Paint(box, 0, -1, pixels.data());
    // Every pixel painted, and ink (index 3) above the button only in the
    // text and caption rows: none in the rows between text and button.
    int inkRowsAboveOk = 0;
    for (int y = 0; y < box.Height; ++y)
      for (int x = 0; x < box.Width; ++x) {
        const uint8_t p = pixels[static_cast<size_t>(y) * box.Width + x];
        ASSERT_NE(p, 0xEE) << x << "," << y;
        if (p == 3 && y < ok.Top && (x < ok.Left || x >= ok.Right)) inkRowsAboveOk = std::max(inkRowsAboveOk, y);
      }
    EXPECT_LT(inkRowsAboveOk, ok.Top - 4);
  }
}

TEST(Dialogs, TheChineseTextsReachTheTerminalAsUnicode) {
  EXPECT_EQ(TextToUtf8(OperationPromptChinese), "選擇操作方式");
  EXPECT_EQ(TextToUtf8(MouseButtonChinese), "滑鼠\nMouse");
  EXPECT_EQ(TextToUtf8(KeyboardButtonChinese), "鍵盤\nKeyboard");
  EXPECT_EQ(TextToUtf8(WaitTextChinese), "系統設定中,請稍候......");
  EXPECT_EQ(TextToUtf8(RunningTextChinese), "正在執行中");
  EXPECT_EQ(TextToUtf8(TitleTextChinese), "SELVARINTH   - 測試版本");
  EXPECT_EQ(TextToUtf8("caf\xC3\xA9"), "caf\xC3\xA9");  // UTF-8 already: kept
  EXPECT_EQ(TextToUtf8("\xF9\xF9!"), "?!");              // a pair the font does not carry
  for (const char* t : ShellTextsChinese) {
    std::string text = t;
    for (size_t at; (at = text.find('\n')) != std::string::npos;) text.erase(at, 1);  // breaks have no glyph
    EXPECT_TRUE(FontCovers(text.c_str())) << TextToUtf8(t);
  }
}

TEST(ProgramOptions, FrontEndOptionsAreTakenAndTheModesLeftForTheWalk) {
  struct Case {
    std::vector<const char*> Args;
    std::string Rest;
    bool Help, Windowed;
    WindowScale Scale;
    WindowRenderer Renderer;
  };
  using S = WindowScale;
  using R = WindowRenderer;
  const Case cases[] = {
      {{}, "", false, false, S::Whole, R::Auto},
      {{"-k", "-w"}, "-k", false, true, S::Whole, R::Auto},
      {{"--window", "/m", "-c"}, "/m -c", false, true, S::Whole, R::Auto},
      {{"-K", "/M", "/C", "/k"}, "-K /M /C /k", false, false, S::Whole, R::Auto},
      {{"--scale", "fit", "-k"}, "-k", false, false, S::Fit, R::Auto},
      {{"--scale=whole", "--renderer=surface"}, "", false, false, S::Whole, R::Surface},
      {{"--renderer", "gpu", "-m"}, "-m", false, false, S::Whole, R::Gpu},
      {{"--help", "-k"}, "-k", true, false, S::Whole, R::Auto},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"selvarinth"};
    argv.insert(argv.end(), c.Args.begin(), c.Args.end());
    SCOPED_TRACE(c.Args.empty() ? "" : c.Args[0]);
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(ReadProgramOptions(static_cast<int>(argv.size()), argv.data(), options, error)) << error;
    EXPECT_EQ(options.ArgumentText, c.Rest);
    EXPECT_EQ(options.Help, c.Help);
    EXPECT_EQ(options.Display.Windowed, c.Windowed);
    EXPECT_EQ(options.Display.Scale, c.Scale);
    EXPECT_EQ(options.Display.Renderer, c.Renderer);
  }
}

// Every argument that is not one of the program's options is refused,
// wherever it stands, also next to good ones and after --help.
TEST(ProgramOptions, EveryOtherArgumentIsRefusedAndNamed) {
  const struct {
    std::vector<const char*> Args;
    const char* Says;
  } cases[] = {
      {{"--bogus", "-k"}, "unknown argument --bogus"},
      {{"-k", "--windwo"}, "unknown argument --windwo"},
      {{"-x"}, "unknown argument -x"},
      {{"extra-word"}, "unknown argument extra-word"},
      {{"x/k.txt"}, "unknown argument x/k.txt"},
      {{"-wk"}, "unknown argument -wk"},
      {{"--k"}, "unknown argument --k"},
      {{"--help", "-q"}, "unknown argument -q"},
      {{""}, "unknown argument "},
      {{"--window=yes"}, "--window takes no value"},
      {{"--scale"}, "--scale needs a value: whole or fit"},
      {{"--scale", "big"}, "--scale big: not whole or fit"},
      {{"--renderer=opengl"}, "--renderer opengl: not auto, gpu or surface"},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"selvarinth"};
    argv.insert(argv.end(), c.Args.begin(), c.Args.end());
    SCOPED_TRACE(c.Says);
    ProgramOptions options;
    std::string error;
    EXPECT_FALSE(ReadProgramOptions(static_cast<int>(argv.size()), argv.data(), options, error));
    EXPECT_EQ(error, c.Says);
  }
}

// The controls options, from the SDL program's words and out of the
// Windows program's one text alike; what is not theirs is left as it was.
TEST(ProgramOptions, ControlsOptionsAreTakenFromWordsAndFromTheWindowsText) {
  struct Case {
    const char* Text;
    bool Ok;
    std::string Rest;
    std::string File, Keys;
    int Volume;
    std::string Error;
  };
  const Case cases[] = {
      {"", true, "", "", "keypad", -1, ""},
      {"-k --keys laptop", true, "-k", "", "laptop", -1, ""},
      {"--controls \"C:\\my -m keys.ini\" /m", true, "/m", "C:\\my -m keys.ini", "keypad", -1, ""},
      {"--volume=0 -c --controls=k.conf", true, "-c", "k.conf", "keypad", 0, ""},
      {"--volume 100 -x", true, "-x", "", "keypad", 100, ""},
      {"--volume 101", false, "", "", "", 0, "--volume 101: not a whole number 0..100"},
      {"--volume", false, "", "", "", 0, "--volume needs a value: 0..100"},
      {"--volume 5x", false, "", "", "", 0, "--volume 5x: not a whole number 0..100"},
      {"--keys dvorak", false, "", "", "", 0, "--keys dvorak: not keypad or laptop"},
      {"--controls", false, "", "", "", 0, "--controls needs a value: a file"},
      {"--controls=", false, "", "", "", 0, "--controls needs a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    ControlsOptions options;
    std::string rest, error;
    ASSERT_EQ(TakeControlsOptions(c.Text, options, rest, error), c.Ok) << error;
    if (!c.Ok) {
      EXPECT_EQ(error, c.Error);
      continue;
    }
    EXPECT_EQ(rest, c.Rest);
    EXPECT_EQ(options.File, c.File);
    EXPECT_EQ(options.Keys, c.Keys);
    EXPECT_EQ(options.Volume, c.Volume);
  }
  // The SDL program's words: --print-controls as well.
  const char* argv[] = {"selvarinth", "--print-controls", "--keys=laptop", "-m"};
  ProgramOptions options;
  std::string error;
  ASSERT_TRUE(ReadProgramOptions(4, argv, options, error));
  EXPECT_TRUE(options.PrintControls);
  EXPECT_EQ(options.Controls.Keys, "laptop");
  EXPECT_EQ(options.ArgumentText, "-m");
}

}  // namespace
