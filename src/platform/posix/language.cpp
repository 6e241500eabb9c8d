// The language from the locale variables: the first of LC_ALL, LC_MESSAGES
// and LANG that is set and not empty, as the C library chooses the
// language of its messages.

#include "platform/posix/language.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/language.h"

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
