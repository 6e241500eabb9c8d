// The language of a page is the page's choice (the browser's language, or
// the player's switch), handed in at the start.

#include "platform/language.h"
#include "platform/web/web_host.h"

uint32_t SystemLanguageId() { return PageLanguageId; }
