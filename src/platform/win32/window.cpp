// The shell's window system on Win32: the full-screen popup main window of
// class "QEX-PC-GAME", its message loop, and the start-up dialogs made
// from the shell's templates.

#include <windows.h>

#include "platform/instance.h"
#include "platform/win32/dialog_template.h"
#include "platform/win32/host.h"
#include "platform/win32/main_window.h"
#include "shell/window.h"

namespace win32 {
namespace {

WindowProcedure Procedure = nullptr;

HINSTANCE Module() { return Instance ? Instance : GetModuleHandleA(nullptr); }

// Windows ends the session and may end the process as soon as
// WM_ENDSESSION is answered: the run is ended first. Where the close
// request stopped a run, this thread's messages are dispatched (the exit
// command among them, which shuts down and destroys the window) until the
// window is gone, for at most EndSessionWaitMs.
void EndRunBeforeSessionEnds() {
  if (!Procedure || Procedure({WindowMessage::Close}) != 1) return;
  const DWORD start = GetTickCount();
  bool quit = false;
  WPARAM quitCode = 0;
  while (MainWindow && !quit) {
    const DWORD waited = GetTickCount() - start;
    if (waited >= EndSessionWaitMs) break;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        quit = true;
        quitCode = message.wParam;
        break;
      }
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (!quit && MainWindow) MsgWaitForMultipleObjects(0, nullptr, FALSE, EndSessionWaitMs - waited, QS_ALLINPUT);
  }
  // The outer loop is to see the quit taken here.
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
}

LRESULT CALLBACK MainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCDESTROY && window == MainWindow) MainWindow = nullptr;
  const MessageRoute route = RouteMessage(message, wParam);
  switch (route.How) {
    case Route::Shell:
      if (Procedure) Procedure(route.Event);
      return route.Result;
    case Route::Answer:
      return route.Result;
    case Route::EndSession:
      EndRunBeforeSessionEnds();
      return 0;
    case Route::Default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The shell's procedure of a dialog rides in the dialog's user data.
struct DialogBinding {
  DialogProcedure Procedure;
};

INT_PTR CALLBACK DialogTrampoline(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const auto* binding = reinterpret_cast<const DialogBinding*>(lParam);
    return binding->Procedure({DialogMessage::Open, dialog});
  }
  if (message != WM_COMMAND) return FALSE;
  const auto* binding = reinterpret_cast<const DialogBinding*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!binding) return FALSE;
  return binding->Procedure({DialogMessage::Command, dialog, LOWORD(wParam)});
}

// One binding per procedure, alive for the process: a dialog may outlive
// the call that made it.
const DialogBinding* BindingFor(DialogProcedure procedure) {
  constexpr int Most = 8;
  static DialogBinding bindings[Most];
  for (DialogBinding& b : bindings) {
    if (b.Procedure == procedure) return &b;
    if (!b.Procedure) {
      b.Procedure = procedure;
      return &b;
    }
  }
  return nullptr;
}

}  // namespace
}  // namespace win32

using namespace win32;

bool WindowCreateMain(const char* title, WindowProcedure procedure) {
  Procedure = procedure;
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = MainWindowProcedure;
  windowClass.hInstance = Module();
  windowClass.hIcon = LoadIconA(Module(), MAKEINTRESOURCEA(LargeIconResource));
  windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = WindowClassName;
  windowClass.hIconSm = LoadIconA(Module(), MAKEINTRESOURCEA(SmallIconResource));
  // Registered already (a test making the window twice) is as good.
  RegisterClassExA(&windowClass);
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  AdjustWindowRect(&area, WS_POPUP, FALSE);
  MainWindow = CreateWindowExA(0, WindowClassName, title, WS_POPUP, area.left, area.top, area.right - area.left,
                               area.bottom - area.top, nullptr, nullptr, Module(), nullptr);
  return MainWindow != nullptr;
}

void WindowShowMain() {
  if (!MainWindow) return;
  ShowWindow(MainWindow, ShowCommand);
  UpdateWindow(MainWindow);
}

bool WindowMainExists() { return MainWindow && IsWindow(MainWindow); }

bool WindowDestroyMain() {
  if (!MainWindow) return false;
  if (!DestroyWindow(MainWindow)) return false;
  MainWindow = nullptr;
  return true;
}

void WindowHideCursor() { ShowCursor(FALSE); }

int WindowMessageLoop() {
  MSG message{};
  BOOL got;
  while ((got = GetMessageA(&message, nullptr, 0, 0)) != 0) {
    if (got == -1) return 0;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}

void WindowPostQuit(int exitCode) { PostQuitMessage(exitCode); }

bool WindowBringRunningCopyForward() {
  // The running copy's game ends when it loses the activation, and a box
  // of this copy's would take it: this copy brings that window to the
  // front instead and ends without a box. A sibling program, found by its
  // title, is not ours to bring forward; it gets the box.
  HWND other = FindWindowA(InstanceWindowClass, nullptr);
  if (!other) return false;
  SetForegroundWindow(other);
  return true;
}

DialogHandle WindowCreateDialog(const DialogTemplate& dialogTemplate, DialogProcedure procedure) {
  const DialogBinding* binding = BindingFor(procedure);
  if (!binding) return nullptr;
  // The system copies the template while it makes the dialog.
  const std::vector<DWORD> bytes = BuildDialogTemplate(dialogTemplate);
  return CreateDialogIndirectParamA(Module(), reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), MainWindow,
                                    DialogTrampoline, reinterpret_cast<LPARAM>(binding));
}

void WindowShowDialog(DialogHandle dialog) {
  ShowWindow(static_cast<HWND>(dialog), SW_SHOW);
  // UpdateWindow, with the controls too: Windows' own paints only the
  // dialog's face, and nothing is pumped while the game data loads, so
  // the please-wait lines would stay unpainted under a box of a failed
  // load (Wine's UpdateWindow paints them already).
  RedrawWindow(static_cast<HWND>(dialog), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void WindowSetDialogText(DialogHandle dialog, uint16_t control, const char* text) {
  SetDlgItemTextA(static_cast<HWND>(dialog), control, text);
}

void WindowDestroyDialog(DialogHandle dialog) { DestroyWindow(static_cast<HWND>(dialog)); }

bool WindowDialogExists(DialogHandle dialog) { return dialog && IsWindow(static_cast<HWND>(dialog)); }

void WindowSendDialogCommand(DialogHandle dialog, uint32_t command) {
  SendMessageA(static_cast<HWND>(dialog), WM_COMMAND, command, 0);
}

bool WindowPumpDialog(DialogHandle dialog) {
  MSG message;
  if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return false;
  if (message.message == WM_QUIT) {
    // Not this loop's to take.
    PostQuitMessage(static_cast<int>(message.wParam));
    return true;
  }
  if (!WindowDialogExists(dialog) || !IsDialogMessageA(static_cast<HWND>(dialog), &message)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return true;
}

void WindowWaitForMessage(uint32_t timeoutMs) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs, QS_ALLINPUT);
}

WindowRect WindowGetRect(DialogHandle dialog) {
  RECT r{};
  GetWindowRect(static_cast<HWND>(dialog), &r);
  return {r.left, r.top, r.right, r.bottom};
}

void WindowScreenSize(int32_t& width, int32_t& height) {
  width = GetSystemMetrics(SM_CXSCREEN);
  height = GetSystemMetrics(SM_CYSCREEN);
}

void WindowMoveTo(DialogHandle dialog, int32_t x, int32_t y) {
  SetWindowPos(static_cast<HWND>(dialog), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WindowMessageBox(const char* text, const char* caption) {
  MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONSTOP);
}
