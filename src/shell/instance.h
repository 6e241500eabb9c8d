#pragma once
// The single-instance check. The running copy holds an exclusive lock on a
// file in a folder that only its user can create files in, and keeps its
// title in it; the lock goes with the process, so a copy that crashed
// leaves nothing behind.

#include <cstddef>
#include <string>

inline constexpr size_t RunningTitleSize = 256;
inline char RunningTitle[RunningTitleSize];

// The lock file: QEX-PC-GAME.lock in $XDG_RUNTIME_DIR where that is the
// user's own folder (not writable by others), else in
// $XDG_STATE_HOME/selvarinth or ~/.local/state/selvarinth, created with
// mode 0700 as needed. Empty, with the reason in `why`, where there is no
// such folder.
std::string InstanceLockPath(std::string* why = nullptr);

// 1 when no other copy runs (this copy then holds the lock with TitleText
// in it); otherwise shows the running-instance message and returns 0. A
// lock that cannot be taken for any other reason (no private folder,
// something not ours in the lock file's place) also returns 0, with a
// message naming the path and the reason.
int FindRunningInstance();

// The running-instance message for `title`, cut so that it fits a
// warning's text whole: the title loses its end, never the message.
std::string RunningInstanceMessage(const char* title, int useChinese);

// Lets go of the lock (for tests; the process's end does it otherwise).
void ReleaseInstanceLock();
