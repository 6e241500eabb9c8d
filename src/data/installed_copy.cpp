#include "data/installed_copy.h"

#include <cstring>
#include <string>

#include "data/game_image.h"
#include "platform/install_layout.h"
#include "platform/user_data.h"
#include "platform/warning.h"

bool FindInstalledCopy(const char* exeDir, char* imageDir, char* nvramDir) {
  std::string share;
  if (!FindInstalledImage(exeDir, GameImageName, share)) return false;
  std::string why;
  const std::string data = UserDataFolder("selvarinth", why);
  if (data.empty()) {
    // The NVRAM's load and save then name the image's folder and fail there.
    LogDetail("The book-keeping has no folder of its own: %s", why.c_str());
  }
  if (share.size() >= DataPathSize || data.size() + 1 >= DataPathSize) return false;
  std::memcpy(imageDir, share.c_str(), share.size() + 1);
  if (data.empty())
    std::memcpy(nvramDir, share.c_str(), share.size() + 1);
  else
    std::memcpy(nvramDir, (data + PathSeparator).c_str(), data.size() + 2);
  return true;
}
