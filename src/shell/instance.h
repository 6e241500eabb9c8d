#pragma once
// The single-instance check. The running copy holds an exclusive lock on a
// file in the user's runtime folder and keeps its title in it; the lock
// goes with the process, so a copy that crashed leaves nothing behind.

#include <cstddef>
#include <string>

inline constexpr size_t RunningTitleSize = 256;
inline char RunningTitle[RunningTitleSize];

// The lock file: $XDG_RUNTIME_DIR/QEX-PC-GAME.lock, or one per user in
// /tmp where the runtime folder is not set.
std::string InstanceLockPath();

// 1 when no other copy runs (this copy then holds the lock with TitleText
// in it); otherwise shows the running-instance message and returns 0. A
// lock file that cannot be opened does not stop the program.
int FindRunningInstance();

// The running-instance message for `title`, cut so that it fits a
// warning's text whole: the title loses its end, never the message.
std::string RunningInstanceMessage(const char* title, int useChinese);

// Lets go of the lock (for tests; the process's end does it otherwise).
void ReleaseInstanceLock();
