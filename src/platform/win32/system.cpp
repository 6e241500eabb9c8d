// Clock, thread start and the exit command on Win32.

#include <windows.h>

#include "platform/system.h"
#include "platform/win32/host.h"
#include "shell/window.h"

namespace {

// The thread's entry is the layer's plain function, passed through the
// thread parameter.
DWORD WINAPI RunEntry(void* parameter) {
  reinterpret_cast<void (*)()>(parameter)();
  return 0;
}

}  // namespace

uint32_t SystemTickCount() { return GetTickCount(); }

bool SystemStartThread(void (*entry)()) {
  if (!entry) return false;
  DWORD id = 0;
  // Default stack size and normal priority; nobody waits on the thread, so
  // its handle is closed at once.
  HANDLE thread = CreateThread(nullptr, 0, RunEntry, reinterpret_cast<void*>(entry), 0, &id);
  if (!thread) return false;
  CloseHandle(thread);
  return true;
}

void SystemPostExitCommand() { PostMessageA(win32::MainWindow, WM_COMMAND, ExitCommand, 0); }
