#pragma once
// The player's settings: the controls in force (the built-in mapping chosen
// by --keys, then the controls file over it), the volume (--volume, else
// the file's), and the keys of the program's own: volume, mute and
// screenshot. The volume a player sets with the keys is kept in the
// controls file at the end of the run.

#include <cstdint>
#include <string>

struct ControlsOptions {
  std::string File;            // --controls: this file instead of the player's own
  std::string Keys = "keypad"; // --keys: the built-in mapping under the file's lines
  int Volume = -1;             // --volume 0..100; -1: the file's, else full
};

// The controls file in force: the one given, else the player's own
// (platform/user_data.h), which need not exist.
inline std::string ControlsFilePath;

// Builds ControlsInForce and Volume. Problems in the file are reported
// (ReportSettingsProblems) and the rest of it still applies. False, with
// the reason in `error`, where an option names what is not there: an
// unknown --keys name, a --controls file that cannot be read.
bool LoadPlayerSettings(const ControlsOptions& options, std::string& error);

// The input step's hook for the volume, mute and screenshot keys
// (emulation thread).
void HandleProgramControls(uint32_t pressed);

// Writes the volume into the controls file if a key changed it during the
// run, keeping the rest of the file as it is. False with the reason on
// stderr when that failed.
bool SavePlayerSettings();

// Saves what the screen shows now as a PNG in the user's Pictures folder;
// the path written, or empty with the reason in `error`.
std::string SaveScreenshot(std::string& error);
