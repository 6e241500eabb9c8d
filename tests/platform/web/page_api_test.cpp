// The web module's page interface, driven as the page drives it: start,
// frames, keys by their KeyboardEvent.code names, the cabinet buttons, the
// mouse, the sound the page's player takes, the book-keeping and another
// game image.

#include "platform/web/page_api.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/memory.h"
#include "board/ports.h"
#include "data/nvram.h"
#include "platform/input.h"
#include "platform/pad.h"
#include "platform/software/software.h"
#include "runtime/input.h"
#include "runtime/sound_output.h"

namespace {

std::vector<uint8_t> DemoImage() {
  std::ifstream in(GAME_IMAGE, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PageTest : public ::testing::Test {
 protected:
  void Start(int32_t method = SelvarinthKeyboard, const std::vector<uint8_t>& nvram = {}) {
    image_ = DemoImage();
    ASSERT_GT(image_.size(), 0u) << GAME_IMAGE;
    ASSERT_EQ(selvarinth_start(image_.data(), static_cast<uint32_t>(image_.size()),
                               nvram.empty() ? nullptr : nvram.data(), static_cast<uint32_t>(nvram.size()),
                               method, SelvarinthEnglish),
              1)
        << selvarinth_error_text();
  }
  void Frames(uint32_t n) { ASSERT_EQ(selvarinth_run_frames(n), n); }
  static bool KeyRead(uint8_t key) { return (KeyState[key] & 0x80) != 0; }

  std::vector<uint8_t> image_;
};

TEST_F(PageTest, StartsAndRunsFrameByFrame) {
  Start();
  EXPECT_EQ(selvarinth_running(), 1);
  EXPECT_EQ(selvarinth_frame_count(), 0u);
  Frames(10);
  EXPECT_EQ(selvarinth_frame_count(), 10u);
  ASSERT_NE(selvarinth_picture(), nullptr);
  EXPECT_EQ(selvarinth_picture_width(), 640);
  EXPECT_EQ(selvarinth_picture_height(), 480);
  EXPECT_EQ(selvarinth_picture()[3], 255);  // opaque
  // The serial moves with the screen only: a frame that draws moves it.
  const uint32_t serial = selvarinth_picture_serial();
  Frames(1);
  EXPECT_NE(selvarinth_picture_serial(), serial);
}

// The picture is made anew only where the screen changed: after every
// frame it is still the whole screen through the whole palette, across
// attract, coins, a game, the plain mode (F2) and back.
TEST_F(PageTest, ThePictureIsTheScreenAfterEveryFrame) {
  Start();
  std::vector<uint8_t> expected;
  for (uint32_t f = 1; f <= 400; ++f) {
    if (f == 150) selvarinth_button(SelvarinthKeyIn, 1);
    if (f == 151) selvarinth_button(SelvarinthKeyIn, 0);
    if (f == 200) selvarinth_button(SelvarinthBet, 1);
    if (f == 201) selvarinth_button(SelvarinthBet, 0);
    if (f == 230) selvarinth_button(SelvarinthStart, 1);
    if (f == 231) selvarinth_button(SelvarinthStart, 0);
    if (f == 300 || f == 360) selvarinth_key_down("F2");
    if (f == 302 || f == 362) selvarinth_key_up("F2");
    Frames(1);
    const uint8_t* picture = selvarinth_picture();
    const int width = software::ScreenWidth(), height = software::ScreenHeight();
    ASSERT_EQ(selvarinth_picture_width(), width);
    ASSERT_EQ(selvarinth_picture_height(), height);
    expected.resize(static_cast<size_t>(width) * height * 4);
    const PaletteEntry* palette = software::ScreenPalette();
    for (int i = 0; i < width * height; ++i) {
      const PaletteEntry& e = palette[software::ScreenPixels()[(i / width) * software::ScreenPitch() + i % width]];
      expected[4 * i] = e.Red;
      expected[4 * i + 1] = e.Green;
      expected[4 * i + 2] = e.Blue;
      expected[4 * i + 3] = 255;
    }
    ASSERT_EQ(std::memcmp(picture, expected.data(), expected.size()), 0) << "frame " << f;
  }
}

TEST_F(PageTest, KeysOfBothMappingsAndPressesBetweenFrames) {
  Start();
  Frames(1);
  struct Case {
    const char* Code;
    uint8_t Key;
  };
  const Case cases[] = {
      {"Numpad4", KeyNumpad4}, {"Digit4", KeyNumpad4},         {"NumpadEnter", KeyNumpadEnter},
      {"Enter", KeyNumpadEnter}, {"Period", KeyDecimal},       {"Equal", KeyAdd},
      {"KeyO", KeyF8},          {"F9", KeyF9},                 {"KeyP", KeyF12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Code);
    // Down and up again before the frame reads it: the frame still sees it, once.
    EXPECT_EQ(selvarinth_key_down(c.Code), 1);
    EXPECT_EQ(selvarinth_key_up(c.Code), 1);
    Frames(1);
    EXPECT_TRUE(KeyRead(c.Key));
    Frames(1);
    EXPECT_FALSE(KeyRead(c.Key));
  }
  EXPECT_EQ(selvarinth_key_down("KeyQ"), 0);
  EXPECT_EQ(selvarinth_key_down(nullptr), 0);
  // Two names of one key: it is down while either is held.
  selvarinth_key_down("Numpad4");
  selvarinth_key_down("Digit4");
  selvarinth_key_up("Digit4");
  Frames(2);
  EXPECT_TRUE(KeyRead(KeyNumpad4));
  selvarinth_release_all();
  Frames(1);
  EXPECT_FALSE(KeyRead(KeyNumpad4));
}

TEST_F(PageTest, ACabinetButtonTapIsHeldLongEnoughToCount) {
  Start();
  Frames(1);
  selvarinth_button(SelvarinthStart, 1);
  selvarinth_button(SelvarinthStart, 0);
  for (uint32_t f = 0; f < SelvarinthButtonFrames; ++f) {
    Frames(1);
    EXPECT_TRUE(KeyRead(KeyNumpadEnter)) << f;
    EXPECT_EQ(InputLatch01 & 0x10, 0) << f;  // START pressed
  }
  Frames(1);
  EXPECT_FALSE(KeyRead(KeyNumpadEnter));

  // Key In: the operator key for the four frames the input step asks, then
  // the credit request for as long as a short tap of the others lasts.
  selvarinth_button(SelvarinthKeyIn, 1);
  selvarinth_button(SelvarinthKeyIn, 0);
  int creditFrames = 0;
  for (int f = 0; f < 10; ++f) {
    Frames(1);
    if ((InputLatch11 & 0x08) == 0) ++creditFrames;
  }
  EXPECT_EQ(creditFrames, static_cast<int>(SelvarinthButtonFrames));
  selvarinth_button(99, 1);  // nothing
  selvarinth_button(-1, 1);
}

// The standard gamepad's buttons handed in by number, read by the game as
// the native programs read a pad: each one the pad button of the record
// and, through the controls, the same board latches as its keypad key.
TEST_F(PageTest, AStandardGamepadButtonIsThePadButtonAndReachesItsKeysLatch) {
  Start();
  Frames(1);
  struct Case {
    int Standard;
    PadButton Pad;
    const char* Key;  // the keypad key of the same cabinet button, if any
  };
  const Case cases[] = {
      {0, PadA, "Numpad0"},           {1, PadB, "Numpad6"},          {2, PadX, "Numpad4"},
      {3, PadY, "Numpad5"},           {4, PadLeftShoulder, "NumpadAdd"}, {5, PadRightShoulder, "NumpadDecimal"},
      {8, PadBack, "F8"},             {9, PadStart, "NumpadEnter"},  {10, PadLeftStick, nullptr},
      {11, PadRightStick, nullptr},   {12, PadDpUp, "Numpad2"},      {13, PadDpDown, nullptr},
      {14, PadDpLeft, "Numpad1"},     {15, PadDpRight, "Numpad3"},   {16, PadGuide, nullptr},
  };
  const auto latches = [] { return std::vector<uint8_t>{InputLatch00, InputLatch01, InputLatch11, InputLatch12}; };
  const std::vector<uint8_t> idle = latches();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Standard);
    selvarinth_gamepad(1, 1u << c.Standard, 0, 0, 0, 0, 0, 0);
    Frames(1);
    EXPECT_EQ(PadButtonsDown(JoystickState), PadBit(c.Pad));
    const std::vector<uint8_t> byPad = latches();
    selvarinth_gamepad(1, 0, 0, 0, 0, 0, 0, 0);
    Frames(2);
    EXPECT_EQ(PadButtonsDown(JoystickState), 0u);
    if (!c.Key) continue;
    selvarinth_key_down(c.Key);
    Frames(1);
    EXPECT_EQ(byPad, latches());
    if (c.Pad != PadBack) EXPECT_NE(byPad, idle);  // the operator key alone sets none
    selvarinth_key_up(c.Key);
    Frames(2);
  }
}

// The sticks, the triggers and the direction pad in the record's layout,
// a press between two frames, and a pad that goes away.
TEST_F(PageTest, TheGamepadsAxesTriggersAndHotPlug) {
  Start();
  Frames(1);
  selvarinth_gamepad(1, 0, 500, -1000, 250, 4000, 600, 0);
  Frames(1);
  EXPECT_EQ(JoystickState.X, 500);
  EXPECT_EQ(JoystickState.Y, -1000);
  EXPECT_EQ(JoystickState.Rx, 250);
  EXPECT_EQ(JoystickState.Ry, 1000);  // held to the range
  EXPECT_EQ(PadButtonsDown(JoystickState), PadBit(PadLeftTrigger));
  selvarinth_gamepad(1, 0, 0, 0, 0, 0, 0, 800);
  Frames(1);
  EXPECT_EQ(PadButtonsDown(JoystickState), PadBit(PadRightTrigger));
  // A trigger that reports only that it is pressed is pulled fully.
  selvarinth_gamepad(1, 1u << 6, 0, 0, 0, 0, 0, 0);
  Frames(1);
  EXPECT_EQ(PadButtonsDown(JoystickState), PadBit(PadLeftTrigger));
  // Up and right together: the direction pad's angle between them.
  selvarinth_gamepad(1, (1u << 12) | (1u << 15), 0, 0, 0, 0, 0, 0);
  Frames(1);
  EXPECT_EQ(JoystickState.Pov[0], 4500u);
  EXPECT_EQ(PadButtonsDown(JoystickState), PadBit(PadDpUp) | PadBit(PadDpRight));
  // Down and up again before the frame: the frame sees it, once.
  selvarinth_gamepad(1, 1u << 2, 0, 0, 0, 0, 0, 0);
  selvarinth_gamepad(1, 0, 0, 0, 0, 0, 0, 0);
  Frames(1);
  EXPECT_EQ(PadButtonsDown(JoystickState), PadBit(PadX));
  Frames(1);
  EXPECT_EQ(PadButtonsDown(JoystickState), 0u);
  // Unplugged while held: let go at once, the sticks at rest.
  selvarinth_gamepad(1, 1u << 0, 900, 900, 0, 0, 0, 0);
  Frames(1);
  selvarinth_gamepad(0, 1u << 0, 900, 900, 0, 0, 0, 0);
  Frames(1);
  EXPECT_EQ(PadButtonsDown(JoystickState), 0u);
  EXPECT_EQ(JoystickState.X, 0);
  EXPECT_EQ(JoystickState.Pov[0], 0xFFFFFFFFu);
}

// In the mouse method the left stick moves the hand and A clicks, as on
// the native programs.
TEST_F(PageTest, TheGamepadsStickMovesTheHandAndAClicksInTheMouseMethod) {
  Start(SelvarinthMouse);
  Frames(1);
  const int32_t x = CursorX, y = CursorY;
  selvarinth_gamepad(1, 1u << 0, 1000, 100, 0, 0, 0, 0);  // Y inside the dead zone
  Frames(2);
  EXPECT_EQ(CursorX, x + 24);
  EXPECT_EQ(CursorY, y);
  EXPECT_EQ(MouseState.Buttons[0], 0x80);
  selvarinth_gamepad(1, 0, 0, 0, 0, 0, 0, 0);
  Frames(1);
  EXPECT_EQ(MouseState.Buttons[0], 0);
}

TEST_F(PageTest, MouseMotionAddsUpAndAClickBetweenFramesCounts) {
  Start(SelvarinthMouse);
  Frames(1);
  const int32_t x = CursorX, y = CursorY;
  selvarinth_mouse_move(7, -3);
  selvarinth_mouse_move(3, -2);
  selvarinth_mouse_button(0, 1);
  selvarinth_mouse_button(0, 0);
  Frames(1);
  EXPECT_EQ(CursorX, x + 10);
  EXPECT_EQ(CursorY, y - 5);
  EXPECT_EQ(MouseState.Buttons[0], 0x80);
  Frames(1);
  EXPECT_EQ(MouseState.Buttons[0], 0);
  EXPECT_EQ(CursorX, x + 10);
}

TEST_F(PageTest, SoundPlaysAsThePlayerConsumesAndABacklogIsDropped) {
  Start();
  EXPECT_EQ(selvarinth_sound_available(), SelvarinthSoundLead);
  Frames(30);
  // Nothing consumed: the device played nothing, however many frames ran.
  EXPECT_EQ(selvarinth_sound_available(), SelvarinthSoundLead);
  const uint32_t cursor = SoundBufferGetCurrentPosition(lpDSBStream);
  selvarinth_sound_consumed(735);
  EXPECT_EQ(selvarinth_sound_available(), SelvarinthSoundLead + 735);
  EXPECT_EQ(SoundBufferGetCurrentPosition(lpDSBStream), (cursor + 2 * 735) % StreamBytes);
  selvarinth_sound_taken(SelvarinthSoundLead + 700);
  EXPECT_EQ(selvarinth_sound_available(), 35u);
  // A tab that comes back: the player's lead again, and the stream's
  // writer just ahead of its play cursor.
  for (int i = 0; i < 50; ++i) selvarinth_sound_consumed(735);
  selvarinth_sound_drop_backlog();
  EXPECT_EQ(selvarinth_sound_available(), SelvarinthSoundLead);
  EXPECT_EQ(WriteSlot, SoundBufferGetCurrentPosition(lpDSBStream) / SlotBytes + 4);
  // The operator key's sound reaches the page too.
  selvarinth_key_down("F8");
  Frames(5);
  selvarinth_sound_taken(selvarinth_sound_available());
  selvarinth_sound_consumed(2000);
  const int16_t* samples = selvarinth_sound_samples();
  bool heard = false;
  for (uint32_t i = 0; i < selvarinth_sound_available(); ++i) heard = heard || samples[i] != 0;
  EXPECT_TRUE(heard);
}

TEST_F(PageTest, TheBookKeepingIsHandedOutWhenItChangesAndTakenBack) {
  Start();
  ASSERT_EQ(selvarinth_nvram_size(), NvramSize);
  // The counter moves on exactly the frames that changed the battery RAM
  // (the game may write it on any frame), and the bytes follow.
  std::vector<uint8_t> last(Memory + NvramBase, Memory + NvramBase + NvramSize);
  uint32_t changes = selvarinth_nvram_changes();
  for (int f = 0; f < 200; ++f) {
    if (f == 150) Memory[NvramBase + 100] ^= 0x5A;
    Frames(1);
    const std::vector<uint8_t> now(Memory + NvramBase, Memory + NvramBase + NvramSize);
    EXPECT_EQ(selvarinth_nvram_changes(), changes + (now != last ? 1 : 0)) << f;
    changes = selvarinth_nvram_changes();
    last = now;
  }
  std::vector<uint8_t> stored(selvarinth_nvram(), selvarinth_nvram() + NvramSize);
  for (size_t i = 0; i < NvramSize; ++i) ASSERT_EQ(stored[i], NvramSaveTable[last[i]]) << i;
  // A new start on those bytes has the same battery RAM.
  Start(SelvarinthKeyboard, stored);
  EXPECT_EQ(std::memcmp(Memory + NvramBase, last.data(), NvramSize), 0);
}

TEST_F(PageTest, ABadGameImageIsRefusedAndTheGameRunsOn) {
  Start();
  Frames(100);
  const std::vector<uint8_t> before(Memory, Memory + 0x8000);  // the program ROM
  struct Case {
    std::vector<uint8_t> Image;
    const char* FirstLine;
  };
  const Case cases[] = {
      {std::vector<uint8_t>(4000, 0x33), "SLVR52_F.EXP: block 1 (program ROM)"},
      {std::vector<uint8_t>(600000, 0), "SLVR52_F.EXP: the file is 600000 bytes, more than the 524288"},
      {{}, "Can Not Open SLVR52_F.EXP"},
  };
  // The page puts the player's file name in place of this.
  EXPECT_STREQ(selvarinth_image_path(), "/selvarinth/SLVR52_F.EXP");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.FirstLine);
    EXPECT_EQ(selvarinth_load_image(c.Image.data(), static_cast<uint32_t>(c.Image.size())), 0);
    const std::string text = selvarinth_error_text();
    EXPECT_EQ(text.rfind(c.FirstLine, 0), 0u) << text;
    EXPECT_NE(text.find(std::string("\nCan Not Load The Game Data From ") + selvarinth_image_path()), std::string::npos)
        << text;
    EXPECT_EQ(std::memcmp(Memory, before.data(), before.size()), 0);
    EXPECT_EQ(selvarinth_running(), 1);
  }
  const uint32_t frames = selvarinth_frame_count();
  Frames(10);
  EXPECT_EQ(selvarinth_frame_count(), frames + 10);
  // A good one starts the board afresh on it.
  EXPECT_EQ(selvarinth_load_image(image_.data(), static_cast<uint32_t>(image_.size())), 1);
  EXPECT_STREQ(selvarinth_error_text(), "");
  Frames(10);
}

TEST_F(PageTest, ABadImageAtTheStartIsReported) {
  const std::vector<uint8_t> bad(100, 0x77);
  EXPECT_EQ(selvarinth_start(bad.data(), static_cast<uint32_t>(bad.size()), nullptr, 0, SelvarinthKeyboard,
                             SelvarinthEnglish),
            0);
  EXPECT_NE(std::string(selvarinth_error_text()).find("Can Not Load The Game Data From"), std::string::npos);
  EXPECT_EQ(selvarinth_running(), 0);
  EXPECT_EQ(selvarinth_frame(), 0);
  EXPECT_EQ(selvarinth_picture(), nullptr);
}

TEST_F(PageTest, EscapeHeldEndsTheGameFadingOutAFrameAtATimeAndAStartBeginsAgain) {
  Start();
  Frames(60);
  selvarinth_key_down("Escape");
  Frames(4);
  EXPECT_EQ(selvarinth_running(), 0);  // ending
  // The fade: the picture darkens frame by frame, to black.
  const auto brightness = [] {
    uint64_t sum = 0;
    const uint8_t* p = selvarinth_picture();
    for (int i = 0; i < selvarinth_picture_width() * selvarinth_picture_height() * 4; i += 4)
      sum += p[i] + p[i + 1] + p[i + 2];
    return sum;
  };
  uint64_t last = brightness();
  ASSERT_GT(last, 0u);
  int fadeFrames = 0;
  while (selvarinth_frame() == 1) {
    ++fadeFrames;
    const uint64_t now = brightness();
    EXPECT_LE(now, last) << fadeFrames;
    last = now;
    ASSERT_LT(fadeFrames, 100);
  }
  EXPECT_GE(fadeFrames, 30);
  EXPECT_EQ(brightness(), 0u);
  EXPECT_EQ(selvarinth_frame(), 0);
  selvarinth_key_up("Escape");
  Start();
  Frames(5);
  EXPECT_EQ(selvarinth_frame_count(), 5u);
}

}  // namespace
