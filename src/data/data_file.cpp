#include "data/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/nvram.h"

namespace {

bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

// Length of the part of `path` that no "../" can remove: the root
// separator, or on Windows a drive with or without its separator.
size_t RootLength(const char* path, size_t length) {
#ifdef _WIN32
  if (length >= 2 && path[1] == ':') return length >= 3 && IsSeparator(path[2]) ? 3 : 2;
#endif
  return length >= 1 && IsSeparator(path[0]) ? 1 : 0;
}

// Takes `path` (empty, or ending in a separator) one directory up. A root
// stays as it is; a relative path that has nothing left to remove, or whose
// last part is itself "..", gains a "../".
bool GoUp(char* path, size_t& length, size_t size) {
  const size_t root = RootLength(path, length);
  if (length > root) {
    size_t end = length;
    if (IsSeparator(path[end - 1])) --end;
    size_t start = end;
    while (start > root && !IsSeparator(path[start - 1])) --start;
    if (!(end - start == 2 && path[start] == '.' && path[start + 1] == '.')) {
      length = start;
      path[length] = '\0';
      return true;
    }
  } else if (root > 0 && IsSeparator(path[root - 1])) {
    return true;  // the parent of a root is the root
  }
  if (length + 3 >= size) return false;
  path[length++] = '.';
  path[length++] = '.';
  path[length++] = PathSeparator;
  path[length] = '\0';
  return true;
}

bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

void SetStatus(DataFileStatus* status, bool opened, int error) {
  if (!status) return;
  status->Opened = opened;
  status->Error = error;
}

// Flushes the folder that holds `path`, so that a rename in it is on the disk.
void FlushFolder(const char* path) {
  char folder[DataPathSize];
  std::strcpy(folder, path);
  char* last = std::strrchr(folder, PathSeparator);
  if (last == folder)
    folder[1] = '\0';
  else if (last)
    *last = '\0';
  else
    std::strcpy(folder, ".");
  const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

int FindExeDir() {
  NvramLoaded = 0;
  ExeDir[0] = '\0';
  char exe[DataPathSize];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return 1;
  exe[n] = '\0';
  char* last = std::strrchr(exe, PathSeparator);
  if (!last) return 1;
  last[1] = '\0';
  std::strcpy(ExeDir, exe);
  return 1;
}

size_t DataFilePath(const char* name, char* path, size_t size) {
  if (size == 0) return 0;
  path[0] = '\0';
  size_t length = 0;
  if (!IsSeparator(name[0])) {
    length = std::strlen(ExeDir);
    if (length >= size) return 0;
    std::memcpy(path, ExeDir, length + 1);
    const char here[] = {'.', PathSeparator, '\0'};
    const char up[] = {'.', '.', PathSeparator, '\0'};
    for (;;) {
      if (StartsWith(name, here)) {
        name += 2;
      } else if (StartsWith(name, up)) {
        name += 3;
        if (!GoUp(path, length, size)) return 0;
      } else {
        break;
      }
    }
  }
  const size_t rest = std::strlen(name);
  if (length + rest >= size) return 0;
  std::memcpy(path + length, name, rest + 1);
  return length + rest;
}

size_t ReadDataFile(const char* name, void* buffer, size_t size, DataFileStatus* status) {
  if (status) *status = DataFileStatus{};
  char path[DataPathSize];
  if (DataFilePath(name, path, sizeof path) == 0) {
    SetStatus(status, false, ENAMETOOLONG);
    return 0;
  }
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetStatus(status, false, errno);
    return 0;
  }
  SetStatus(status, true, 0);
  struct stat info;
  if (status && fstat(fd, &info) == 0) status->FileSize = static_cast<uint64_t>(info.st_size);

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

size_t WriteDataFile(const char* name, const void* buffer, size_t size, DataFileStatus* status) {
  if (status) *status = DataFileStatus{};
  char path[DataPathSize], temporary[DataPathSize];
  const size_t length = DataFilePath(name, path, sizeof path);
  if (length == 0 || length + sizeof DataFileTemporarySuffix > sizeof temporary) {
    SetStatus(status, false, ENAMETOOLONG);
    return 0;
  }
  std::memcpy(temporary, path, length);
  std::memcpy(temporary + length, DataFileTemporarySuffix, sizeof DataFileTemporarySuffix);

  const int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    SetStatus(status, false, errno);
    return 0;
  }
  SetStatus(status, true, 0);
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  size_t done = 0;
  int error = 0;
  while (done < size) {
    const ssize_t n = write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    unlink(temporary);
    SetStatus(status, true, error);
    return 0;
  }

  if (BeforeDataFileReplace && !BeforeDataFileReplace(temporary)) {
    SetStatus(status, true, EINTR);
    return 0;
  }
  if (rename(temporary, path) != 0) {
    SetStatus(status, true, errno);
    unlink(temporary);
    return 0;
  }
  FlushFolder(path);
  return size;
}
