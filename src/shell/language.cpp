/*
 * Sets the language flags first, because the title choice reads UseChinese.
 */
#include "shell/language.h"

#include "shell/shell_state.h"
#include "video/string_table.h"

void ChooseLanguage(uint32_t languageId) {
  SetLanguage(languageId);
  TitleText = UseChinese ? TitleTextChinese : TitleTextEnglish;
}
