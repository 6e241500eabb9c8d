#include "shell/window_proc.h"

#include "data/nvram.h"
#include "runtime/emulation.h"
#include "runtime/input.h"
#include "runtime/sound_output.h"
#include "shell/startup.h"
#include "video/display.h"

int MainWindowProc(const WindowEvent& event) {
  switch (event.Message) {
    case WindowMessage::Destroy:
      WindowPostQuit(0);
      return 0;
    case WindowMessage::Activate:
      return 0;
    case WindowMessage::Deactivate:
      if (RunFlag) RunFlag = 0;
      return 0;
    case WindowMessage::Key:
    case WindowMessage::SystemCommand:
      return 1;
    case WindowMessage::Command:
      if (event.Command != ExitCommand) return 0;
      ShutDown();
      WindowDestroyMain();
      return 0;
    case WindowMessage::Close:
      // Ends the run the way a deactivation does, so the emulation thread
      // winds down and the exit command saves the NVRAM.
      CloseRequested = 1;
      if (RunFlag) RunFlag = 0;
      return 0;
  }
  return 0;
}

void ShutDown() {
  // The process keeps its raised priority; the main thread never had more.
  ShutDownDisplay();
  ReleaseSound();
  ReleaseInput();
  if (NvramLoaded) SaveNvram();
}
