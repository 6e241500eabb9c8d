#include "shell/language.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "shell/shell_state.h"
#include "video/string_table.h"

uint32_t LanguageIdForLocale(const char* locale) {
  if (!locale) return 1033;
  // Language and territory, up to the code set or modifier.
  const size_t length = std::strcspn(locale, ".@");
  auto is = [&](const char* name) { return length == std::strlen(name) && std::strncmp(locale, name, length) == 0; };
  if (is("zh_TW") || is("zh_HK")) return 1028;
  if (is("zh_CN") || is("zh_SG")) return 2052;
  return 1033;
}

uint32_t SystemLanguageId() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return LanguageIdForLocale(value);
  }
  return 1033;
}

void ChooseLanguage(uint32_t languageId) {
  SetLanguage(languageId);
  TitleText = UseChinese ? TitleTextChinese : TitleTextEnglish;
}
