#pragma once
// The main window's procedure while the emulation runs, and the one
// teardown sequence of the program.

#include "shell/window.h"

// Deactivation and a close request from outside ask the emulation thread to
// stop; its exit command runs ShutDown and destroys the window; keys and
// system commands go nowhere. A close request answers 1 where it stopped a
// run, so that the exit command is still to come, else 0. When the display
// is lost the procedure does the teardown itself and says on the warning
// path where the book-keeping went, since the process ends right after.
int MainWindowProc(const WindowEvent& event);

// Display, sound and input released, then the NVRAM saved if it was loaded.
void ShutDown();
