// The user's data folder on Windows: the local application data folder
// (%LOCALAPPDATA%, the user's own), with a folder for the program in it.

#include "platform/user_data.h"

#include <windows.h>

#include <string>

bool IsRegularFileAt(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  // A device name (NUL, CON, ...) has attributes too.
  const HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool disk = GetFileType(h) == FILE_TYPE_DISK;
  CloseHandle(h);
  return disk;
}

std::string UserDataFolder(const char* program, std::string& why) {
  char base[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("LOCALAPPDATA", base, sizeof base);
  if (n == 0 || n >= sizeof base) {
    why = "LOCALAPPDATA, the user's application data folder, is not set";
    return {};
  }
  const std::string folder = std::string(base) + "\\" + program;
  if (!CreateDirectoryA(folder.c_str(), nullptr)) {
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS) {
      why = folder + ": cannot be made (Windows error " + std::to_string(error) + ")";
      return {};
    }
  }
  const DWORD attributes = GetFileAttributesA(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    why = folder + ": not a folder (a link or a file is in its place)";
    return {};
  }
  return folder;
}
