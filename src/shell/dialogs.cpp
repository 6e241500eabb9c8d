#include "shell/dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/warning.h"
#include "shell/shell_state.h"
#include "shell/window.h"
#include "video/display.h"
#include "video/string_table.h"
#include "video/text.h"

namespace {

constexpr char PromptEnglish[] = "Select Operation Method";
constexpr char WaitEnglish[] = "Setup System, Please Wait......";
constexpr char WarningCaption[] = "WARNING";

enum : uint8_t { Face, Light, Shadow, Ink, DarkShadow, Stop, Caption, White };

// Lines of a text block are this far apart (the font is 16 pixels tall).
constexpr int LineStep = FontHeight + 2;

void Fill(const PixelTarget& t, int x0, int y0, int x1, int y1, uint8_t colour) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, t.Width);
  y1 = std::min(y1, t.Height);
  for (int y = y0; y < y1; ++y) std::memset(t.Pixels + y * t.Pitch + x0, colour, static_cast<size_t>(std::max(0, x1 - x0)));
}

// A one-pixel frame inside `a`: `topLeft` on the top and left edges,
// `bottomRight` on the others.
void Edge(const PixelTarget& t, const BoxArea& a, uint8_t topLeft, uint8_t bottomRight) {
  Fill(t, a.Left, a.Top, a.Right, a.Top + 1, topLeft);
  Fill(t, a.Left, a.Top, a.Left + 1, a.Bottom, topLeft);
  Fill(t, a.Left, a.Bottom - 1, a.Right, a.Bottom, bottomRight);
  Fill(t, a.Right - 1, a.Top, a.Right, a.Bottom, bottomRight);
}

BoxArea Inset(const BoxArea& a, int by) { return {a.Left + by, a.Top + by, a.Right - by, a.Bottom - by}; }

// `text`'s lines ('\n' apart), each centred in `a`, the block centred too;
// (dx, dy) moves the whole, as a pressed button's label moves.
void DrawCentred(const PixelTarget& t, const char* text, const BoxArea& a, uint8_t colour, int dx = 0,
                 int dy = 0) {
  int lines = 1;
  for (const char* p = text; *p; ++p) lines += *p == '\n';
  int y = a.Top + (a.Bottom - a.Top - (lines * LineStep - (LineStep - FontHeight))) / 2 + dy;
  for (const char* line = text;; y += LineStep) {
    const char* end = std::strchr(line, '\n');
    const size_t length = end ? static_cast<size_t>(end - line) : std::strlen(line);
    const int width = MeasureText(line, length).Width;
    DrawText(t, a.Left + (a.Right - a.Left - width) / 2 + dx, y, line, length, colour, -1);
    if (!end) break;
    line = end + 1;
  }
}

// A push button: raised, sunken while pressed; the focused one has the
// default button's black rim and a dotted focus frame.
void DrawButton(const PixelTarget& t, const BoxArea& area, const char* label, bool focused, bool pressed) {
  Fill(t, area.Left, area.Top, area.Right, area.Bottom, Face);
  BoxArea a = area;
  if (focused) {
    Edge(t, a, Ink, Ink);
    a = Inset(a, 1);
  }
  if (pressed) {
    Edge(t, a, Shadow, Shadow);
  } else {
    Edge(t, a, Light, DarkShadow);
    Edge(t, Inset(a, 1), Face, Shadow);
  }
  DrawCentred(t, label, area, Ink, pressed ? 1 : 0, pressed ? 1 : 0);
  if (focused) {
    const BoxArea f = Inset(area, 5);
    for (int x = f.Left; x < f.Right; x += 2) {
      t.Pixels[f.Top * t.Pitch + x] = Ink;
      t.Pixels[(f.Bottom - 1) * t.Pitch + x] = Ink;
    }
    for (int y = f.Top; y < f.Bottom; y += 2) {
      t.Pixels[y * t.Pitch + f.Left] = Ink;
      t.Pixels[y * t.Pitch + f.Right - 1] = Ink;
    }
  }
}

// The raised frame of a whole box.
void DrawBoxFrame(const PixelTarget& t) {
  Fill(t, 0, 0, t.Width, t.Height, Face);
  const BoxArea all{0, 0, t.Width, t.Height};
  Edge(t, all, Light, DarkShadow);
  Edge(t, Inset(all, 1), Face, Shadow);
}

// --- the operation-method dialog ----------------------------------------

// Dialog units at two pixels each.
constexpr BoxArea Units(int x, int y, int w, int h) { return {2 * x, 2 * y, 2 * (x + w), 2 * (y + h)}; }
constexpr BoxArea PromptArea = Units(7, 7, 186, 18);
constexpr BoxArea MouseArea = Units(7, 31, 88, 72);
constexpr BoxArea KeyboardArea = Units(105, 31, 88, 72);

void PaintOperationBox(const BoxLayout& box, int focused, int pressed, uint8_t* pixels) {
  const PixelTarget t{pixels, box.Width, box.Height, box.Width};
  DrawBoxFrame(t);
  Edge(t, PromptArea, Shadow, Light);
  DrawCentred(t, UseChinese ? OperationPromptChinese : PromptEnglish, PromptArea, Ink);
  DrawButton(t, MouseArea, UseChinese ? MouseButtonChinese : "Mouse", focused == MouseButton,
             pressed == MouseButton);
  DrawButton(t, KeyboardArea, UseChinese ? KeyboardButtonChinese : "Keyboard", focused == KeyboardButton,
             pressed == KeyboardButton);
}

// --- the warning box ----------------------------------------------------

constexpr int CaptionHeight = 20;
constexpr int IconSize = 32;
constexpr int Margin = 12;
constexpr int TextLeft = Margin + IconSize + Margin;
constexpr int TextTop = CaptionHeight + Margin + 4;
constexpr int OkWidth = 80, OkHeight = 26;
constexpr int MinimumWidth = 200;

// A text that is UTF-8 (a path, a message of the C library) loses its
// characters beyond ASCII, which the font does not carry; any other is
// code page 950. Tabs become blanks.
std::string Drawable(const char* text) {
  const std::string utf8 = TextToUtf8(text);
  std::string out;
  if (utf8 == text) {
    for (size_t i = 0; i < utf8.size(); ++i) {
      const auto c = static_cast<unsigned char>(utf8[i]);
      if (c < 0x80) out += c == '\t' ? ' ' : static_cast<char>(c);
      else if ((c & 0xC0) != 0x80) out += '?';  // one per character, at its first byte
    }
    return out;
  }
  for (const char* p = text; *p; ++p) out += *p == '\t' ? ' ' : *p;
  return out;
}

// Byte length of the character at `s[i]`: 2 for a Big5 pair.
size_t CharLength(const std::string& s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  return c >= 0x81 && c <= 0xFE && i + 1 < s.size() ? 2 : 1;
}

std::string WithoutTrailingBlanks(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// Breaks one paragraph into lines no wider than WarningTextWidth: at
// blanks where it can (the blanks inside a line kept as they are), inside
// a word (a long path) where it must.
void Wrap(const std::string& paragraph, std::vector<std::string>& lines) {
  std::string line;
  size_t i = 0;
  while (i < paragraph.size()) {
    size_t end = i;
    while (end < paragraph.size() && paragraph[end] != ' ') end += CharLength(paragraph, end);
    size_t next = end;
    while (next < paragraph.size() && paragraph[next] == ' ') ++next;
    const std::string word = paragraph.substr(i, end - i);
    if (MeasureText((line + word).c_str()).Width <= WarningTextWidth) {
      line += word;
    } else {
      if (!WithoutTrailingBlanks(line).empty()) lines.push_back(WithoutTrailingBlanks(line));
      line.clear();
      for (size_t k = 0; k < word.size();) {
        const size_t n = CharLength(word, k);
        if (!line.empty() && MeasureText((line + word.substr(k, n)).c_str()).Width > WarningTextWidth) {
          lines.push_back(line);
          line.clear();
        }
        line += word.substr(k, n);
        k += n;
      }
    }
    // The blanks after a word stay with it, unless the line breaks there.
    if (!line.empty() || i == 0) line += paragraph.substr(end, next - end);
    i = next;
  }
  lines.push_back(WithoutTrailingBlanks(line));
}

int WidestLine(const std::vector<std::string>& lines) {
  int widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, MeasureText(line.c_str()).Width);
  return widest;
}

// The stop sign: a red disc with a white cross.
void DrawStopSign(const PixelTarget& t, int x0, int y0) {
  const int r = IconSize / 2;
  for (int y = 0; y < IconSize; ++y)
    for (int x = 0; x < IconSize; ++x) {
      const int dx = 2 * x + 1 - IconSize, dy = 2 * y + 1 - IconSize;
      if (dx * dx + dy * dy > 4 * r * r) continue;
      const int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
      const bool cross = ax - ay <= 4 && ay - ax <= 4 && ax < 2 * r - 12;
      t.Pixels[(y0 + y) * t.Pitch + x0 + x] = cross ? White : Stop;
    }
}

BoxArea OkArea(int width, int height) {
  const int left = (width - OkWidth) / 2;
  return {left, height - Margin - OkHeight, left + OkWidth, height - Margin};
}

void PaintWarningBox(const BoxLayout& box, int focused, int pressed, uint8_t* pixels) {
  const auto& lines = *static_cast<const std::vector<std::string>*>(box.Context);
  const PixelTarget t{pixels, box.Width, box.Height, box.Width};
  DrawBoxFrame(t);
  Fill(t, 3, 3, box.Width - 3, CaptionHeight, Caption);
  DrawText(t, 8, 3, WarningCaption, White, -1);
  DrawStopSign(t, Margin, TextTop);
  int y = TextTop;
  for (const std::string& line : lines) {
    DrawText(t, TextLeft, y, line.c_str(), Ink, -1);
    y += LineStep;
  }
  DrawButton(t, box.Buttons[0], "OK", focused == 0, pressed == 0);
}

thread_local bool InWarningBox = false;

void WarningBoxSink(const char* text) {
  std::fprintf(stderr, "WARNING: %s\n", TextToUtf8(text).c_str());
  std::fflush(stderr);
  // A warning about the box itself goes to stderr only.
  if (InWarningBox) return;
  InWarningBox = true;
  const std::vector<std::string> lines = WarningLines(text);
  WindowRunBox(WarningBox(lines));
  InWarningBox = false;
}

}  // namespace

const PaletteEntry DialogColours[256] = {
    {192, 192, 192, 0},  // Face
    {255, 255, 255, 0},  // Light
    {128, 128, 128, 0},  // Shadow
    {0, 0, 0, 0},        // Ink
    {64, 64, 64, 0},     // DarkShadow
    {200, 0, 0, 0},      // Stop
    {0, 0, 128, 0},      // Caption
    {255, 255, 255, 0},  // White
};

BoxLayout OperationMethodBox() {
  BoxLayout box{};
  box.Title = TitleText;
  box.Width = OperationBoxWidth;
  box.Height = OperationBoxHeight;
  box.ButtonCount = 2;
  box.Buttons[MouseButton] = MouseArea;
  box.Buttons[KeyboardButton] = KeyboardArea;
  box.Focus = KeyboardButton;
  box.Colours = DialogColours;
  box.Paint = PaintOperationBox;
  return box;
}

bool ChooseOperationMethod() {
  if (ControlModeChosen == 1) return true;
  ControlMode = 1;
  int answer = WindowRunBox(OperationMethodBox());
  // Where no box can be shown, the answer is Enter's.
  if (answer == BoxNotShown) answer = KeyboardButton;
  if (answer != MouseButton && answer != KeyboardButton) return false;
  ControlMode = answer == MouseButton ? 1 : 0;
  ControlModeChosen = 1;
  return true;
}

void DrawWaitBox(uint8_t* pixels) {
  const PixelTarget target{pixels, WaitBoxWidth, WaitBoxHeight, WaitBoxWidth};
  DrawBoxFrame(target);
  if (UseChinese) DrawCentred(target, WaitTextChinese, Units(7, 5, 152, 16), Ink);
  DrawCentred(target, WaitEnglish, Units(7, 25, 152, 16), Ink);
}

bool ShowWaitDialog() {
  static uint8_t pixels[WaitBoxWidth * WaitBoxHeight];
  DrawWaitBox(pixels);
  return WindowShowWaitBox(pixels, WaitBoxWidth, WaitBoxHeight, DialogColours);
}

bool WaitDialogExists() { return WindowWaitBoxExists(); }

void CloseWaitDialog() {
  if (WindowWaitBoxExists()) WindowCloseWaitBox();
}

std::vector<std::string> WarningLines(const char* text) {
  const std::string drawable = Drawable(text);
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = drawable.find('\n', start);
    Wrap(drawable.substr(start, end == std::string::npos ? std::string::npos : end - start), lines);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

BoxLayout WarningBox(const std::vector<std::string>& lines) {
  BoxLayout box{};
  box.Title = WarningCaption;
  const int textHeight = static_cast<int>(lines.size()) * LineStep - (LineStep - FontHeight);
  box.Width = std::max(TextLeft + WidestLine(lines) + Margin + 4, MinimumWidth);
  box.Height = TextTop + std::max(IconSize, textHeight) + Margin + 4 + OkHeight + Margin;
  box.ButtonCount = 1;
  box.Buttons[0] = OkArea(box.Width, box.Height);
  box.Focus = 0;
  box.Colours = DialogColours;
  box.Paint = PaintWarningBox;
  box.Context = &lines;
  return box;
}

void UseWarningBoxes() { SetWarningSink(WarningBoxSink); }
