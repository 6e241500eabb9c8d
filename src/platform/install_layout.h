#pragma once
// How an installed copy of the program is told from one that lives in a
// folder of its own (a build folder, an unpacked zip), and where the
// installed copy's game image is. An installed copy's folders are not the
// user's to write; one of its own keeps everything beside the program.

#include <string>

// The name of the file an install puts beside the Windows programs to say
// that they are installed (a zip copy has none).
inline constexpr char InstalledMarkerName[] = "installed-copy.txt";

// True when the program in `exeDir` (with its trailing separator) is an
// installed copy whose game image `imageName` is where its install put it;
// `imageDir` is then that folder, with its trailing separator.
//  - Linux and other POSIX systems: no image beside the program, which is
//    in a bin/ or games/ folder, and the image in share/selvarinth or
//    share/games/selvarinth beside that folder (the layout of an install
//    under a prefix, and the one Debian's policy gives games).
//  - Windows: the installer's marker InstalledMarkerName beside the
//    program, and the image beside it too.
bool FindInstalledImage(const std::string& exeDir, const char* imageName, std::string& imageDir);
