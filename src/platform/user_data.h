#pragma once
// The user's own data folder, where an installed program keeps what it
// writes (its installed folders are not the user's to write).

#include <string>

// True when `path` names a regular file (a link to one counts).
bool IsRegularFileAt(const char* path);

// $XDG_DATA_HOME/`program` where XDG_DATA_HOME is an absolute path, else
// ~/.local/share/`program`, created with mode 0700 where missing (its
// missing parents too). Only a folder of this user's that is no link and
// that others cannot write in is given; otherwise the result is empty and
// `why` says what is wrong, naming the folder.
std::string UserDataFolder(const char* program, std::string& why);
