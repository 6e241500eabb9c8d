#pragma once
// The few operating-system services the runtime uses directly.
//
//   SystemTickCount      GetTickCount: milliseconds, unsigned 32-bit, wrapping
//   SystemStartThread    thread creation (normal priority)
//   SystemPostExitCommand  PostMessage of the exit command (window command 102)
//                          to the main window; the main thread then shuts down

#include <cstdint>

uint32_t SystemTickCount();
bool SystemStartThread(void (*entry)());
void SystemPostExitCommand();
