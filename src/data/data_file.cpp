/*
 * Turns data file names into full paths and hands those to the platform's file calls. FindExeDir
 * fills the shared ExeDir, NvramDir and NvramNoFolder, and DataFilePath reads them on each call,
 * so FindExeDir has to run first; until then names resolve against the current directory. Reading
 * and writing both go through DataFilePath and stop before touching the disk when it returns 0.
 */
#include "data/data_file.h"

#include <cerrno>
#include <cstring>

#include "data/installed_copy.h"
#include "data/nvram.h"
#include "platform/files.h"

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
  // "C:\x" gives 3 and "C:x" gives 2; the length test keeps path[2] from being read for a bare
  // "C:".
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
    // With "/opt/app/" the root is 1 and end drops from 9 to 8; start then walks back to 5,
    // leaving "/opt/". With "../" the part found is "..", so control falls through and the path
    // becomes "../../".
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
  // Three characters and the terminator must fit, so length + 3 may be at most size - 1.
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

}  // namespace

int FindExeDir() {
  NvramLoaded = 0;
  ExeDir[0] = '\0';
  NvramDir[0] = '\0';
  NvramNoFolder[0] = '\0';
  char exe[DataPathSize];
  if (!ExecutablePath(exe, sizeof exe)) return 1;
  char* last = std::strrchr(exe, PathSeparator);
  if (!last) return 1;
  last[1] = '\0';
  std::strcpy(ExeDir, exe);
  // Separate buffers, because ExeDir is still the input while the call fills them.
  char imageDir[DataPathSize], nvramDir[DataPathSize];
  if (FindInstalledCopy(ExeDir, imageDir, nvramDir)) {
    std::strcpy(ExeDir, imageDir);
    std::strcpy(NvramDir, nvramDir);
  }
  return 1;
}

size_t DataFilePath(const char* name, char* path, size_t size) {
  if (size == 0) return 0;
  path[0] = '\0';
  size_t length = 0;
  const bool nvram = std::strcmp(name, NvramName) == 0;
  if (nvram && NvramNoFolder[0]) return 0;
  if (!IsSeparator(name[0])) {
    const char* base = NvramDir[0] && nvram ? NvramDir : ExeDir;
    length = std::strlen(base);
    if (length >= size) return 0;
    std::memcpy(path, base, length + 1);
    const char here[] = {'.', PathSeparator, '\0'};
    const char up[] = {'.', '.', PathSeparator, '\0'};
    // For ExeDir "/opt/app/", "../roms/a.bin" becomes "/opt/roms/a.bin". A ".." further inside the
    // name is copied as it stands.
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
  // On this failure `path` may still hold the bare directory, so callers must test the result.
  if (length + rest >= size) return 0;
  std::memcpy(path + length, name, rest + 1);
  return length + rest;
}

size_t ReadDataFile(const char* name, void* buffer, size_t size, DataFileStatus* status) {
  if (status) *status = DataFileStatus{};
  char path[DataPathSize];
  if (DataFilePath(name, path, sizeof path) == 0) {
    // Also the error for an NVRAM file without a folder; NvramNoFolder tells the two cases apart.
    if (status) status->Error = ENAMETOOLONG;
    return 0;
  }
  return FileRead(path, buffer, size, status);
}

size_t WriteDataFile(const char* name, const void* buffer, size_t size, DataFileStatus* status) {
  if (status) *status = DataFileStatus{};
  char path[DataPathSize];
  if (DataFilePath(name, path, sizeof path) == 0) {
    if (status) status->Error = ENAMETOOLONG;
    return 0;
  }
  return FileReplace(path, buffer, size, status, BeforeDataFileReplace);
}
