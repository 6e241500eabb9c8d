#include "video/string_table.h"

// A Big5 trail byte may be an ASCII letter or digit, so every Chinese
// character is written as two escapes, and an ASCII character that follows
// an escape directly starts a new literal.

const FrameLabel StringTable[FrameLabelCount] = {
    // Chinese, English, kind, x, y, w, h, group
    // 休閒遊戲.僅供娛樂
    {"\xA5\xF0\xB6\xA2\xB9\x43\xC0\xB8.\xB6\xC8\xA8\xD1\xAE\x54\xBC\xD6",
     "Funny Game For Amusement Only", LabelKind::Left, 28, 5, 0, 20, 1},
    // 檔案 (F)     編輯 (E)     檢視 (V)     我的最愛 (A)     工具 (T)     說明 (H)
    {"\xC0\xC9\xAE\xD7 (F)     \xBD\x73\xBF\xE8 (E)     \xC0\xCB\xB5\xF8 (V)     "
     "\xA7\xDA\xAA\xBA\xB3\xCC\xB7\x52 (A)     \xA4\x75\xA8\xE3 (T)     \xBB\xA1\xA9\xFA (H)",
     "File (F)     Edit (E)     View (V)     Favorite (A)     Tool (T)     Help (H)",
     LabelKind::Left, 18, 31, 0, 23, 2},
    // 網址
    {"\xBA\xF4\xA7\x7D", "WEB SITE", LabelKind::Centred, 13, 60, 74, 23, 2},
    // 移至
    {"\xB2\xBE\xA6\xDC", "Move", LabelKind::Centred, 519, 60, 46, 23, 2},
    // 連結
    {"\xB3\x73\xB5\xB2", "Link", LabelKind::Centred, 576, 60, 46, 23, 2},
    // http://www.selvarinth.example/tw/遊戲天地.htm
    {"http://www.selvarinth.example/tw/\xB9\x43\xC0\xB8\xA4\xD1\xA6\x61.htm",
     "http://www.selvarinth.example/game/index.htm", LabelKind::Left, 118, 61, 0, 21, 2},
    {"GAME", "GAME", LabelKind::Centred, 6, 342, 52, 19, 3},
    {"F1", "F1", LabelKind::Centred, 6, 389, 52, 19, 3},
    {"ESC", "ESC", LabelKind::Centred, 6, 436, 52, 19, 3},
    {"GAME", "GAME", LabelKind::Centred, 582, 342, 52, 19, 3},
    {"F8+F9", "F8+F9", LabelKind::Centred, 582, 389, 52, 19, 3},
    {"F8+F12", "F8+F12", LabelKind::Centred, 582, 436, 52, 19, 3},
    // 祝您
    {"\xAF\xAC\xB1\x7A", "Enjoy", LabelKind::Centred, 6, 361, 52, 19, 4},
    // 說明
    {"\xBB\xA1\xA9\xFA", "Help", LabelKind::Centred, 6, 408, 52, 19, 4},
    // 離開
    {"\xC2\xF7\xB6\x7D", "Exit", LabelKind::Centred, 6, 455, 52, 19, 4},
    // 愉快
    {"\xB4\x72\xA7\xD6", "Yourself", LabelKind::Centred, 582, 361, 52, 19, 4},
    // 開分
    {"\xB6\x7D\xA4\xC0", "Key In", LabelKind::Centred, 582, 408, 52, 19, 4},
    // 洗分
    {"\xAC\x7E\xA4\xC0", "K Out", LabelKind::Centred, 582, 455, 52, 19, 4},
};

const KeyHelpTitle KeyHelpTitles[KeyHelpTitleCount] = {
    // 鍵盤功能 (the trail byte of 功 is a backslash)
    {5, "\xC1\xE4\xBD\x4C\xA5\x5C\xAF\xE0", true},
    {30, "KEYBOARD MAPPINGS", false},
};

// 數字鍵區 is "numeric keypad"; 停 stop, 大 big, 左 left, 比倍 double up,
// 小 small, 右 right, 全停 all stop, 得分 take score, 開始 start, 押 bet.
#define KEYPAD "\xBC\xC6\xA6\x72\xC1\xE4\xB0\xCF "
#define STOP_A_BIG "\xB0\xB1 A/\xA4\x6A(\xA5\xAA)"
#define STOP_B_DOUBLE "\xB0\xB1 B/\xA4\xF1\xAD\xBF"
#define STOP_C_SMALL "\xB0\xB1 C/\xA4\x70(\xA5\x6B)"

const KeyHelpRow KeyHelpRows[KeyHelpRowCount] = {
    // y, colour, key (Chinese), key (English), function (Chinese), function (English)
    {60, HelpWhite, KEYPAD "4", "NUM KEYPAD 4", STOP_A_BIG, "STOP A / BIG   (LEFT) "},
    {85, HelpCyan, KEYPAD "5", "NUM KEYPAD 5", STOP_B_DOUBLE, "STOP B / DOUBLE UP"},
    {110, HelpWhite, KEYPAD "6", "NUM KEYPAD 6", STOP_C_SMALL, "STOP C / SMALL (RIGHT)"},
    {140, HelpCyan, KEYPAD "1", "NUM KEYPAD 1", STOP_A_BIG, "STOP A / BIG   (LEFT) "},
    {165, HelpWhite, KEYPAD "2", "NUM KEYPAD 2", STOP_B_DOUBLE, "STOP B / DOUBLE UP"},
    {190, HelpCyan, KEYPAD "3", "NUM KEYPAD 3", STOP_C_SMALL, "STOP C / SMALL (RIGHT)"},
    {220, HelpWhite, KEYPAD ".", "NUM KEYPAD .", "\xA5\xFE\xB0\xB1", "ALL STOP"},
    {245, HelpCyan, KEYPAD "0", "NUM KEYPAD 0", "\xB1\x6F\xA4\xC0", "TAKE SCORE"},
    {270, HelpWhite, KEYPAD "ENTER", "NUM KEYPAD ENTER", "\xB6\x7D\xA9\x6C", "START"},
    {295, HelpCyan, KEYPAD "+", "NUM KEYPAD +", "\xA9\xE3", "BET"},
};

#undef KEYPAD
#undef STOP_A_BIG
#undef STOP_B_DOUBLE
#undef STOP_C_SMALL

const ButtonLabel ButtonLabels[ButtonLabelCount] = {
    {"BIG", "\xA4\x6A"},                 // 大
    {"DOUBLE\nUP", "\xA4\xF1\xAD\xBF"},  // 比倍
    {"SMALL", "\xA4\x70"},               // 小
    {"STOP A", "\xB0\xB1" "A"},          // 停A
    {"STOP B", "\xB0\xB1" "B"},          // 停B
    {"STOP C", "\xB0\xB1" "C"},          // 停C
    {"ALL\nSTOP", "\xA5\xFE\xB0\xB1"},   // 全停
    {"TAKE\nSCORE", "\xB1\x6F\xA4\xC0"}, // 得分
    {"START", "\xB6\x7D\xA9\x6C"},       // 開始
    {"BET", "\xA9\xE3"},                 // 押
};

// 選擇操作方式
const char* const OperationPromptChinese = "\xBF\xEF\xBE\xDC\xBE\xDE\xA7@\xA4\xE8\xA6\xA1";
// 滑鼠 / Mouse
const char* const MouseButtonChinese = "\xB7\xC6\xB9\xAB\nMouse";
// 鍵盤 / Keyboard
const char* const KeyboardButtonChinese = "\xC1\xE4\xBDL\nKeyboard";
// 系統設定中,請稍候......
const char* const WaitTextChinese = "\xA8t\xB2\xCE\xB3]\xA9w\xA4\xA4,\xBD\xD0\xB5y\xAD\xD4......";
// 正在執行中
const char* const RunningTextChinese = "\xA5\xBF\xA6" "b\xB0\xF5\xA6\xE6\xA4\xA4";
const char* const ShellTextsChinese[ShellTextCount] = {
    OperationPromptChinese, MouseButtonChinese, KeyboardButtonChinese, WaitTextChinese, RunningTextChinese,
};

// SELVARINTH   - 測試版本
const char* const TitleTextChinese = "SELVARINTH   - \xB4\xFA\xB8\xD5\xAA\xA9\xA5\xBB";
const char* const TitleTextEnglish = "SELVARINTH - Test Version";
// 您的電腦不支援MMX
const char* const NoMmxTextChinese = "\xB1\x7A\xAA\xBA\xB9\x71\xB8\xA3\xA4\xA3\xA4\xE4\xB4\xA9MMX";
const char* const NoMmxTextEnglish = "Not MMX CPU";
