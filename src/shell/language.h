#pragma once
// The system's default language as a language identifier, from the locale:
// Chinese (Taiwan) 1028, Chinese (PRC) 2052, English (United States) 1033.

#include <cstdint>

// The identifier for a locale name such as "zh_TW.UTF-8": zh_TW and zh_HK
// give 1028, zh_CN and zh_SG 2052, anything else (also null or "") 1033.
uint32_t LanguageIdForLocale(const char* locale);

// The identifier for this process's locale: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty.
uint32_t SystemLanguageId();

// UseChinese, ButtonImageSet and TitleText from `languageId`.
void ChooseLanguage(uint32_t languageId);
