#include "platform/priority.h"

#include <windows.h>

void SystemRaisePriority() {
  // The results do not matter: a refused raise leaves the normal priority.
  SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
}

void SystemNormalMainThreadPriority() {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
  SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
}
