#include "shell/startup.h"

#include "data/data_file.h"
#include "data/game_image.h"
#include "platform/language.h"
#include "platform/priority.h"
#include "platform/system.h"
#include "platform/warning.h"
#include "runtime/emulation.h"
#include "runtime/input.h"
#include "runtime/sound_output.h"
#include "shell/dialogs.h"
#include "shell/instance.h"
#include "shell/language.h"
#include "shell/running_copy.h"
#include "shell/shell_state.h"
#include "shell/window.h"
#include "shell/window_proc.h"
#include "video/display.h"
#include "video/frame_picture.h"
#include "video/string_table.h"

void RaisePriority() { SystemRaisePriority(); }

int CheckMmx() {
#if defined(__x86_64__) || defined(__i386__)
  if (__builtin_cpu_supports("mmx")) return 1;
  ShowWarning("%s", UseChinese ? NoMmxTextChinese : NoMmxTextEnglish);
  return 0;
#else
  // No such query here; the composition's packed operations are plain C++.
  return 1;
#endif
}

void ParseOptions(const char* text) {
  ControlModeChosen = 0;
  for (const char* p = text; p && *p; ++p) {
    // A marker uses up the one character after it: "-mk" selects the mouse and skips the k, while
    // "-m/k" ends with the keyboard. In "--k" the second dash is the one used up, so the k has no
    // effect.
    if (*p != '-' && *p != '/') continue;
    // A marker at the very end has no letter; stepping on would carry p past the terminator.
    if (p[1] == '\0') break;
    switch (*++p) {
      case 'K':
      case 'k':
        ControlMode = 0;
        ControlModeChosen = 1;
        break;
      case 'M':
      case 'm':
        ControlMode = 1;
        ControlModeChosen = 1;
        break;
      case 'C':
      case 'c':
        // Only withdraws the choice; ControlMode keeps its value until the question is answered.
        ControlModeChosen = 0;
        break;
      default:
        break;
    }
  }
}

void InitShellState() {
  lpDD = nullptr;
  lpDDSPrimary = nullptr;
  lpDDSBack = nullptr;
  lpDDPalette = nullptr;
  lpDDSBuffer = nullptr;
  lpDDSCursor0 = nullptr;
  lpDDSCursor1 = nullptr;
  lpFrame = nullptr;
  lpDI = nullptr;
  lpDIDKeyboard = nullptr;
  lpDIDMouse = nullptr;
  lpDS = nullptr;
  lpDSBPrimary = nullptr;
  lpDSBStream = nullptr;
  lpDSBKeySound = nullptr;
  EscHold = 0;
  KeyHold = 0;
  HelpHold = 0;
  FrameShown = 1;
  CloseRequested = 0;
}

int SetUpDevices() {
  if (!CheckMmx()) return 0;
  if (!CreateInput()) return 0;
  if (!CreateSound()) return 0;
  return FindExeDir();
}

int StartUp() {
  RunFlag = 0;
  StartUpExitCode = ExitStartUpFailed;
  AnotherCopyRuns = 0;
  InitShellState();
  // The copy that counts as running is the one on the same NVRAM file: its
  // folder is found first (the devices' set-up finds it again).
  FindExeDir();
  if (!FindRunningInstance()) {
    if (AnotherCopyRuns) StartUpExitCode = ExitNormal;
    return 0;
  }
  if (!WindowCreateMain(TitleText, MainWindowProc)) return 0;
  WindowShowMain();
  if (!SetUpDevices()) return 0;
  if (!ChooseOperationMethod()) {
    // The player left the question: an end, not a failure. Nothing was
    // loaded, so nothing is written.
    StartUpExitCode = ExitNormal;
    return 0;
  }
  // A close request while the program starts ends it as the normal end it
  // is, at the next step that can stop: before the data (nothing loaded,
  // nothing written), before the display, before the run (the teardown
  // writes the NVRAM back).
  const auto closeRequested = [] {
    if (CloseRequested) StartUpExitCode = ExitNormal;
    return CloseRequested != 0;
  };
  if (closeRequested()) return 0;
  ShowWaitDialog();
  // The board's DIP switches are fixed settings that its ports read; there
  // is nothing to set.
  if (!LoadGameImage()) {
    char path[DataPathSize];
    DataFilePath(GameImageName, path, sizeof path);
    ShowWarning("Can Not Load The Game Data From %s", path);
    return 0;
  }
  CloseWaitDialog();
  WindowHideCursor();
  if (closeRequested()) return 0;
  if (!SetUpDisplay()) return 0;
  if (!MachineReset()) return 0;
  if (closeRequested()) return 0;
  RunFlag = 1;
  if (!SystemStartThread(EmulationThread)) {
    RunFlag = 0;
    ShowWarning("Can Not Create Thread");
    return 0;
  }
  return 1;
}

int Entry(const char* argumentText) {
  RaisePriority();
  ChooseLanguage(SystemLanguageId());
  ParseOptions(argumentText);
  if (StartUp()) return WindowMessageLoop();
  if (WaitDialogExists()) CloseWaitDialog();
  if (WindowMainExists()) {
    // Devices are released and the NVRAM saved before the window goes, the same order as on the
    // exit command.
    ShutDown();
    if (!WindowDestroyMain()) ShowWarning("Can Not Destroy Window");
  }
  return StartUpExitCode;
}
