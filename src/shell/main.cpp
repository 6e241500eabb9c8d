// The program a player starts.

#include <cstdio>
#include <string>

#include "runtime/controls.h"
#include "runtime/input.h"
#include "runtime/volume.h"
#include "shell/dialogs.h"
#include "shell/player_settings.h"
#include "shell/program_options.h"
#include "shell/startup.h"
#include "shell/window.h"

namespace {

constexpr int ExitUsage = 2;

}  // namespace

int main(int argc, char** argv) {
  ProgramOptions options;
  std::string error;
  if (!ReadProgramOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "selvarinth: %s\n\n%s", error.c_str(), ProgramUsageText());
    return ExitUsage;
  }
  // Both before any device or display is opened.
  if (options.Help) {
    std::fputs(ProgramUsageText(), stdout);
    return ExitNormal;
  }
  if (options.Version) {
    std::printf("selvarinth %s\n", SELVARINTH_VERSION);
    return ExitNormal;
  }
  // The controls file is read before any device too; a bad line is only
  // reported, an option naming what is not there ends it here.
  if (!LoadPlayerSettings(options.Controls, error)) {
    std::fprintf(stderr, "selvarinth: %s\n", error.c_str());
    return ExitUsage;
  }
  if (options.PrintControls) {
    std::printf("# The controls in force%s%s\n", ControlsFilePath.empty() ? "" : "; the player's file: ",
                ControlsFilePath.c_str());
    std::fputs(FormatControls(ControlsInForce).c_str(), stdout);
    std::printf("VOLUME = %d\n", Volume);
    return ExitNormal;
  }
  OnProgramControl = HandleProgramControls;
  WindowSetDisplayOptions(options.Display);
  UseWarningBoxes();
  return Entry(options.ArgumentText.c_str());
}
