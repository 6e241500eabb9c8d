#include "shell/dialogs.h"

#include <cstring>

#include "shell/shell_state.h"
#include "shell/window.h"
#include "video/display.h"
#include "video/text.h"

namespace {

// 選擇操作方式
constexpr char PromptChinese[] = "\xBF\xEF\xBE\xDC\xBE\xDE\xA7@\xA4\xE8\xA6\xA1";
// 滑鼠 / Mouse
constexpr char MouseChinese[] = "\xB7\xC6\xB9\xAB\nMouse";
// 鍵盤 / Keyboard
constexpr char KeyboardChinese[] = "\xC1\xE4\xBDL\nKeyboard";
// 系統設定中,請稍候......
constexpr char WaitChinese[] = "\xA8t\xB2\xCE\xB3]\xA9w\xA4\xA4,\xBD\xD0\xB5y\xAD\xD4......";
constexpr char WaitEnglish[] = "Setup System, Please Wait......";

enum : uint8_t { Face, Light, Shadow, Ink };
const PaletteEntry Colours[256] = {
    {192, 192, 192, 0}, {255, 255, 255, 0}, {128, 128, 128, 0}, {0, 0, 0, 0}};

// A line centred in a static control at (x, y) of `w` x `h` dialog units.
void DrawLine(const PixelTarget& target, const char* text, int x, int y, int w, int h) {
  if (!*text || !FontCovers(text)) return;
  const TextSize size = MeasureText(text);
  DrawText(target, 2 * x + (2 * w - size.Width) / 2, 2 * y + (2 * h - size.Height) / 2, text, Ink,
           -1);
}

}  // namespace

void ChooseOperationMethod() {
  if (ControlModeChosen == 1) return;
  ControlMode = 1;
  const int chosen = UseChinese
                         ? WindowAskChoice(PromptChinese, MouseChinese, KeyboardChinese)
                         : WindowAskChoice("Select Operation Method", "Mouse", "Keyboard");
  ControlMode = chosen == 0 ? 1 : 0;
  ControlModeChosen = 1;
}

void DrawWaitBox(uint8_t* pixels) {
  std::memset(pixels, Face, static_cast<size_t>(WaitBoxWidth) * WaitBoxHeight);
  // A raised frame: light top and left edges, dark bottom and right ones.
  for (int x = 0; x < WaitBoxWidth; ++x) {
    pixels[x] = Light;
    pixels[(WaitBoxHeight - 1) * WaitBoxWidth + x] = Shadow;
  }
  for (int y = 0; y < WaitBoxHeight; ++y) {
    pixels[y * WaitBoxWidth] = Light;
    pixels[y * WaitBoxWidth + WaitBoxWidth - 1] = Shadow;
  }
  const PixelTarget target{pixels, WaitBoxWidth, WaitBoxHeight, WaitBoxWidth};
  if (UseChinese) DrawLine(target, WaitChinese, 7, 5, 152, 16);
  DrawLine(target, WaitEnglish, 7, 25, 152, 16);
}

bool ShowWaitDialog() {
  static uint8_t pixels[WaitBoxWidth * WaitBoxHeight];
  DrawWaitBox(pixels);
  return WindowShowWaitBox(pixels, WaitBoxWidth, WaitBoxHeight, Colours);
}
