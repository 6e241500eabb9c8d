#pragma once
// Whether another copy of the program runs, from the operating system. The
// shell (shell/instance.h) words the messages; this layer only finds out.
//
//   POSIX: an exclusive lock on a file in a folder that only the user can
//          create files in, with the running copy's title in it; the lock
//          goes with the process (posix/instance.cpp).
//   Windows: the other copy's main window among the desktop's top-level
//          windows, by its class, InstanceWindowClass, or a sibling
//          program's title; nothing is claimed, the window being what a
//          later copy finds (windows/instance.cpp).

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
// running copy for this one under `title`. `otherTitle` has room for
// `size` bytes. A copy that holds the claim already finds itself alone.
InstanceFound InstanceClaim(const char* title, char* otherTitle, size_t size, std::string& why);

// Gives the claim up (for tests; the process's end does it otherwise).
void InstanceRelease();
