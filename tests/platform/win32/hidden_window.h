#pragma once
// A window of the test's own that is never shown, standing in for the main
// window where a device wants one for its cooperative level or the exit
// command is posted to. It is win32::MainWindow while it lives.

#include <windows.h>

#include "platform/win32/host.h"

class HiddenMainWindow {
 public:
  HiddenMainWindow() {
    win32::Instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = win32::Instance;
    windowClass.lpszClassName = "selvarinth-test-window";
    RegisterClassExA(&windowClass);  // fails harmlessly when a previous test registered it
    // Wine refuses windows of every kind for a moment while the desktop
    // process of a new prefix starts, as when several tests come first at
    // once: a few more tries over up to 5 s. Should no top-level window be
    // had, a message-only one still takes posted messages and cooperative
    // levels.
    for (int attempt = 0; attempt < 50 && !window_; ++attempt) {
      if (attempt > 0) Sleep(100);
      window_ = CreateWindowExA(0, windowClass.lpszClassName, "test", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                                win32::Instance, nullptr);
      if (!window_)
        window_ = CreateWindowExA(0, windowClass.lpszClassName, "test", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  win32::Instance, nullptr);
    }
    win32::MainWindow = window_;
  }
  ~HiddenMainWindow() {
    win32::MainWindow = nullptr;
    if (window_) DestroyWindow(window_);
  }
  HiddenMainWindow(const HiddenMainWindow&) = delete;
  HiddenMainWindow& operator=(const HiddenMainWindow&) = delete;

  HWND Handle() const { return window_; }

  // Shows the window and makes it the active one; false where that cannot
  // be (no display).
  bool ShowActive() {
    if (!window_ || GetParent(window_) != nullptr) return false;
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    for (int i = 0; i < 50 && GetForegroundWindow() != window_; ++i) {
      Pump();
      Sleep(10);
    }
    return GetForegroundWindow() == window_;
  }

  // Handles what has arrived for the test's thread.
  static void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }

 private:
  HWND window_ = nullptr;
};
