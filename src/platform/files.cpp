// The file operations every host shares, built on each host's own
// (posix/files.cpp, windows/files.cpp).

#include "platform/files.h"

size_t FileReplace(const char* path, const void* buffer, size_t size, FileStatus* status,
                   FileReplaceHook beforeReplace) {
  FileReplacement* r = FileReplacementStart(path, status);
  if (!r) return 0;
  FileReplacementWrite(r, buffer, size);
  return FileReplacementFinish(r, status, beforeReplace) ? size : 0;
}
