#pragma once
// The program's scheduling priority, from the operating system.

// The process into the high-priority class and the calling (main) thread to
// time-critical, or as near to that as the host grants; threads started
// afterwards run at the normal priority of that class. Never fails: where
// the host refuses, the priority stays as it was.
void SystemRaisePriority();

// The calling (main) thread back to the normal priority, as the shutdown
// begins; the process stays in its raised class. Nothing where the host has
// no per-thread priority that the raise changed.
void SystemNormalMainThreadPriority();
