#pragma once
// The single-instance check and its messages; how the host finds another
// copy is in platform/instance.h.

#include <cstddef>
#include <string>

inline constexpr size_t RunningTitleSize = 256;
inline char RunningTitle[RunningTitleSize];

// 1 when no other copy runs (this copy then counts as the running one,
// under TitleText); otherwise shows the running-instance message and
// returns 0. The copy that counts is the one on the same NVRAM file
// (ExeDir and NvramDir must be found first), found by the lock file beside
// it. A check that cannot be made (something not ours in the lock file's
// place) also returns 0, with a message naming the path and the reason.
int FindRunningInstance();

// The running-instance message for `title`, cut so that it fits a
// warning's text whole: the title loses its end, never the message.
std::string RunningInstanceMessage(const char* title, int useChinese);

// Gives up the claim (for tests; the process's end does it otherwise).
void ReleaseInstanceLock();
