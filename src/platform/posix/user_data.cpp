#include "platform/user_data.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/posix/private_folder.h"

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

std::string UserPicturesFolder(std::string& why) {
  return PrivateUserFolder("XDG_PICTURES_DIR", "Pictures", "selvarinth", why);
}

void ReportSettingsProblems(const std::string& text) { std::fputs(text.c_str(), stderr); }
