/*
 * Settles which controls and volume a run starts with, writes a volume changed by key back to the
 * controls file, and saves the screen as a PNG. LoadPlayerSettings must run first: it fixes the
 * path that SavePlayerSettings writes to and clears the flag that HandleProgramControls sets when
 * a key moves the volume. Loading and saving read the file through the same helper, which tells a
 * missing file from an unusable one, because a missing file is normal for the player's own
 * settings.
 */
#include "shell/player_settings.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

#include "data/data_file.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/png.h"
#include "platform/user_data.h"
#include "platform/warning.h"
#include "runtime/controls.h"
#include "runtime/volume.h"
#include "video/display.h"
#include "video/notice.h"

namespace {

// A controls file is a few lines; anything far larger is not one.
constexpr size_t LargestControlsFile = size_t{1} << 20;

// Stays set even when later key presses bring the volume back to its first value. A failed save
// leaves it set, so the save can be tried again.
bool VolumeChangedByKeys = false;

// The file's text; false with `why` where it cannot be read (a missing
// file gives ENOENT in `error`).
bool ReadTextFile(const std::string& path, std::string& text, int& error, std::string& why) {
  // The string needs its full size before the read, since the bytes go straight into its storage;
  // the resize at the end cuts it to what was read.
  text.assign(LargestControlsFile + 1, '\0');
  FileStatus status;
  const size_t n = FileRead(path.c_str(), text.data(), text.size(), &status);
  error = status.Error;
  if (!status.Opened || status.Error != 0) {
    text.clear();
    const bool notRegular = status.Error == FileNotRegular || status.Error == EISDIR;
    why = notRegular ? std::string("not a regular file but ") + FileKindText(path.c_str())
                     : FileErrorText(status.Error);
    return false;
  }
  // A file of exactly 1048576 bytes still passes. `error` is 0 on this path, so the callers, which
  // look for ENOENT, treat an oversized file as unusable and not as missing.
  if (status.FileSize > LargestControlsFile) {
    text.clear();
    why = "larger than the " + std::to_string(LargestControlsFile) + " bytes a controls file may have";
    return false;
  }
  text.resize(n);
  return true;
}

// The NVRAM's folder, where Windows keeps the settings too; elsewhere
// nothing is looked for (FindExeDir may make the user's data folder).
std::string DataFolder() {
  // An empty folder name tells the callers that the settings do not lie beside the data. Otherwise
  // FindExeDir has to come before the two directory names are read.
  if (!SettingsBesideData()) return {};
  FindExeDir();
  return NvramDir[0] ? NvramDir : ExeDir;
}

}  // namespace

// The mapping and volume are built in locals and published only at the end, so a false return
// leaves ControlsInForce and Volume as they were. ControlsFilePath may already have changed by
// then.
bool LoadPlayerSettings(const ControlsOptions& options, std::string& error) {
  ControlMap map;
  if (!BuiltInControls(options.Keys, map)) {
    error = "--keys " + options.Keys + ": not one of " + BuiltInControlNames();
    return false;
  }
  ControlsFilePath = options.File.empty() ? UserControlsFile(DataFolder().c_str()) : options.File;
  int volume = 100;
  if (!ControlsFilePath.empty()) {
    std::string text, why;
    int readError = 0;
    if (ReadTextFile(ControlsFilePath, text, readError, why)) {
      std::vector<std::string> messages;
      ApplyControlsText(text, ControlsFilePath, map, volume, messages);
      std::string report;
      for (const std::string& m : messages) report += m + '\n';
      if (!report.empty()) ReportSettingsProblems(report);
    } else if (!options.File.empty()) {
      // A file the player named must be readable, even if it is merely missing. The player's own
      // file may be absent without a word, and any other trouble with it is reported while the run
      // goes on.
      error = "--controls " + options.File + ": " + why;
      return false;
    } else if (readError != ENOENT) {
      ReportSettingsProblems(ControlsFilePath + ": " + why + "; the built-in controls stand\n");
    }
  }
  ControlsInForce = map;
  // Zero is a real choice, so only a negative option means "not given". With 40 in the file,
  // --volume 0 gives 0 and no option gives 40; with neither, the 100 set above stands.
  Volume = options.Volume >= 0 ? options.Volume : volume;
  Muted = false;
  VolumeChangedByKeys = false;
  return true;
}

bool SavePlayerSettings() {
  // A volume that came from --volume alone does not set the flag, so it lasts for this run only.
  if (!VolumeChangedByKeys || ControlsFilePath.empty()) return true;
  std::string why;
  if (!MakeUserSettingsFolder(DataFolder().c_str(), why)) {
    std::fprintf(stderr, "selvarinth: the volume was not kept: %s\n", why.c_str());
    return false;
  }
  std::string text;
  int readError = 0;
  // The file is read afresh, so lines edited during the run survive. When it is missing the text
  // is empty, and the new file starts from the volume line.
  if (!ReadTextFile(ControlsFilePath, text, readError, why) && readError != ENOENT) {
    // Not a file we may put a line into: left alone.
    std::fprintf(stderr, "selvarinth: the volume was not kept in %s: %s\n", ControlsFilePath.c_str(), why.c_str());
    return false;
  }
  const std::string updated = WithVolumeLine(text, Volume, ControlsFileHasSections());
  FileStatus status;
  if (FileReplace(ControlsFilePath.c_str(), updated.data(), updated.size(), &status) != updated.size()) {
    std::fprintf(stderr, "selvarinth: the volume was not kept in %s: %s\n", ControlsFilePath.c_str(),
                 FileErrorText(status.Error));
    return false;
  }
  VolumeChangedByKeys = false;
  return true;
}

std::string SaveScreenshot(std::string& error) {
  const int width = CurrentMode.Width, height = CurrentMode.Height;
  PaletteEntry colours[256];
  if (!lpDDSPrimary || !lpDDPalette || width <= 0 || height <= 0 ||
      !PaletteGetEntries(lpDDPalette, 0, 256, colours)) {
    error = "nothing is on the screen";
    return {};
  }
  std::vector<uint8_t> png;
  uint8_t* pixels = nullptr;
  int pitch = 0;
  if (!SurfaceLock(lpDDSPrimary, &pixels, &pitch)) {
    error = "the screen cannot be read";
    return {};
  }
  // The result is kept in a variable so that the surface is unlocked whether or not the encoding
  // worked, and before any slow file work begins.
  const bool encoded = EncodePng(pixels, width, height, pitch, colours, png);
  SurfaceUnlock(lpDDSPrimary);
  if (!encoded) {
    error = "the picture cannot be encoded";
    return {};
  }
  std::string why;
  const std::string folder = UserPicturesFolder(why);
  if (folder.empty()) {
    error = why;
    return {};
  }
  const std::time_t now = std::time(nullptr);
  char stamp[32];
  if (const std::tm* local = std::localtime(&now))
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", local);
  else
    std::snprintf(stamp, sizeof stamp, "%lld", static_cast<long long>(now));
  // A second picture within the same second gets a number of its own.
  std::string path;
  // A read of zero bytes serves as the test for existence, and only ENOENT counts as a free name.
  // The first picture has no number, the next in that second ends in _2.
  for (int n = 1; n < 1000; ++n) {
    path = folder;
    path += PathSeparator;
    path += "selvarinth_";
    path += stamp;
    if (n > 1) path += '_' + std::to_string(n);
    path += ".png";
    FileStatus found;
    FileRead(path.c_str(), nullptr, 0, &found);
    if (!found.Opened && found.Error == ENOENT) break;
  }
  FileStatus status;
  if (FileReplace(path.c_str(), png.data(), png.size(), &status) != png.size()) {
    error = path + ": " + FileErrorText(status.Error);
    return {};
  }
  return path;
}

void HandleProgramControls(uint32_t pressed) {
  auto bit = [](Control c) { return uint32_t{1} << static_cast<int>(c); };
  char text[NoticeLength];
  const int before = Volume;
  const bool mutedBefore = Muted;
  if (pressed & bit(Control::VolumeDown)) StepVolume(-VolumeStep);
  if (pressed & bit(Control::VolumeUp)) StepVolume(VolumeStep);
  if (pressed & bit(Control::Mute)) ToggleMute();
  // A volume key shows the notice even when the volume is already at its limit and nothing
  // changes, so the player still sees the level. Muting alone does not mark the volume for saving.
  if (Volume != before || Muted != mutedBefore || (pressed & (bit(Control::VolumeDown) | bit(Control::VolumeUp)))) {
    VolumeChangedByKeys = VolumeChangedByKeys || Volume != before;
    if (Muted)
      std::snprintf(text, sizeof text, "Sound off (volume %d)", Volume);
    else
      std::snprintf(text, sizeof text, "Volume %d", Volume);
    ShowNotice(text);
  }
  if (pressed & bit(Control::Screenshot)) {
    std::string error;
    const std::string path = SaveScreenshot(error);
    if (path.empty()) {
      std::fprintf(stderr, "selvarinth: the screenshot was not saved: %s\n", error.c_str());
      ShowNotice("The screenshot was not saved");
    } else {
      std::fprintf(stderr, "selvarinth: screenshot saved to %s\n", path.c_str());
      // The field holds some 50 characters: the end of a longer path.
      constexpr size_t Shown = 44;
      // A path of 60 characters starts at 16, keeping its last 44 after the dots. A dated file
      // name takes 34, or 38 with a three-digit number, so it is shown whole.
      const size_t from = path.size() > Shown ? path.size() - Shown : 0;
      std::snprintf(text, sizeof text, "Saved %s%s", from ? "..." : "", path.c_str() + from);
      ShowNotice(text);
    }
  }
}
