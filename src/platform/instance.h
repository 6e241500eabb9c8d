#pragma once
// Whether another copy of the program runs, from the operating system. The
// shell (shell/instance.h) words the messages; this layer only finds out.
//
//   POSIX: an exclusive lock (flock) on the lock file of the data the copy
//          writes, its NVRAM file's, with the running copy's title in it;
//          the lock goes with the process (posix/instance.cpp).
//   Windows: the other copy's main window among the desktop's top-level
//          windows, by its class, InstanceWindowClass, or a sibling
//          program's title; then the same lock file, held open for this
//          process alone (windows/instance.cpp).
//
// The lock file is the one place that decides who may write an NVRAM
// file: it lies beside it, so every copy that would write that file finds
// it whatever its environment, the headless runner too (DataLockClaim).

#include <cstddef>
#include <string>

// The class of the Windows program's main window.
inline constexpr char InstanceWindowClass[] = "QEX-PC-GAME";

enum class InstanceFound {
  Alone,         // no other copy: this one now counts as the running copy
  OtherRunning,  // another copy runs; its title is in `otherTitle`
  CannotTell,    // the check could not be made; the reason is in `why`
};

// Checks for another copy and, when there is none, claims the place of the
// running copy for this one under `title`. `lockPath` is the lock file of
// the NVRAM file this copy will write; empty where it writes none, and then
// POSIX takes a lock file in a folder of the user's own instead
// ($XDG_RUNTIME_DIR where that is private, else
// $XDG_STATE_HOME/selvarinth). `otherTitle` has room for `size` bytes. A
// copy that holds the claim already finds itself alone.
InstanceFound InstanceClaim(const char* lockPath, const char* title, char* otherTitle, size_t size,
                            std::string& why);

// The lock file at `lockPath` alone, with no look for windows: Alone once
// this process holds it (with `title` in it), OtherRunning with the
// holder's title while another process holds it, CannotTell (with the path
// and the reason in `why`) where the file cannot be used: a link, a
// folder, a FIFO, someone else's file, no room. Never through a link,
// never waiting.
InstanceFound DataLockClaim(const char* lockPath, const char* title, char* otherTitle, size_t size,
                            std::string& why);

// Gives the claim up (for tests; the process's end does it otherwise).
void InstanceRelease();
