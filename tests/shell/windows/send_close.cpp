// Asks the running game to close the way another program or the system
// would: WM_CLOSE posted to the window of class "QEX-PC-GAME" in the same
// desktop. The end-to-end test under Wine uses it.
//
// Exit status: 0 when the message was posted, 1 when no such window exists,
// 2 when it exists but the message could not be posted.
#include <windows.h>

int main() {
  HWND window = FindWindowA("QEX-PC-GAME", nullptr);
  if (window == nullptr) return 1;
  return PostMessageA(window, WM_CLOSE, 0, 0) ? 0 : 2;
}
