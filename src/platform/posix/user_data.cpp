/*
 * Tests for regular files and prepares the folder that holds a program's data. UserDataFolder
 * chooses a base, creates what is missing below it, then inspects the finished folder before
 * returning its path; an empty string means failure, with the reason in `why`.
 */
#include "platform/user_data.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

bool IsRegularFileAt(const char* path) {
  struct stat info;
  // stat follows links, so a link to a regular file counts as one; a missing path gives false.
  return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

std::string UserDataFolder(const char* program, std::string& why) {
  std::string base;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
      const passwd* entry = getpwuid(getuid());
      home = entry ? entry->pw_dir : nullptr;
    }
    if (!home || home[0] != '/') {
      why = "neither XDG_DATA_HOME nor a home folder is known";
      return {};
    }
    base = std::string(home) + "/.local/share";
  }
  const std::string folder = base + "/" + program;
  // Each missing part made by us, for the user alone; parts already there
  // are left as they are.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      why = part + ": " + std::strerror(errno);
      return {};
    }
    if (slash == std::string::npos) break;
  }
  struct stat info;
  // Checked after the creation because EEXIST lets through whatever already bears the name, be it
  // a link, a file or another user's folder.
  if (lstat(folder.c_str(), &info) != 0) {
    why = folder + ": " + std::strerror(errno);
    return {};
  }
  if (!S_ISDIR(info.st_mode)) {
    why = folder + ": not a folder (a link or a file is in its place)";
    return {};
  }
  if (info.st_uid != geteuid()) {
    why = folder + ": belongs to another user";
    return {};
  }
  if (info.st_mode & (S_IWGRP | S_IWOTH)) {
    why = folder + ": others may write in it";
    return {};
  }
  return folder;
}
