#pragma once
// ShowWarning: the one way the system tells the user something went wrong.
//
// On the real platform it is a modal box without owner window, caption
// "WARNING", stop icon and an OK button, and the calling thread waits in it
// until the user closes it. The text goes to a sink; a platform backend
// installs the sink that shows the box, tests install one that records the
// texts. Until a sink is installed, the text is written to stderr.

#include <cstddef>

#include "platform/printf_format.h"

// Longest text a warning carries, terminator included (the report buffers
// of the board are this size).
inline constexpr std::size_t WarningTextSize = 256;

using WarningSink = void (*)(const char* text);

// printf-style; the formatted text is cut to WarningTextSize - 1 characters.
void ShowWarning(const char* format, ...) PRINTF_FORMAT(1, 2);

// A line on standard error for whoever looks into a failure, beside a box
// whose fixed text cannot say which file or why. printf-style.
void LogDetail(const char* format, ...) PRINTF_FORMAT(1, 2);

// Installs `sink` (nullptr restores the stderr sink) and returns the one it replaces.
WarningSink SetWarningSink(WarningSink sink);
