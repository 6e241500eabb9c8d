// The player's settings: the controls file named by --controls, its faults
// reported while the rest applies, the volume kept in it after the keys
// changed it, the screenshot key's picture (the screen exactly as shown)
// and the notice in the frame picture's address field.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/machine_fixture.h"
#include "shell/player_settings.h"
#include "support/host.h"
#include "support/png_file.h"

namespace fs = std::filesystem;

namespace {

using machine::MachineTest;

// Binary mode hands back the bytes unchanged, so the tests can compare a saved file exactly. A
// file that cannot be opened gives an empty string, not an error.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces whatever the file held. The stream closes on return, so the text is written out before
// a test loads the file.
void Write(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// One bit at the control's enum position: value 3 gives 8. The shift is defined only for values
// below 32.
constexpr uint32_t Bit(Control c) { return uint32_t{1} << static_cast<int>(c); }

class PlayerSettingsTest : public MachineTest {
 protected:
  void SetUp() override { folder_ = MakeTempFolder("selvarinth-settings"); }
  void TearDown() override {
    MachineTest::TearDown();
    SetEnvironment("XDG_PICTURES_DIR", nullptr);
    // With an error code remove_all does not throw on a file system error, so a failed clean-up
    // does not fail the test.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  fs::path folder_;
};

TEST_F(PlayerSettingsTest, TheNamedFileAppliesOverTheChosenKeysAndTheVolumeIsKeptInIt) {
  const fs::path file = folder_ / "my.conf";
  Write(file, "# mine\nBET = B\nSPIN = S\nVOLUME = 30\n");
  ControlsOptions options;
  options.File = file.string();
  options.Keys = "laptop";
  std::string error;
  ASSERT_TRUE(LoadPlayerSettings(options, error)) << error;
  EXPECT_EQ(ControlsFilePath, file.string());
  EXPECT_EQ(ControlsInForce.Bindings[static_cast<int>(Control::Bet)][0], (Binding{0, KeyB}));
  // The file has no START line, so this key comes from the laptop set.
  EXPECT_EQ(ControlsInForce.Bindings[static_cast<int>(Control::Start)][0], (Binding{0, KeyReturn}));
  EXPECT_EQ(Volume, 30);

  // Unchanged by the keys: the file is not touched.
  EXPECT_TRUE(SavePlayerSettings());
  EXPECT_EQ(Slurp(file), "# mine\nBET = B\nSPIN = S\nVOLUME = 30\n");
  // One press takes 10 off: 30 becomes 20.
  HandleProgramControls(Bit(Control::VolumeDown));
  EXPECT_EQ(Volume, 20);
  EXPECT_STREQ(NoticeText, "Volume 20");
  // Muting leaves the volume number alone, so the save below writes 20 and not 0.
  HandleProgramControls(Bit(Control::Mute));
  EXPECT_STREQ(NoticeText, "Sound off (volume 20)");
  EXPECT_TRUE(SavePlayerSettings());
  // Only the number differs from the text written at the start; the remark, the key lines and
  // their order survive the save.
  EXPECT_EQ(Slurp(file), "# mine\nBET = B\nSPIN = S\nVOLUME = 20\n");

  // --volume wins over the file's.
  options.Volume = 90;
  ASSERT_TRUE(LoadPlayerSettings(options, error));
  // The file holds 20 by now, so 90 can only come from the option.
  EXPECT_EQ(Volume, 90);
}

TEST_F(PlayerSettingsTest, OptionsThatNameWhatIsNotThereAreRefused) {
  ControlsOptions options;
  std::string error;
  options.Keys = "dvorak";
  EXPECT_FALSE(LoadPlayerSettings(options, error));
  EXPECT_EQ(error, "--keys dvorak: not one of keypad, laptop");
  // A valid key set, so the refusals below can only be about the file.
  options.Keys = "keypad";
  options.File = (folder_ / "missing.conf").string();
  EXPECT_FALSE(LoadPlayerSettings(options, error));
  // Searching back from position 0 matches only at the start, which fixes the prefix and leaves
  // the reason after it open.
  EXPECT_EQ(error.rfind("--controls " + options.File + ": ", 0), 0u) << error;
  options.File = folder_.string();
  EXPECT_FALSE(LoadPlayerSettings(options, error));
  EXPECT_NE(error.find("not a regular file but a folder"), std::string::npos) << error;
}

TEST_F(PlayerSettingsTest, TheScreenshotIsTheScreenAsShownAndTheNoticeStaysInTheMargin) {
  StartUp(0);
  int32_t frame = 0;
  PaletteDirty = -1;
  while (frame < 8) {
    PollInput(++frame);
    ComposeFrame();
  }
  SetEnvironment("XDG_PICTURES_DIR", folder_.string().c_str());
  std::vector<uint8_t> screen;
  ASSERT_TRUE(HeadlessScreenRgb(screen));
  // On an all-black screen the picture comparison below would prove little.
  ASSERT_NE(std::count(screen.begin(), screen.end(), 0), static_cast<long>(screen.size())) << "all black";
  const int width = HeadlessScreenWidth(), height = HeadlessScreenHeight();
  // A copy, because later frames draw over the screen and the notice checks need this state.
  const std::vector<uint8_t> indices(HeadlessScreenPixels(), HeadlessScreenPixels() + width * height);

  std::string error;
  const std::string path = SaveScreenshot(error);
  ASSERT_FALSE(path.empty()) << error;
  EXPECT_NE(path.find("selvarinth_"), std::string::npos);
  PngPicture picture;
  ASSERT_TRUE(ReadPng(path, picture, &error)) << error;
  EXPECT_EQ(picture.Width, HeadlessScreenWidth());
  EXPECT_EQ(picture.Height, HeadlessScreenHeight());
  EXPECT_TRUE(picture.Indexed);
  EXPECT_EQ(picture.Rgb, screen);
  // A second one in the same second has a name of its own.
  const std::string second = SaveScreenshot(error);
  EXPECT_NE(second, path);
  EXPECT_FALSE(second.empty()) << error;
  fs::remove(path);
  fs::remove(second);

  // The notice: drawn in the address field only, then gone again.
  HandleProgramControls(Bit(Control::VolumeUp));
  ASSERT_GT(NoticeFramesLeft, 0);
  // No ComposeFrame from here on, so a changed pixel comes from the notice and not from a new game
  // picture.
  PollInput(++frame);
  const uint8_t* shown = HeadlessScreenPixels();
  bool fieldChanged = false;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y * width + x);
      // Columns 116 to 469 and rows 63 to 80. One changed pixel inside is enough; outside, each
      // must match.
      if (x >= 116 && x < 470 && y >= 63 && y < 81)
        fieldChanged = fieldChanged || shown[i] != indices[i];
      else
        ASSERT_EQ(shown[i], indices[i]) << x << "," << y;
    }
  EXPECT_TRUE(fieldChanged);
  // Gone once it has lasted: the frame picture's field is back.
  while (NoticeFramesLeft > 0) PollInput(++frame);
  // The loop stops as soon as the count is 0; this further poll comes before the field is
  // compared.
  PollInput(++frame);
  shown = HeadlessScreenPixels();
  EXPECT_TRUE(std::equal(indices.begin(), indices.end(), shown));
}

}  // namespace
