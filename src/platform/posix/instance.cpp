// The single-instance check on a POSIX host: an exclusive lock (flock) on
// the NVRAM file's lock file, or, for a copy that writes none, on a file in
// a folder of the user's own.

#include "platform/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix/instance.h"
#include "platform/posix/private_folder.h"

namespace {

int LockFile = -1;

constexpr char LockName[] = "QEX-PC-GAME.lock";

}  // namespace

std::string InstanceLockPath(std::string* why) {
  std::string reason;
  // The runtime folder counts only as the user's own: someone else's, or
  // one others may write in, could hold a lock of theirs that we would
  // then fail to take or take in vain.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime, reason))
    return std::string(runtime) + "/" + LockName;
  const std::string folder = PrivateUserFolder("XDG_STATE_HOME", ".local/state", "selvarinth", reason);
  if (folder.empty()) {
    if (why) *why = reason;
    return {};
  }
  return folder + "/" + LockName;
}

InstanceFound DataLockClaim(const char* lockPath, const char* title, char* otherTitle, size_t size,
                            std::string& why) {
  if (size > 0) otherTitle[0] = '\0';
  if (LockFile >= 0) return InstanceFound::Alone;  // this copy holds it already
  const std::string path = lockPath;
  // Not through a link, not waiting on a FIFO, and only a file of our own.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
  if (fd < 0) {
    why = path + ": " + (errno == ELOOP ? "a link stands in its place" : std::strerror(errno));
    return InstanceFound::CannotTell;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    close(fd);
    why = path + ": not a file of this user's";
    return InstanceFound::CannotTell;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // Written over the old title and then cut to length: emptying the file
    // first would have the file system free its block and take one again
    // at every start. The title only names this copy in another's message.
    const size_t length = std::strlen(title);
    if (pwrite(fd, title, length, 0) == static_cast<ssize_t>(length)) {
      const int cut = ftruncate(fd, static_cast<off_t>(length));
      (void)cut;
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

InstanceFound InstanceClaim(const char* lockPath, const char* title, char* otherTitle, size_t size,
                            std::string& why) {
  if (lockPath && lockPath[0]) return DataLockClaim(lockPath, title, otherTitle, size, why);
  if (size > 0) otherTitle[0] = '\0';
  const std::string path = InstanceLockPath(&why);
  if (path.empty()) return InstanceFound::CannotTell;
  return DataLockClaim(path.c_str(), title, otherTitle, size, why);
}

void InstanceRelease() {
  if (LockFile < 0) return;
  close(LockFile);
  LockFile = -1;
}
