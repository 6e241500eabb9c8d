// The Win32 program's entry. Its command line has the game's own options
// (-K, -M, -C, anywhere in it), which the shell walks in the argument text,
// the command line without the program's name; the controls options are
// taken out of it first.

#include <windows.h>

#include <string>

#include "platform/warning.h"
#include "platform/win32/host.h"
#include "platform/win32/main_window.h"
#include "runtime/input.h"
#include "shell/dialogs.h"
#include "shell/player_settings.h"
#include "shell/program_options.h"
#include "shell/startup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR argumentText, int showCommand) {
  win32::Instance = instance;
  win32::ShowCommand = showCommand;
  UseWarningBoxes();
  // The controls of selvarinth.ini's [controls] (or --controls FILE) over
  // the keys --keys names; a bad line is reported in a box, and the rest
  // applies. A wrong option ends the program before anything opens.
  ControlsOptions controls;
  std::string rest, error;
  if (!TakeControlsOptions(argumentText, controls, rest, error) || !LoadPlayerSettings(controls, error)) {
    ShowWarning("%s", error.c_str());
    return 2;
  }
  OnProgramControl = HandleProgramControls;
  return Entry(rest.c_str());
}
