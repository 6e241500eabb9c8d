#include "shell/window_proc.h"

#include "data/data_file.h"
#include "data/nvram.h"
#include "platform/priority.h"
#include "platform/warning.h"
#include "runtime/emulation.h"
#include "runtime/input.h"
#include "runtime/sound_output.h"
#include "shell/player_settings.h"
#include "shell/startup.h"
#include "video/display.h"

namespace {

// The teardown of ShutDown; returns what became of the NVRAM: SaveNvram's
// result, or -1 where none was loaded and so none saved.
int TearDown() {
  // The process keeps its raised class; the main thread gives up its own.
  SystemNormalMainThreadPriority();
  ShutDownDisplay();
  ReleaseSound();
  ReleaseInput();
  SavePlayerSettings();
  return NvramLoaded ? SaveNvram() : -1;
}

// The last words of a run whose display went away: the process ends right
// after them, and nobody sees the screen, so they say where the
// book-keeping went.
void ReportDisplayLost(int saved) {
  char path[DataPathSize];
  const char* where = DataFilePath(NvramName, path, sizeof path) ? path : NvramName;
  if (saved > 0)
    ShowWarning("The display connection was lost. The book-keeping was saved to %s", where);
  else if (saved == 0)
    ShowWarning("The display connection was lost. The book-keeping could not be saved to %s", where);
  else
    ShowWarning("The display connection was lost. The book-keeping file was left as it was (this run did "
                "not load it): %s",
                where);
}

}  // namespace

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
      // 1 tells the window system that the exit command follows.
      CloseRequested = 1;
      if (!RunFlag) return 0;
      RunFlag = 0;
      return 1;
    case WindowMessage::DisplayLost:
      // No exit command comes any more and the process ends when this
      // returns: the teardown happens here, once, without the window (the
      // Close before stopped the emulation thread). Nothing of it uses the
      // window system.
      CloseRequested = 1;
      if (RunFlag) RunFlag = 0;
      ReportDisplayLost(TearDown());
      return 0;
  }
  return 0;
}

void ShutDown() { TearDown(); }
