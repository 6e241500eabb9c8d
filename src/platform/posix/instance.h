#pragma once
// The lock file of the single-instance check on a POSIX host for a copy
// that writes no NVRAM file (InstanceClaim without a lock path).

#include <string>

// The lock file: QEX-PC-GAME.lock in $XDG_RUNTIME_DIR where that is the
// user's own folder (not writable by others), else in
// $XDG_STATE_HOME/selvarinth or ~/.local/state/selvarinth, created with
// mode 0700 as needed. Empty, with the reason in `why`, where there is no
// such folder.
std::string InstanceLockPath(std::string* why = nullptr);
