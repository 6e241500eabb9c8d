// The single-instance check on a POSIX host: an exclusive lock (flock) on
// a file in a folder of the user's own.

#include "platform/instance.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix/instance.h"

namespace {

int LockFile = -1;

constexpr char LockName[] = "QEX-PC-GAME.lock";

// A folder of `user`'s (itself, not a link to one) that nobody else may
// create files in.
bool PrivateFolder(const char* path, uid_t user, std::string& why) {
  struct stat info;
  if (lstat(path, &info) != 0) {
    why = std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    why = "not a folder";
    return false;
  }
  if (info.st_uid != user) {
    why = "belongs to another user";
    return false;
  }
  if (info.st_mode & (S_IWGRP | S_IWOTH)) {
    why = "others may write in it";
    return false;
  }
  return true;
}

// Creates `path` and any of its parents that are missing, readable and
// writable by the user alone.
bool MakeFolders(const std::string& path, std::string& why) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      why = part + ": " + std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) return true;
  }
}

}  // namespace

std::string InstanceLockPath(std::string* why) {
  const uid_t user = geteuid();
  std::string reason;
  // The runtime folder counts only as the user's own: someone else's, or
  // one others may write in, could hold a lock of theirs that we would
  // then fail to take or take in vain.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/' && PrivateFolder(runtime, user, reason))
    return std::string(runtime) + "/" + LockName;

  std::string state;
  if (const char* stateHome = std::getenv("XDG_STATE_HOME"); stateHome && stateHome[0] == '/') {
    state = stateHome;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
      const passwd* entry = getpwuid(getuid());
      home = entry ? entry->pw_dir : nullptr;
    }
    if (!home || home[0] != '/') {
      if (why) *why = "no runtime folder and no home folder";
      return {};
    }
    state = std::string(home) + "/.local/state";
  }
  const std::string folder = state + "/selvarinth";
  if (!MakeFolders(folder, reason) || !PrivateFolder(folder.c_str(), user, reason)) {
    if (why) *why = folder + ": " + reason;
    return {};
  }
  return folder + "/" + LockName;
}

InstanceFound InstanceClaim(const char* title, char* otherTitle, size_t size, std::string& why) {
  if (size > 0) otherTitle[0] = '\0';
  if (LockFile >= 0) return InstanceFound::Alone;  // this copy holds it already
  const std::string path = InstanceLockPath(&why);
  if (path.empty()) return InstanceFound::CannotTell;
  // Not through a link, not waiting on a FIFO, and only a file of our own.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    why = path + ": " + std::strerror(errno);
    return InstanceFound::CannotTell;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    close(fd);
    why = path + ": not a file of this user's";
    return InstanceFound::CannotTell;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    const size_t length = std::strlen(title);
    if (ftruncate(fd, 0) == 0) {
      ssize_t written = pwrite(fd, title, length, 0);
      (void)written;  // the title only names this copy in another's message
    }
    LockFile = fd;
    return InstanceFound::Alone;
  }
  const int error = errno;
  if (error != EWOULDBLOCK) {
    close(fd);
    why = path + ": " + std::strerror(error);
    return InstanceFound::CannotTell;
  }
  const ssize_t n = size > 0 ? pread(fd, otherTitle, size - 1, 0) : 0;
  close(fd);
  if (size > 0) otherTitle[n > 0 ? n : 0] = '\0';
  return InstanceFound::OtherRunning;
}

void InstanceRelease() {
  if (LockFile < 0) return;
  close(LockFile);
  LockFile = -1;
}
