// The Win32 program's entry. Its command line has the game's own options
// only (-K, -M, -C, anywhere in it); the shell walks the argument text, the
// command line without the program's name.

#include <windows.h>

#include "platform/win32/host.h"
#include "platform/win32/main_window.h"
#include <string>

#include "runtime/input.h"
#include "shell/dialogs.h"
#include "shell/player_settings.h"
#include "shell/startup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR argumentText, int showCommand) {
  win32::Instance = instance;
  win32::ShowCommand = showCommand;
  UseWarningBoxes();
  // The controls of selvarinth.ini's [controls]; a bad line is reported
  // in a box, and the rest applies.
  std::string error;
  if (LoadPlayerSettings(ControlsOptions{}, error)) OnProgramControl = HandleProgramControls;
  return Entry(argumentText ? argumentText : "");
}
