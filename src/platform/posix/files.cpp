// The file operations on a POSIX host.

#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

void SetStatus(FileStatus* status, bool opened, int error) {
  if (!status) return;
  status->Opened = opened;
  status->Error = error;
}

// The folder part of `path`: up to its last separator, "." for a bare name.
std::string FolderOf(const char* path) {
  const char* last = std::strrchr(path, '/');
  if (!last) return ".";
  if (last == path) return "/";
  return std::string(path, static_cast<size_t>(last - path));
}

// Flushes the folder that holds `path`, so that a rename in it is on the disk.
void FlushFolder(const char* path) {
  const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Creates a new temporary file beside `path` and returns its descriptor,
// its name in `temporary`; -1 with errno set when none could be made. The
// name is unique to this process and call, and O_EXCL makes the open fail
// on anything already there, a link included, instead of opening it.
int CreateTemporary(const char* path, std::string& temporary) {
  static std::atomic<unsigned> calls{0};
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".new-%ld-%u-%lx", static_cast<long>(getpid()), calls++,
                  static_cast<unsigned long>(now.tv_nsec) + static_cast<unsigned long>(attempt) * 7919u);
    temporary = std::string(path) + suffix;
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, const void* buffer, size_t size, int& error) {
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The name may be replaced: it is free, a regular file or a link. A link
// is replaced by the rename, never written through.
int ReplaceableName(const char* path, bool linkAllowed) {
  struct stat info;
  if (lstat(path, &info) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISREG(info.st_mode)) return 0;
  if (S_ISLNK(info.st_mode) && linkAllowed) return 0;
  return S_ISDIR(info.st_mode) ? EISDIR : FileNotRegular;
}

}  // namespace

const char* FileErrorText(int error) {
  if (error == FileNotRegular) return "not a regular file";
  return std::strerror(error);
}

const char* FileKindText(const char* path) {
  struct stat info;
  if (stat(path, &info) != 0) return "not a file";
  if (S_ISDIR(info.st_mode)) return "a folder";
  if (S_ISFIFO(info.st_mode)) return "a FIFO";
  if (S_ISCHR(info.st_mode)) return "a character device";
  if (S_ISBLK(info.st_mode)) return "a block device";
  if (S_ISSOCK(info.st_mode)) return "a socket";
  return "not a file";
}

size_t FileRead(const char* path, void* buffer, size_t size, FileStatus* status) {
  if (status) *status = FileStatus{};
  // O_NONBLOCK: opening a FIFO would otherwise wait for a writer for ever.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    SetStatus(status, false, errno);
    return 0;
  }
  struct stat info;
  int error = fstat(fd, &info) != 0 ? errno : 0;
  if (error == 0 && !S_ISREG(info.st_mode)) error = S_ISDIR(info.st_mode) ? EISDIR : FileNotRegular;
  if (error != 0) {
    close(fd);
    SetStatus(status, false, error);
    return 0;
  }
  SetStatus(status, true, 0);
  if (status) status->FileSize = static_cast<uint64_t>(info.st_size);

  auto* bytes = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      SetStatus(status, true, errno);
      break;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  return done;
}

struct FileReplacement {
  std::string Path;
  std::string Temporary;
  int Fd = -1;
  int Error = 0;  // the first failure, 0 if none
};

FileReplacement* FileReplacementStart(const char* path, FileStatus* status) {
  if (status) *status = FileStatus{};
  if (const int error = ReplaceableName(path, true); error != 0) {
    SetStatus(status, false, error);
    return nullptr;
  }
  auto* r = new FileReplacement;
  r->Path = path;
  r->Fd = CreateTemporary(path, r->Temporary);
  if (r->Fd < 0) {
    SetStatus(status, false, errno);
    delete r;
    return nullptr;
  }
  SetStatus(status, true, 0);
  return r;
}

bool FileReplacementWrite(FileReplacement* r, const void* bytes, size_t size) {
  if (r->Error != 0) return false;
  return WriteAll(r->Fd, bytes, size, r->Error);
}

bool FileReplacementWriteAt(FileReplacement* r, uint64_t offset, const void* bytes, size_t size) {
  if (r->Error != 0) return false;
  const auto* p = static_cast<const uint8_t*>(bytes);
  for (size_t done = 0; done < size;) {
    const ssize_t n = pwrite(r->Fd, p + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      r->Error = n < 0 ? errno : EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool FileReplacementFinish(FileReplacement* r, FileStatus* status, FileReplaceHook beforeReplace) {
  if (status) *status = FileStatus{};
  int error = r->Error;
  if (error == 0 && fsync(r->Fd) != 0) error = errno;
  if (close(r->Fd) != 0 && error == 0) error = errno;
  const std::string path = r->Path, temporary = r->Temporary;
  delete r;
  if (error != 0) {
    unlink(temporary.c_str());
    SetStatus(status, true, error);
    return false;
  }
  if (beforeReplace && !beforeReplace(temporary.c_str())) {
    SetStatus(status, true, EINTR);
    return false;
  }
  // Looked at again just before the rename: a folder or FIFO put there
  // meanwhile is not replaced.
  if (const int late = ReplaceableName(path.c_str(), true); late != 0 || rename(temporary.c_str(), path.c_str()) != 0) {
    SetStatus(status, true, late != 0 ? late : errno);
    unlink(temporary.c_str());
    return false;
  }
  FlushFolder(path.c_str());
  SetStatus(status, true, 0);
  return true;
}

void FileReplacementAbandon(FileReplacement* r) {
  if (!r) return;
  close(r->Fd);
  unlink(r->Temporary.c_str());
  delete r;
}

int FileReplacementError(const FileReplacement* r) { return r->Error; }

int FileRemoveLeftTemporaries(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  const int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return 0;
  DIR* entries = fdopendir(folder);
  if (!entries) {
    close(folder);
    return 0;
  }
  int removed = 0;
  while (const dirent* entry = readdir(entries)) {
    unsigned long pid = 0;
    if (!IsTemporaryOf(entry->d_name, name, pid)) continue;
    // kill(pid, 0) fails with ESRCH only where no such process exists; a
    // process of another user's (EPERM) still runs.
    if (static_cast<pid_t>(pid) <= 0 || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    struct stat info;
    if (fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != geteuid())
      continue;
    if (unlinkat(folder, entry->d_name, 0) == 0) ++removed;
  }
  closedir(entries);  // closes `folder` too
  return removed;
}

bool FileCanReplace(const char* path, FileStatus* status) {
  if (status) *status = FileStatus{};
  if (const int error = ReplaceableName(path, false); error != 0) {
    SetStatus(status, false, error);
    return false;
  }
  std::string temporary;
  const int fd = CreateTemporary(path, temporary);
  if (fd < 0) {
    SetStatus(status, false, errno);
    return false;
  }
  close(fd);
  unlink(temporary.c_str());
  SetStatus(status, true, 0);
  return true;
}

bool ExecutablePath(char* path, size_t size) {
  if (size == 0) return false;
  const ssize_t n = readlink("/proc/self/exe", path, size - 1);
  if (n <= 0 || static_cast<size_t>(n) >= size - 1) return false;
  path[n] = '\0';
  return true;
}
