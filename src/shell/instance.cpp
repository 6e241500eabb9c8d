#include "shell/instance.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/warning.h"
#include "shell/running_copy.h"
#include "shell/shell_state.h"

namespace {

int LockFile = -1;

// 正在執行中
constexpr char RunningChinese[] = "\xA5\xBF\xA6" "b\xB0\xF5\xA6\xE6\xA4\xA4";

// Length of the longest start of `text` within `limit` bytes that does not
// split a double-byte character.
size_t WholeCharacters(const char* text, size_t limit) {
  size_t n = 0;
  while (text[n]) {
    const auto c = static_cast<unsigned char>(text[n]);
    const size_t width = c >= 0x81 && c <= 0xFE && text[n + 1] ? 2 : 1;
    if (n + width > limit) break;
    n += width;
  }
  return n;
}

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

std::string RunningInstanceMessage(const char* title, int useChinese) {
  const std::string before = "\"";
  const std::string after = useChinese
                                ? std::string("\" ") + RunningChinese + "\n\nApplication is running"
                                : std::string("\" is running");
  const size_t room = WarningTextSize - 1 - before.size() - after.size();
  return before + std::string(title, WholeCharacters(title, room)) + after;
}

int FindRunningInstance() {
  if (LockFile >= 0) return 1;  // this copy holds it already
  std::string why;
  const std::string path = InstanceLockPath(&why);
  // Whatever keeps the lock from being taken stops this copy too: going on
  // would let two copies play on one NVRAM file.
  auto cannotCheck = [&](const std::string& reason) {
    ShowWarning("Cannot tell whether another copy is running: %s", reason.c_str());
    return 0;
  };
  if (path.empty()) return cannotCheck(why);
  // Not through a link, not waiting on a FIFO, and only a file of our own.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return cannotCheck(path + ": " + std::strerror(errno));
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    close(fd);
    return cannotCheck(path + ": not a file of this user's");
  }
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    const size_t length = std::strlen(TitleText);
    if (ftruncate(fd, 0) == 0) {
      ssize_t written = pwrite(fd, TitleText, length, 0);
      (void)written;  // the title only names this copy in another's message
    }
    LockFile = fd;
    return 1;
  }
  const int error = errno;
  if (error != EWOULDBLOCK) {
    close(fd);
    return cannotCheck(path + ": " + std::strerror(error));
  }
  const ssize_t n = pread(fd, RunningTitle, RunningTitleSize - 1, 0);
  close(fd);
  RunningTitle[n > 0 ? n : 0] = '\0';
  RunningTitle[std::strcspn(RunningTitle, "\r\n")] = '\0';
  TellOfRunningCopy(RunningTitle);
  return 0;
}

void ReleaseInstanceLock() {
  if (LockFile < 0) return;
  close(LockFile);
  LockFile = -1;
}
