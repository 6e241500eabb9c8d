#pragma once
// The SDL program's own command-line options, read before anything else:
// --help and --version, which print and end before any device is opened,
// and the front end's display choices. The operation options (-k, -m, -c
// and their other spellings) are left for the start-up's option walk
// exactly as given; any other argument is refused.

#include <string>

#include "shell/window.h"

struct ProgramOptions {
  bool Help = false;
  bool Version = false;
  WindowDisplayOptions Display;
  // The argument text for Entry: the remaining arguments joined by blanks.
  std::string ArgumentText;
};

// Reads argv[1..argc-1]. False, with the reason in `error`, for an
// argument that is no option of the program, and for an option that lacks
// its value or has one it does not know.
bool ReadProgramOptions(int argc, const char* const* argv, ProgramOptions& options, std::string& error);

// The --help text.
const char* ProgramUsageText();
