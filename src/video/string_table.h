#pragma once
// Every fixed text the program draws with its own font: the frame picture's
// labels, the key help screen, the button labels, and the shell's Chinese
// texts. Chinese texts are Big5 byte strings (code page 950), decoded only
// when drawn; each is written out in Unicode in a comment beside it.

#include <cstdint>

enum class LabelKind : uint8_t {
  Left,     // left-aligned at X, centred vertically in Y..Y + H
  Centred,  // centred in X..X + W and in Y..Y + H
};

// Picture indices the label groups draw with, before the frame's remapping.
inline constexpr int LabelGroupCount = 4;
inline constexpr uint8_t LabelGroupColour[LabelGroupCount + 1] = {
    0,
    4,  // 1 white: the title
    1,  // 2 black: menu and address bar
    6,  // 3 yellow: legend headings
    5,  // 4 cyan: legend texts
};

struct FrameLabel {
  const char* Chinese;
  const char* English;
  LabelKind Kind;
  int32_t X, Y, W, H;  // W is not used by left labels
  int32_t Group;       // 1..4
};

// In drawing order; groups run in ascending order.
inline constexpr int FrameLabelCount = 18;
extern const FrameLabel StringTable[FrameLabelCount];

inline const char* LabelText(const FrameLabel& label, int useChinese) {
  return useChinese ? label.Chinese : label.English;
}

// Key help screen. Colours are the reserved palette entries the screen's
// Windows colours land on: white 0xFFFFFF, cyan 0xFFFF00, yellow 0x00FFFF.
inline constexpr uint8_t HelpWhite = 252;
inline constexpr uint8_t HelpCyan = 253;
inline constexpr uint8_t HelpYellow = 254;

struct KeyHelpTitle {
  int32_t Y;  // from the viewport's top
  const char* Text;
  bool ChineseOnly;
};
inline constexpr int KeyHelpTitleCount = 2;
extern const KeyHelpTitle KeyHelpTitles[KeyHelpTitleCount];

struct KeyHelpRow {
  int32_t Y;  // from the viewport's top
  uint8_t Colour;
  const char* KeyChinese;
  const char* KeyEnglish;
  const char* FunctionChinese;
  const char* FunctionEnglish;
};
// In KeyTable order.
inline constexpr int KeyHelpRowCount = 10;
extern const KeyHelpRow KeyHelpRows[KeyHelpRowCount];

// Strip button labels, button i over KeyTable row i. An English label of two
// lines has them separated by '\n'.
struct ButtonLabel {
  const char* English;
  const char* Chinese;
};
inline constexpr int ButtonLabelCount = 10;
extern const ButtonLabel ButtonLabels[ButtonLabelCount];

// The shell's dialogs and boxes, Chinese forms. The English ones are plain
// ASCII in the shell.
extern const char* const OperationPromptChinese;  // 選擇操作方式
extern const char* const MouseButtonChinese;      // 滑鼠 / Mouse, two lines
extern const char* const KeyboardButtonChinese;   // 鍵盤 / Keyboard, two lines
extern const char* const WaitTextChinese;         // 系統設定中,請稍候......
extern const char* const RunningTextChinese;      // 正在執行中
// Every one of the above, for the font's extraction.
inline constexpr int ShellTextCount = 5;
extern const char* const ShellTextsChinese[ShellTextCount];

// Window titles and the start-up's processor message.
extern const char* const TitleTextChinese;
extern const char* const TitleTextEnglish;
extern const char* const NoMmxTextChinese;
extern const char* const NoMmxTextEnglish;
