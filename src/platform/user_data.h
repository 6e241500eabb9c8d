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

// The player's settings files. `dataFolder` is the folder the NVRAM file is
// kept in (with its trailing separator), which on Windows holds them too;
// elsewhere they are in $XDG_CONFIG_HOME/selvarinth where that is an
// absolute path, else ~/.config/selvarinth. Nothing is made; empty where
// no such folder is known.
std::string UserSettingsFile(const char* name, const char* dataFolder);
// The controls file: controls.conf there, on Windows selvarinth.ini (whose
// [controls] section holds them).
std::string UserControlsFile(const char* dataFolder);
// True where the controls file is an .ini file of sections.
bool ControlsFileHasSections();
// True where the settings files are in the NVRAM's folder (Windows), so
// that the caller must find that folder first.
bool SettingsBesideData();
// Makes the folder of the settings files where it is missing (for the user
// alone); false with the reason in `why`.
bool MakeUserSettingsFolder(const char* dataFolder, std::string& why);

// The folder screenshots go to, made where missing: selvarinth in
// $XDG_PICTURES_DIR (an absolute path), else in ~/Pictures; on Windows in
// the user's Pictures folder. Empty with the reason in `why` where none.
std::string UserPicturesFolder(std::string& why);

// Problems with the player's settings files, one a line, for the player:
// on standard error, and on Windows also in a warning box.
void ReportSettingsProblems(const std::string& text);
