#include "data/installed_copy.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/game_image.h"
#include "platform/install_layout.h"
#include "platform/user_data.h"

bool FindInstalledCopy(const char* exeDir, char* imageDir, char* nvramDir) {
  std::string share;
  if (!FindInstalledImage(exeDir, GameImageName, share)) return false;
  std::string why;
  const std::string data = UserDataFolder("selvarinth", why);
  if (share.size() >= DataPathSize || data.size() + 1 >= DataPathSize) return false;
  std::memcpy(imageDir, share.c_str(), share.size() + 1);
  if (data.empty()) {
    // Never the installation's folder instead (for a ~/.local install the
    // very folder just refused): this copy keeps no book-keeping.
    nvramDir[0] = '\0';
    std::snprintf(NvramNoFolder, sizeof NvramNoFolder, "%s", why.c_str());
  } else {
    std::memcpy(nvramDir, (data + PathSeparator).c_str(), data.size() + 2);
  }
  return true;
}
