#include "platform/language.h"

#include <windows.h>

// The user's default language, the one the desktop speaks to this user
// (a machine shared by users of different languages shows each their own).
uint32_t SystemLanguageId() { return GetUserDefaultLangID(); }
