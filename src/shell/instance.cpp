#include "shell/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/warning.h"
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

}  // namespace

std::string InstanceLockPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return std::string(runtime) + "/QEX-PC-GAME.lock";
  return "/tmp/QEX-PC-GAME-" + std::to_string(getuid()) + ".lock";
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
  const std::string path = InstanceLockPath();
  // Not through a link, and only a file of our own: another user cannot
  // plant one in a shared folder.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return 1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    close(fd);
    return 1;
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
    return 1;
  }
  const ssize_t n = pread(fd, RunningTitle, RunningTitleSize - 1, 0);
  close(fd);
  RunningTitle[n > 0 ? n : 0] = '\0';
  RunningTitle[std::strcspn(RunningTitle, "\r\n")] = '\0';
  ShowWarning("%s", RunningInstanceMessage(RunningTitle, UseChinese).c_str());
  return 0;
}

void ReleaseInstanceLock() {
  if (LockFile < 0) return;
  close(LockFile);
  LockFile = -1;
}
