// Which main window messages reach the shell, as what, and what Windows
// gets back.

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32/main_window.h"

namespace {

using win32::Route;

// Each row goes straight into win32::RouteMessage, so no window or message loop is needed. The
// answer is compared in stages: the route for every row, the result unless the route is Default,
// and the event with its command only for Shell.
TEST(MessageRoute, TheMainWindowsMessageTable) {
  struct Case {
    const char* Name;
    UINT Message;
    WPARAM WParam;
    Route How;
    WindowMessage Event;
    // For WM_COMMAND this is the low word of WParam: MAKEWPARAM(102, 1) is 0x10066, and its row
    // still expects 102, because the notification code in the high word must not count.
    uint32_t Command;
    LRESULT Result;
  };
  // The two activated rows, with 1 and 0x1234, expect the same event: any nonzero WParam means
  // activation, whatever its value.
  const Case cases[] = {
      {"destroy", WM_DESTROY, 0, Route::Shell, WindowMessage::Destroy, 0, 0},
      {"deactivated", WM_ACTIVATEAPP, 0, Route::Shell, WindowMessage::Deactivate, 0, 0},
      {"activated", WM_ACTIVATEAPP, 1, Route::Shell, WindowMessage::Activate, 0, 0},
      {"activated, other thread id", WM_ACTIVATEAPP, 0x1234, Route::Shell, WindowMessage::Activate, 0, 0},
      {"key down", WM_KEYDOWN, VK_ESCAPE, Route::Shell, WindowMessage::Key, 0, 1},
      {"key up", WM_KEYUP, VK_F8, Route::Shell, WindowMessage::Key, 0, 1},
      {"character", WM_CHAR, 'k', Route::Shell, WindowMessage::Key, 0, 1},
      {"Alt+F4 down", WM_SYSKEYDOWN, VK_F4, Route::Shell, WindowMessage::Key, 0, 1},
      {"system key up", WM_SYSKEYUP, VK_MENU, Route::Shell, WindowMessage::Key, 0, 1},
      {"system character", WM_SYSCHAR, ' ', Route::Shell, WindowMessage::Key, 0, 1},
      {"close command", WM_SYSCOMMAND, SC_CLOSE, Route::Shell, WindowMessage::SystemCommand, 0, 1},
      {"screen saver", WM_SYSCOMMAND, SC_SCREENSAVE, Route::Shell, WindowMessage::SystemCommand, 0, 1},
      {"exit command", WM_COMMAND, 102, Route::Shell, WindowMessage::Command, 102, 0},
      {"exit command from a control", WM_COMMAND, MAKEWPARAM(102, 1), Route::Shell, WindowMessage::Command, 102, 0},
      {"other command", WM_COMMAND, 103, Route::Default, WindowMessage::Command, 103, 0},
      {"close", WM_CLOSE, 0, Route::Shell, WindowMessage::Close, 0, 0},
      {"may the session end", WM_QUERYENDSESSION, 0, Route::Answer, WindowMessage::Close, 0, TRUE},
      {"the session ends", WM_ENDSESSION, TRUE, Route::EndSession, WindowMessage::Close, 0, 0},
      {"the session goes on", WM_ENDSESSION, FALSE, Route::Answer, WindowMessage::Close, 0, 0},
      {"dead key", WM_DEADCHAR, 0, Route::Default, WindowMessage::Command, 0, 0},
      {"system dead key", WM_SYSDEADCHAR, 0, Route::Default, WindowMessage::Command, 0, 0},
      {"paint", WM_PAINT, 0, Route::Default, WindowMessage::Command, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const win32::MessageRoute route = win32::RouteMessage(c.Message, c.WParam);
    EXPECT_EQ(route.How, c.How);
    // Event, Command and Result of a Default row are fillers; the 103 of the other command is
    // never compared.
    if (route.How == Route::Default) continue;
    EXPECT_EQ(route.Result, c.Result);
    // Answer and EndSession rows stop here, so the WindowMessage::Close they carry is a filler
    // too.
    if (route.How != Route::Shell) continue;
    EXPECT_EQ(route.Event.Message, c.Event);
    EXPECT_EQ(route.Event.Command, c.Command);
  }
}

}  // namespace
