#include "data/installed_copy.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/game_image.h"
#include "platform/user_data.h"

bool FindInstalledCopy(const char* exeDir, char* imageDir, char* nvramDir) {
#ifdef _WIN32
  (void)exeDir, (void)imageDir, (void)nvramDir;
  return false;
#else
  const std::string dir = exeDir;
  const std::string beside = dir + GameImageName;
  if (IsRegularFileAt(beside.c_str())) return false;
  constexpr char Bin[] = "/bin/";
  if (dir.size() < sizeof Bin - 1 || dir.compare(dir.size() - (sizeof Bin - 1), sizeof Bin - 1, Bin) != 0)
    return false;
  const std::string share = dir.substr(0, dir.size() - (sizeof Bin - 1)) + "/share/selvarinth/";
  if (!IsRegularFileAt((share + GameImageName).c_str())) return false;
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
    std::memcpy(nvramDir, (data + "/").c_str(), data.size() + 2);
  }
  return true;
#endif
}
