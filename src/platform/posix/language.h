#pragma once
// How a POSIX host's locale names map to language identifiers.

#include <cstdint>

// The identifier for a locale name such as "zh_TW.UTF-8": zh_TW and zh_HK
// give 1028, zh_CN and zh_SG 2052, anything else (also null or "") 1033.
uint32_t LanguageIdForLocale(const char* locale);
