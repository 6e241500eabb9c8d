#pragma once
// The program's scheduling priority, from the operating system.

// The process into the high-priority class and the calling (main) thread to
// time-critical, or as near to that as the host grants; threads started
// afterwards run at the normal priority of that class. Never fails: where
// the host refuses, the priority stays as it was.
void SystemRaisePriority();
