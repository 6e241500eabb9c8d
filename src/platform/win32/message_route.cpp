#include "platform/win32/main_window.h"

namespace win32 {

MessageRoute RouteMessage(UINT message, WPARAM wParam) {
  switch (message) {
    case WM_DESTROY:
      return {Route::Shell, {WindowMessage::Destroy}, 0};
    case WM_ACTIVATEAPP:
      // Never the default handling, whichever way the activation goes.
      return {Route::Shell, {wParam ? WindowMessage::Activate : WindowMessage::Deactivate}, 0};
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      // The game reads the keyboard through its input devices; Alt+F4 and
      // Alt+Space end here too.
      return {Route::Shell, {WindowMessage::Key}, 1};
    case WM_SYSCOMMAND:
      return {Route::Shell, {WindowMessage::SystemCommand}, 1};
    case WM_COMMAND:
      if (LOWORD(wParam) != ExitCommand) return {Route::Default, {WindowMessage::Command, LOWORD(wParam)}, 0};
      return {Route::Shell, {WindowMessage::Command, ExitCommand}, 0};
    case WM_CLOSE:
      // Not the default destruction, which would end the process without
      // the shutdown and lose the run's NVRAM: the shell ends the run
      // through the exit command.
      return {Route::Shell, {WindowMessage::Close}, 0};
    case WM_QUERYENDSESSION:
      return {Route::Answer, {WindowMessage::Close}, TRUE};
    case WM_ENDSESSION:
      if (wParam) return {Route::EndSession, {WindowMessage::Close}, 0};
      return {Route::Answer, {WindowMessage::Close}, 0};
    default:
      return {Route::Default, {WindowMessage::Command}, 0};
  }
}

}  // namespace win32
