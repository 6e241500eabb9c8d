#include "platform/priority.h"

#include <sys/resource.h>

void SystemRaisePriority() {
  // The nice value that a high-priority process class comes nearest to;
  // where the host refuses it, the least raise it grants, or none. A POSIX
  // host has no per-thread class to raise the main thread further.
  for (int nice = -10; nice < 0; ++nice)
    if (setpriority(PRIO_PROCESS, 0, nice) == 0) return;
}

// The raise was the process's own; its threads keep it.
void SystemNormalMainThreadPriority() {}
