/*
 * Turns the help tables into a flat list of placed, coloured texts, then paints such a list in
 * order. The count LayOutKeyHelp returns is the one DrawKeyHelp needs.
 */
#include "video/key_help_screen.h"

#include "video/string_table.h"

namespace {

constexpr int32_t HelpBackground = 0;

}  // namespace

int LayOutKeyHelp(int useChinese, int32_t left, int32_t top, int32_t screenWidth,
                  HelpText out[HelpTextLimit]) {
  int n = 0;
  for (const KeyHelpTitle& title : KeyHelpTitles) {
    if (title.ChineseOnly && !useChinese) continue;
    // Four full-width characters measure 64, so on a 640 screen the title starts at (640 - 64) / 2
    // = 288.
    const int32_t width = MeasureText(title.Text).Width;
    out[n++] = {(screenWidth - width) / 2, top + title.Y, title.Text, HelpYellow};
  }
  auto column = [&](int32_t x, const char* KeyHelpRow::*text) {
    // Appends ten entries per call: Chinese ends at 2 + 3 x 10 = 32, exactly HelpTextLimit.
    for (const KeyHelpRow& row : KeyHelpRows) out[n++] = {left + x, top + row.Y, row.*text, row.Colour};
  };
  if (useChinese) {
    column(HelpChineseKeyX, &KeyHelpRow::KeyChinese);
    column(HelpChineseFunctionX, &KeyHelpRow::FunctionChinese);
    column(HelpChineseEnglishFunctionX, &KeyHelpRow::FunctionEnglish);
  } else {
    column(HelpEnglishKeyX, &KeyHelpRow::KeyEnglish);
    column(HelpEnglishFunctionX, &KeyHelpRow::FunctionEnglish);
  }
  return n;
}

void DrawKeyHelp(const PixelTarget& target, const HelpText* texts, int count) {
  for (int i = 0; i < count; ++i)
    DrawText(target, texts[i].X, texts[i].Y, texts[i].Text, texts[i].Colour, HelpBackground);
}
