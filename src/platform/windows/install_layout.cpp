/*
 * Takes exeDir, closing separator included, as the image's folder when marker and image are both
 * regular files there.
 */
#include "platform/install_layout.h"

#include "platform/user_data.h"

bool FindInstalledImage(const std::string& exeDir, const char* imageName, std::string& imageDir) {
  if (!IsRegularFileAt((exeDir + InstalledMarkerName).c_str())) return false;
  if (!IsRegularFileAt((exeDir + imageName).c_str())) return false;
  imageDir = exeDir;
  return true;
}
