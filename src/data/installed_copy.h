#pragma once
// Where an installed copy of the program keeps its files.

#include "data/data_file.h"

// Whether the program in `exeDir` (with its trailing separator) is an
// installed copy: the game image is not beside it but in
// share/selvarinth beside its bin folder, the layout the install makes.
// Its folders are not the user's to write, so its NVRAM file goes to the
// user's data folder ($XDG_DATA_HOME/selvarinth, else
// ~/.local/share/selvarinth, made 0700); where that folder is refused,
// `nvramDir` is empty and NvramNoFolder says why. A copy with the image beside it
// (a build folder, an unpacked folder) keeps both there. On success the
// image's and the NVRAM's folders, each with its trailing separator, are
// in `imageDir` and `nvramDir` (DataPathSize bytes each).
bool FindInstalledCopy(const char* exeDir, char* imageDir, char* nvramDir);
