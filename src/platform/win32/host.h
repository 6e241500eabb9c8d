#pragma once
// What the parts of the Win32 backend share: the program's instance and its
// main window, which the display's and the input devices' cooperative
// levels and the dialogs' owner need. The window system (window.cpp) sets
// them; everything else only reads them.

#include <windows.h>

namespace win32 {

// The module the program runs from; set at entry (GetModuleHandleA(nullptr)).
inline HINSTANCE Instance = nullptr;
// The main window while it exists, null before WindowCreateMain and after
// its destruction.
inline HWND MainWindow = nullptr;

}  // namespace win32
