/*
 * Finds an installed image by matching the ending of the program's folder against a fixed table
 * and swapping it for a data folder under the same prefix.
 */
#include "platform/install_layout.h"

#include "platform/user_data.h"

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The program's folder under a prefix, and the image's folder under it.
struct Layout {
  const char* Programs;
  const char* Image;
};
constexpr Layout Layouts[] = {
    {"/bin/", "/share/selvarinth/"},
    {"/games/", "/share/games/selvarinth/"},
};

}  // namespace

bool FindInstalledImage(const std::string& exeDir, const char* imageName, std::string& imageDir) {
  // An image beside the program takes precedence, and `imageDir` is then left untouched.
  if (IsRegularFileAt((exeDir + imageName).c_str())) return false;
  for (const Layout& layout : Layouts) {
    const std::string programs = layout.Programs;
    if (!EndsWith(exeDir, programs)) continue;
    // "/usr/bin/" leaves the prefix "/usr" and gives "/usr/share/selvarinth/".
    const std::string image = exeDir.substr(0, exeDir.size() - programs.size()) + layout.Image;
    if (IsRegularFileAt((image + imageName).c_str())) {
      imageDir = image;
      return true;
    }
  }
  return false;
}
