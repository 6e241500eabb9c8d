// The user's data folder on Windows: the local application data folder
// (%LOCALAPPDATA%, the user's own), with a folder for the program in it.

#include "platform/user_data.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>

#include <string>

#include "platform/warning.h"

namespace {

// `folder`, made where missing, when it is a folder and no link; else
// empty, with `why` naming it.
std::string FolderOfOurOwn(const std::string& folder, std::string& why) {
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

}  // namespace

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
  return FolderOfOurOwn(std::string(base) + "\\" + program, why);
}

std::string UserSettingsFile(const char* name, const char* dataFolder) {
  return std::string(dataFolder ? dataFolder : "") + name;
}

std::string UserControlsFile(const char* dataFolder) { return UserSettingsFile("selvarinth.ini", dataFolder); }

bool ControlsFileHasSections() { return true; }

bool SettingsBesideData() { return true; }

// The data folder is there already: the program's own, or made for the NVRAM.
bool MakeUserSettingsFolder(const char*, std::string&) { return true; }

std::string UserPicturesFolder(std::string& why) {
  char base[MAX_PATH];
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_MYPICTURES | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, base))) {
    why = "the user's Pictures folder is not known";
    return {};
  }
  return FolderOfOurOwn(std::string(base) + "\\selvarinth", why);
}

void ReportSettingsProblems(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  // A box holds a few lines: the first ones, and how many more there are.
  std::string shown;
  size_t lines = 0, more = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (lines < 3 && shown.size() + (end - at) < WarningTextSize - 40) {
      shown.append(text, at, end - at + 1);
      ++lines;
    } else {
      ++more;
    }
    at = end + 1;
  }
  if (more) shown += "(and " + std::to_string(more) + " more)";
  ShowWarning("%s", shown.c_str());
}
