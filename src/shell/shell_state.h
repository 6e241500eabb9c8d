#pragma once
// Shell state set at start-up from the system language: the
// language of the texts and the set of button pictures of the strip.
//
//   language 1028 (Chinese, Taiwan): UseChinese 1, ButtonImageSet 0
//   language 2052 (Chinese, PRC):    UseChinese 0, ButtonImageSet 0
//   any other:                       UseChinese 0, ButtonImageSet 10

#include <cstdint>

// 1 when the texts are the Traditional Chinese ones (language 1028), else 0.
inline int UseChinese = 0;
// Index of the first picture pair of the button strip: 0 the Chinese
// pictures, 10 the English ones.
inline int ButtonImageSet = 10;

// Sets UseChinese and ButtonImageSet from a language identifier, by the table above.
inline void SetLanguage(uint32_t languageId) {
  UseChinese = languageId == 1028 ? 1 : 0;
  ButtonImageSet = (languageId == 1028 || languageId == 2052) ? 0 : 10;
}

// 1 once an option or the operation-method dialog has fixed ControlMode
// (video/display.h); 0 makes the dialog ask.
inline int ControlModeChosen = 0;
// The main window's title, in the program's code page.
inline const char* TitleText = "";
