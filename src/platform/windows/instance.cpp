// The single-instance check on Windows: another copy, or a sibling program
// of the same family, shows by a top-level window of the desktop, found by
// the main window's class or by one of the siblings' titles; this copy's
// own window is what a later copy finds. The NVRAM file's lock file, held
// open for this process alone, is what a copy without a window (the
// headless runner) finds too.

#include <windows.h>

#include <cstring>
#include <string>

#include "platform/instance.h"

namespace {

// The sibling programs' titles, each also framed by underscores.
constexpr const char* SiblingTitles[] = {"QUILLMONT", "_QUILLMONT_", "VESPERLOOM", "_VESPERLOOM_"};

HANDLE HeldLock = INVALID_HANDLE_VALUE;

struct Search {
  char* Title;
  size_t Size;
  bool Found;
};

BOOL CALLBACK LookAtWindow(HWND window, LPARAM lParam) {
  auto& search = *reinterpret_cast<Search*>(lParam);
  char className[256] = "";
  char title[256] = "";
  GetClassNameA(window, className, sizeof className);
  GetWindowTextA(window, title, sizeof title);
  bool matches = std::strcmp(className, InstanceWindowClass) == 0;
  for (const char* sibling : SiblingTitles) matches = matches || std::strcmp(title, sibling) == 0;
  if (matches) {
    // The last match names the running copy: the walk goes on to the end.
    if (search.Size > 0) {
      std::strncpy(search.Title, title, search.Size - 1);
      search.Title[search.Size - 1] = '\0';
    }
    search.Found = true;
  }
  return TRUE;
}

}  // namespace

InstanceFound DataLockClaim(const char* lockPath, const char* title, char* otherTitle, size_t size,
                            std::string& why) {
  if (size > 0) otherTitle[0] = '\0';
  if (HeldLock != INVALID_HANDLE_VALUE) return InstanceFound::Alone;  // this copy holds it already
  const std::string path = lockPath;
  // Others may read the holder's title, but not open it to write: that is
  // the lock. A link is opened as itself and refused below.
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error != ERROR_SHARING_VIOLATION) {
      why = path + ": cannot be opened (Windows error " + std::to_string(error) + ")";
      return InstanceFound::CannotTell;
    }
    const HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (held != INVALID_HANDLE_VALUE) {
      DWORD n = 0;
      if (size > 0 && ReadFile(held, otherTitle, static_cast<DWORD>(size - 1), &n, nullptr)) otherTitle[n] = '\0';
      CloseHandle(held);
    }
    return InstanceFound::OtherRunning;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    CloseHandle(file);
    why = path + ": not a regular file";
    return InstanceFound::CannotTell;
  }
  DWORD written = 0;
  // The title only names this copy in another's message.
  if (SetEndOfFile(file)) WriteFile(file, title, static_cast<DWORD>(std::strlen(title)), &written, nullptr);
  HeldLock = file;
  return InstanceFound::Alone;
}

InstanceFound InstanceClaim(const char* lockPath, const char* title, char* otherTitle, size_t size,
                            std::string& why) {
  if (size > 0) otherTitle[0] = '\0';
  Search search{otherTitle, size, false};
  EnumWindows(LookAtWindow, reinterpret_cast<LPARAM>(&search));
  if (search.Found) return InstanceFound::OtherRunning;
  if (!lockPath || !lockPath[0]) return InstanceFound::Alone;
  return DataLockClaim(lockPath, title, otherTitle, size, why);
}

void InstanceRelease() {
  if (HeldLock == INVALID_HANDLE_VALUE) return;
  CloseHandle(HeldLock);
  HeldLock = INVALID_HANDLE_VALUE;
}
