#pragma once
// What the web host's operating-system services know from the page.

#include <cstdint>

// The language the page chose, as a Windows language identifier (1033
// English, 1028 Traditional Chinese); SystemLanguageId returns it.
inline uint32_t PageLanguageId = 1033;

// The folder of the module's file system where the page's game image and
// book-keeping are put for the program to read, with its trailing separator.
inline constexpr char PageDataFolder[] = "/selvarinth/";
