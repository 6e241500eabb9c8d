#pragma once
// The user's language, from the operating system, as a Windows language
// identifier: Chinese (Taiwan) 1028, Chinese (PRC) 2052, English (United
// States) 1033, and so on.

#include <cstdint>

uint32_t SystemLanguageId();
