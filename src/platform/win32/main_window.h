#pragma once
// The main window on Win32: its class, the show command it first appears
// with, and how its messages reach the shell's procedure.

#include <windows.h>

#include "platform/instance.h"
#include "shell/window.h"

namespace win32 {

// The class another copy finds the running one by.
inline constexpr const char* WindowClassName = InstanceWindowClass;
// Icon group resources of the program: 32 x 32 and 16 x 16, and 16 x 16.
inline constexpr WORD LargeIconResource = 110;
inline constexpr WORD SmallIconResource = 111;

// The show command WinMain was given; WindowShowMain uses it.
inline int ShowCommand = SW_SHOWDEFAULT;

// What becomes of a message to the main window.
enum class Route {
  Shell,       // Event goes to the shell's procedure; the message's result is Result
  Default,     // the default window procedure answers
  Answer,      // Result, and nothing else happens
  EndSession,  // Windows ends the session: the run is ended and saved before the answer (0)
};
struct MessageRoute {
  Route How;
  WindowEvent Event;
  LRESULT Result;
};
MessageRoute RouteMessage(UINT message, WPARAM wParam);

// How long the answer to WM_ENDSESSION may wait for the shutdown: Windows
// may end the process as soon as it is answered.
inline constexpr DWORD EndSessionWaitMs = 5000;

}  // namespace win32
