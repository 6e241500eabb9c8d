// The program a player starts.

#include <cstdio>
#include <string>

#include "shell/dialogs.h"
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
  WindowSetDisplayOptions(options.Display);
  UseWarningBoxes();
  return Entry(options.ArgumentText.c_str());
}
