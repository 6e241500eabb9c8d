#pragma once
// The SDL program's own command-line options, read before anything else:
// --help, --version and --print-controls, which print and end before any
// device is opened, the front end's display choices, and the keys, the
// controls file and the volume. The operation options (-k, -m, -c
// and their other spellings) are left for the start-up's option walk
// exactly as given; any other argument is refused.

#include <string>

#include "shell/player_settings.h"
#include "shell/window.h"

struct ProgramOptions {
  bool Help = false;
  bool Version = false;
  bool PrintControls = false;  // --print-controls: print the mapping in force and end
  WindowDisplayOptions Display;
  ControlsOptions Controls;
  // The argument text for Entry: the remaining arguments joined by blanks.
  std::string ArgumentText;
};

// Reads argv[1..argc-1]. False, with the reason in `error`, for an
// argument that is no option of the program, and for an option that lacks
// its value or has one it does not know.
bool ReadProgramOptions(int argc, const char* const* argv, ProgramOptions& options, std::string& error);

// The --help text.
const char* ProgramUsageText();

// The Windows program's command line is one text, the game's -K, -M, -C
// anywhere in it. The controls options (--keys NAME, --controls FILE, with
// the file in double quotes where it has blanks, --volume N, each also as
// --name=value) are taken out of it before the game's walk sees them, so
// that a file name's "-m" chooses nothing. `rest` gets the other words as
// they were. False, with the reason in `error`, as ReadProgramOptions.
bool TakeControlsOptions(const char* argumentText, ControlsOptions& options, std::string& rest, std::string& error);
