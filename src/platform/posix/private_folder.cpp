/*
 * Builds a folder path for the user, creates its missing parts and accepts it only once the result
 * passes a check. PrivateUserFolder picks the base from a variable or the home folder,
 * PrivateFolderIn makes the folders, and IsPrivateFolder judges the last one. Failure comes back
 * as an empty string with the reason in `why`.
 */
#include "platform/posix/private_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

bool IsPrivateFolder(const char* path, std::string& why) {
  struct stat info;
  // lstat describes a link itself, so a link to a folder fails the S_ISDIR test.
  if (lstat(path, &info) != 0) {
    why = std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    why = "not a folder (a link or a file is in its place)";
    return false;
  }
  if (info.st_uid != geteuid()) {
    why = "belongs to another user";
    return false;
  }
  if (info.st_mode & (S_IWGRP | S_IWOTH)) {
    why = "others may write in it";
    return false;
  }
  return true;
}

std::string PrivateUserFolder(const char* variable, const char* homeRelative, const char* program,
                              std::string& why) {
  std::string base;
  if (const char* set = std::getenv(variable); set && set[0] == '/') {
    base = set;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
      const passwd* entry = getpwuid(getuid());
      home = entry ? entry->pw_dir : nullptr;
    }
    if (!home || home[0] != '/') {
      why = std::string("neither ") + variable + " nor a home folder is known";
      return {};
    }
    base = std::string(home) + "/" + homeRelative;
  }
  return PrivateFolderIn(base, program, why);
}

std::string PrivateFolderIn(const std::string& base, const char* program, std::string& why) {
  const std::string folder = base + "/" + program;
  // Each missing part made by us, for the user alone; parts already there
  // are left as they are.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    // "/home/a/x" gives "/home", "/home/a", then the whole path, because at npos substr takes
    // everything.
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      why = part + ": " + std::strerror(errno);
      return {};
    }
    if (slash == std::string::npos) break;
  }
  std::string reason;
  if (!IsPrivateFolder(folder.c_str(), reason)) {
    why = folder + ": " + reason;
    return {};
  }
  return folder;
}
