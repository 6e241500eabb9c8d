/*
 * Moves whole files in binary mode between disk and byte vectors, writing `error` only on failure.
 */
#include "file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  bytes.clear();
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  const bool failed = std::ferror(f) != 0;
  // Saved at once, because fclose may overwrite errno.
  const int readError = errno;
  std::fclose(f);
  if (failed) {
    error = path + ": cannot read: " + std::strerror(readError);
    return false;
  }
  return true;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = path + ": cannot create: " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const int writeError = errno;
  // fclose comes first in the test so that the file is closed even after a short write. It can
  // also fail itself, when buffered bytes reach the disk only then.
  if (std::fclose(f) != 0 || !written) {
    error = path + ": cannot write: " + std::strerror(written ? errno : writeError);
    // Leaves no partial file that a later step could take for a complete one.
    std::remove(path.c_str());
    return false;
  }
  return true;
}
