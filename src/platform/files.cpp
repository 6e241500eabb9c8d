// The file operations every host shares, built on each host's own
// (posix/files.cpp, windows/files.cpp).

#include "platform/files.h"

#include <cstring>

size_t FileReplace(const char* path, const void* buffer, size_t size, FileStatus* status,
                   FileReplaceHook beforeReplace) {
  FileReplacement* r = FileReplacementStart(path, status);
  if (!r) return 0;
  // The result can be dropped: after a failed write the finish returns false, which gives 0 here.
  FileReplacementWrite(r, buffer, size);
  return FileReplacementFinish(r, status, beforeReplace) ? size : 0;
}

bool IsTemporaryOf(const char* entry, const char* name, unsigned long& pid) {
  static constexpr char Marker[] = ".new-";
  const size_t length = std::strlen(name);
  // An entry shorter than name already differs at its terminating zero, so the second comparison
  // never starts beyond the entry's end.
  if (std::strncmp(entry, name, length) != 0 || std::strncmp(entry + length, Marker, sizeof Marker - 1) != 0)
    return false;
  const char* p = entry + length + sizeof Marker - 1;
  // Digits, '-', digits, '-', hexadecimal digits, and the end.
  const auto run = [&p](bool hex) {
    const char* start = p;
    while ((*p >= '0' && *p <= '9') || (hex && ((*p >= 'a' && *p <= 'f') || (*p >= 'A' && *p <= 'F')))) ++p;
    return p > start && p - start <= 20;
  };
  const char* pidStart = p;
  // Each run moves p on, so the tests must stay in this order. For name A.DAT, entry
  // A.DAT.new-12-3-ff passes with pidStart at 12, and the '-' checked here ends the loop below.
  if (!run(false) || *p++ != '-' || !run(false) || *p++ != '-' || !run(true) || *p != '\0') return false;
  pid = 0;
  for (const char* d = pidStart; *d != '-'; ++d) pid = pid * 10 + static_cast<unsigned long>(*d - '0');
  return pid != 0;
}
