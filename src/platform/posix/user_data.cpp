#include "platform/user_data.h"

#include <sys/stat.h>

#include "platform/posix/private_folder.h"

bool IsRegularFileAt(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

std::string UserDataFolder(const char* program, std::string& why) {
  return PrivateUserFolder("XDG_DATA_HOME", ".local/share", program, why);
}
