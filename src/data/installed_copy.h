#pragma once
// Where an installed copy of the program keeps its files.

#include "data/data_file.h"

// Whether the program in `exeDir` (with its trailing separator) is an
// installed copy, told by the layout its install makes
// (platform/install_layout.h: on Linux the image in share/games/selvarinth
// beside its games folder, or share/selvarinth beside its bin folder; on
// Windows the installer's marker beside it). Its folders are not the
// user's to write, so its NVRAM file goes to the user's data folder
// ($XDG_DATA_HOME/selvarinth, else ~/.local/share/selvarinth, made 0700;
// %LOCALAPPDATA%\selvarinth on Windows); where that folder is refused,
// `nvramDir` is empty and NvramNoFolder says why: never the installation's
// folder instead. A copy of its own (a build folder, an unpacked folder or
// zip) keeps both beside the program. On success the image's and the
// NVRAM's folders, each with its trailing separator, are in `imageDir` and
// `nvramDir` (DataPathSize bytes each).
bool FindInstalledCopy(const char* exeDir, char* imageDir, char* nvramDir);
