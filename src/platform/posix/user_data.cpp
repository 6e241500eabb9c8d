/*
 * Works out where the user's data, settings and pictures belong, from XDG variables with fallbacks
 * under the home folder. UserSettingsFile only composes a path, so on a new account
 * MakeUserSettingsFolder must succeed before a file can be created there. The data and pictures
 * folders are instead made and checked as they are looked up.
 */
#include "platform/user_data.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "platform/posix/private_folder.h"

// stat follows links, so a link to a regular file counts as one.
bool IsRegularFileAt(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

std::string UserDataFolder(const char* program, std::string& why) {
  return PrivateUserFolder("XDG_DATA_HOME", ".local/share", program, why);
}

namespace {

// $`variable` when it is an absolute path, else ~/`homeRelative`; empty
// where neither is known.
std::string BaseFolder(const char* variable, const char* homeRelative) {
  if (const char* set = std::getenv(variable); set && set[0] == '/') return set;
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    const passwd* entry = getpwuid(getuid());
    home = entry ? entry->pw_dir : nullptr;
  }
  if (!home || home[0] != '/') return {};
  // An empty relative part means the home folder itself, with no slash added.
  if (!*homeRelative) return home;
  return std::string(home) + "/" + homeRelative;
}

}  // namespace

std::string UserSettingsFile(const char* name, const char*) {
  const std::string base = BaseFolder("XDG_CONFIG_HOME", ".config");
  return base.empty() ? base : base + "/selvarinth/" + name;
}

std::string UserControlsFile(const char* dataFolder) { return UserSettingsFile("controls.conf", dataFolder); }

bool ControlsFileHasSections() { return false; }

bool SettingsBesideData() { return false; }

bool MakeUserSettingsFolder(const char*, std::string& why) {
  return !PrivateUserFolder("XDG_CONFIG_HOME", ".config", "selvarinth", why).empty();
}

namespace {

// XDG_PICTURES_DIR as xdg-user-dirs keeps it in user-dirs.dirs of the
// configuration folder ("$HOME/Bilder" or an absolute path); empty where
// it is not there.
std::string PicturesOfUserDirs() {
  const std::string config = BaseFolder("XDG_CONFIG_HOME", ".config");
  const std::string home = BaseFolder("HOME", "");
  if (config.empty()) return {};
  char text[16384];
  FileStatus status;
  // One byte is kept back for the terminator, so at most 16383 bytes are searched.
  const size_t n = FileRead((config + "/user-dirs.dirs").c_str(), text, sizeof text - 1, &status);
  if (!status.Opened || status.Error != 0) return {};
  text[n] = '\0';
  constexpr char Key[] = "XDG_PICTURES_DIR=\"";
  for (const char* line = text; *line;) {
    const char* next = std::strchr(line, '\n');
    // The key must open the line, so a line starting with "#" is passed over, and the first match
    // decides.
    if (std::strncmp(line, Key, sizeof Key - 1) != 0) {
      if (!next) break;
      line = next + 1;
      continue;
    }
    const char* value = line + sizeof Key - 1;
    const char* end = std::strchr(value, '"');
    if (!end) return {};
    std::string path(value, end);
    // With home "/home/a", "$HOME/Bilder" becomes "/home/a/Bilder"; with no known home the path is
    // empty and the caller falls back.
    if (path.rfind("$HOME", 0) == 0) path = home.empty() ? std::string() : home + path.substr(5);
    return !path.empty() && path[0] == '/' ? path : std::string();
  }
  return {};
}

}  // namespace

std::string UserPicturesFolder(std::string& why) {
  // The first base found decides: if its folder cannot be made or fails the check, the later
  // choices are not tried.
  if (const char* set = std::getenv("XDG_PICTURES_DIR"); set && set[0] == '/')
    return PrivateFolderIn(set, "selvarinth", why);
  if (const std::string pictures = PicturesOfUserDirs(); !pictures.empty())
    return PrivateFolderIn(pictures, "selvarinth", why);
  return PrivateUserFolder("XDG_PICTURES_DIR", "Pictures", "selvarinth", why);
}

void ReportSettingsProblems(const std::string& text) { std::fputs(text.c_str(), stderr); }
