// The controls file: its lines and their faults, what --print-controls
// writes and reads back, the volume line kept in it, and how the keys and
// pad buttons down resolve into the keys the input step reads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/pad.h"
#include "runtime/controls.h"

namespace {

constexpr InputCode Pad(PadButton b) { return static_cast<InputCode>(PadInputBase + b); }

const Binding* Bindings(const ControlMap& map, Control c) { return map.Bindings[static_cast<int>(c)]; }
int Count(const ControlMap& map, Control c) { return map.Count[static_cast<int>(c)]; }

ControlMap Keypad() {
  ControlMap map;
  EXPECT_TRUE(BuiltInControls("keypad", map));
  return map;
}

TEST(ControlsFile, GoodLinesReplaceTheBindingsOfTheirButton) {
  ControlMap map = Keypad();
  int volume = 100;
  std::vector<std::string> messages;
  const std::string text =
      "# my keys\n"
      "start = space PAD_A   # a comment after the keys\r\n"
      "\n"
      "  BET=dik_b\n"
      "KEY_IN = F9 pad_back+pad_y 0x43\n"  // 0x43 is F9 again: kept once
      "HELP =\n"                           // no help key at all
      "VOLUME = 35\n";
  ASSERT_TRUE(ApplyControlsText(text, "c.conf", map, volume, messages));
  EXPECT_TRUE(messages.empty()) << messages[0];
  ASSERT_EQ(Count(map, Control::Start), 2);
  EXPECT_EQ(Bindings(map, Control::Start)[0], (Binding{0, KeySpace}));
  EXPECT_EQ(Bindings(map, Control::Start)[1], (Binding{0, Pad(PadA)}));
  ASSERT_EQ(Count(map, Control::Bet), 1);
  EXPECT_EQ(Bindings(map, Control::Bet)[0], (Binding{0, KeyB}));
  ASSERT_EQ(Count(map, Control::KeyIn), 2);
  EXPECT_EQ(Bindings(map, Control::KeyIn)[1], (Binding{Pad(PadBack), Pad(PadY)}));
  EXPECT_EQ(Count(map, Control::Help), 0);
  EXPECT_EQ(volume, 35);
  // Buttons without a line keep the built-in bindings.
  EXPECT_EQ(Bindings(map, Control::StopABig)[0], (Binding{0, KeyNumpad4}));
}

TEST(ControlsFile, ABadLineIsNamedAndTheRestStillApplies) {
  struct Case {
    std::string Line;
    std::string Message;  // after "c.conf:2: "
  };
  const std::vector<Case> cases = {
      {"START SPACE", "expected BUTTON = KEY ..., not START SPACE"},
      {"SPIN = SPACE", "unknown button SPIN (the buttons are those --print-controls lists)"},
      {"START = SPACEBAR", "unknown key or pad button SPACEBAR"},
      {"START = PAD_Q", "unknown key or pad button PAD_Q"},
      {"START = 0x100", "unknown key or pad button 0x100"},
      {"START = PAD_BACK+NOPE", "unknown key or pad button NOPE"},
      {"START = PAD_BACK+PAD_A+PAD_B", "at most two inputs are held together: PAD_BACK+PAD_A+PAD_B"},
      {"START = A+A", "an input held together with itself: A+A"},
      {"START = A B C D E F G H I", "START has more than 8 keys and pad buttons"},
      {"VOLUME = 101", "the volume is a whole number 0..100, not 101"},
      {"VOLUME = -5", "the volume is a whole number 0..100, not -5"},
      {"VOLUME = loud", "the volume is a whole number 0..100, not loud"},
      {std::string("START = \x01\xFF", 10), "unknown key or pad button \\x01\\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    ControlMap map = Keypad();
    int volume = 70;
    std::vector<std::string> messages;
    const std::string text = "BET = B\n" + c.Line + "\nTAKE_SCORE = T\n";
    EXPECT_TRUE(ApplyControlsText(text, "c.conf", map, volume, messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "c.conf:2: " + c.Message);
    // The bad line changed nothing; the lines around it apply.
    EXPECT_EQ(volume, 70);
    EXPECT_EQ(Bindings(map, Control::Start)[0], (Binding{0, KeyNumpadEnter}));
    EXPECT_EQ(Bindings(map, Control::Bet)[0], (Binding{0, KeyB}));
    EXPECT_EQ(Bindings(map, Control::TakeScore)[0], (Binding{0, KeyT}));
  }
}

TEST(ControlsFile, AMappingThatLeavesAButtonUnreachableIsRefusedWhole) {
  for (const char* text : {"BET = F\nSTART =\n", "KEY_OUT =\n", "QUIT =\n", "STOP_C = \n"}) {
    SCOPED_TRACE(text);
    ControlMap map = Keypad();
    int volume = 100;
    std::vector<std::string> messages;
    EXPECT_FALSE(ApplyControlsText(std::string(text) + "VOLUME = 20\n", "c.conf", map, volume, messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("has no key or pad button left, so the file's controls are not used"),
              std::string::npos)
        << messages[0];
    EXPECT_EQ(messages[0].rfind("c.conf: ", 0), 0u);
    // The defaults stand, also for the lines that were good; the volume is
    // a setting of its own and still applies.
    EXPECT_EQ(Bindings(map, Control::Bet)[0], (Binding{0, KeyAdd}));
    EXPECT_EQ(volume, 20);
  }
  // Program keys of the program's own may go.
  ControlMap map = Keypad();
  int volume = 100;
  std::vector<std::string> messages;
  EXPECT_TRUE(ApplyControlsText("HELP =\nMUTE =\nSCREENSHOT =\nCLICK =\n", "c.conf", map, volume, messages));
}

TEST(ControlsFile, OnlyTheControlsSectionOfAnIniFileCounts) {
  ControlMap map = Keypad();
  int volume = 100;
  std::vector<std::string> messages;
  const std::string ini =
      "START = S\n"  // before any section: counts
      "[window]\n"
      "START = W\n"
      "size = big\n"  // another section's own lines are not ours to judge
      "[ Controls ]\n"
      "BET = C\n"
      "[sound]\n"
      "VOLUME = 5\n";
  ASSERT_TRUE(ApplyControlsText(ini, "selvarinth.ini", map, volume, messages));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Bindings(map, Control::Start)[0], (Binding{0, KeyS}));
  EXPECT_EQ(Bindings(map, Control::Bet)[0], (Binding{0, KeyC}));
  EXPECT_EQ(volume, 100);
}

TEST(ControlsFile, PrintedControlsReadBackToTheSameMapping) {
  for (const char* name : {"keypad", "laptop"}) {
    SCOPED_TRACE(name);
    ControlMap built;
    ASSERT_TRUE(BuiltInControls(name, built));
    const std::string printed = FormatControls(built);
    // One line a control, in the table's order.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), ControlCount);
    EXPECT_EQ(printed.rfind("STOP_A_BIG = ", 0), 0u);
    ControlMap read;  // from nothing: every line is in the print
    int volume = 100;
    std::vector<std::string> messages;
    ASSERT_TRUE(ApplyControlsText(printed, "printed", read, volume, messages));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(FormatControls(read), printed);
  }
  ControlMap laptop;
  EXPECT_FALSE(BuiltInControls("dvorak", laptop));
}

TEST(ControlsFile, InputNamesReadBack) {
  for (int code = 1; code < 256; ++code) {
    const auto input = static_cast<InputCode>(code);
    EXPECT_EQ(InputNamed(InputName(input)), input) << InputName(input);
  }
  for (int b = 0; b < PadButtonCount; ++b) {
    const InputCode input = Pad(static_cast<PadButton>(b));
    EXPECT_EQ(InputName(input).rfind("PAD_", 0), 0u);
    EXPECT_EQ(InputNamed(InputName(input)), input) << InputName(input);
  }
  EXPECT_EQ(InputNamed("numpadenter"), KeyNumpadEnter);
  EXPECT_EQ(InputNamed("DIK_RETURN"), KeyReturn);
  EXPECT_EQ(InputNamed("1"), Key1);
  EXPECT_EQ(InputNamed("PAD_"), 0);
  EXPECT_EQ(InputNamed(""), 0);
}

TEST(ControlsFile, TheVolumeLineIsReplacedOrAdded) {
  struct Case {
    const char* Text;
    bool Sections;
    const char* Want;
  };
  const Case cases[] = {
      {"", false, "VOLUME = 40\n"},
      {"BET = B\n", false, "BET = B\nVOLUME = 40\n"},
      {"BET = B", false, "BET = B\nVOLUME = 40\n"},
      {"volume = 90  # mine\nBET = B\n", false, "VOLUME = 40\nBET = B\n"},
      {"VOLUME = 90\r\nBET = B\r\n", false, "VOLUME = 40\r\nBET = B\r\n"},
      {"", true, "[controls]\nVOLUME = 40\n"},
      {"[window]\nsize = 2\n", true, "[window]\nsize = 2\n[controls]\nVOLUME = 40\n"},
      {"[controls]\nBET = B\n[window]\nVOLUME = 3\n", true,
       "[controls]\nBET = B\nVOLUME = 40\n[window]\nVOLUME = 3\n"},
      {"[window]\n[controls]\nVOLUME = 1\n", true, "[window]\n[controls]\nVOLUME = 40\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const std::string out = WithVolumeLine(c.Text, 40, c.Sections);
    EXPECT_EQ(out, c.Want);
    ControlMap map = Keypad();
    int volume = 0;
    std::vector<std::string> messages;
    ApplyControlsText(out, "f", map, volume, messages);
    EXPECT_EQ(volume, 40);
  }
}

TEST(ResolveControls, AHeldCombinationTakesItsSecondButtonFromItsOwnBindings) {
  const ControlMap map = Keypad();
  uint8_t keys[256] = {};
  uint8_t design[256];
  auto on = [&](Control c, uint32_t active) { return (active >> static_cast<int>(c) & 1) != 0; };

  // Left shoulder alone: BET.
  uint32_t active = ResolveControls(map, keys, PadBit(PadLeftShoulder), design);
  EXPECT_TRUE(on(Control::Bet, active));
  EXPECT_EQ(design[KeyAdd], 0x80);
  EXPECT_EQ(design[KeyF9], 0);

  // Back with it: the operator key and Key In, as F8 and F9, and no BET.
  active = ResolveControls(map, keys, PadBit(PadBack) | PadBit(PadLeftShoulder), design);
  EXPECT_FALSE(on(Control::Bet, active));
  EXPECT_EQ(design[KeyAdd], 0);
  EXPECT_EQ(design[KeyF8], 0x80);
  EXPECT_EQ(design[KeyF9], 0x80);
  EXPECT_EQ(design[KeyF12], 0);

  // Back and Start: Escape, and the operator key, not START.
  active = ResolveControls(map, keys, PadBit(PadBack) | PadBit(PadStart), design);
  EXPECT_EQ(design[KeyEscape], 0x80);
  EXPECT_EQ(design[KeyNumpadEnter], 0);
  EXPECT_TRUE(on(Control::Operator, active));

  // A key of the same button still counts while the pad's is taken.
  keys[KeyAdd] = 0x80;
  ResolveControls(map, keys, PadBit(PadBack) | PadBit(PadLeftShoulder), design);
  EXPECT_EQ(design[KeyAdd], 0x80);

  // Keys the mapping does not name reach nothing, also the design's own
  // keys once the mapping has moved them.
  ControlMap laptop;
  ASSERT_TRUE(BuiltInControls("laptop", laptop));
  uint8_t numpad[256] = {};
  numpad[KeyNumpad4] = 0x80;
  numpad[KeyQ] = 0x80;
  EXPECT_EQ(ResolveControls(laptop, numpad, 0, design), 0u);
  for (int k = 0; k < 256; ++k) EXPECT_EQ(design[k], 0) << k;
}

TEST(PadRecord, ButtonsDirectionsAndTriggersReadBack) {
  const uint32_t cases[] = {
      0,
      PadBit(PadA) | PadBit(PadStart) | PadBit(PadBack),
      PadBit(PadLeftShoulder) | PadBit(PadRightShoulder) | PadBit(PadGuide) | PadBit(PadTouchpad),
      PadBit(PadDpUp),
      PadBit(PadDpUp) | PadBit(PadDpRight),
      PadBit(PadDpDown) | PadBit(PadDpLeft),
      PadBit(PadDpLeft),
      PadBit(PadLeftTrigger),
      PadBit(PadRightTrigger),
  };
  for (const uint32_t buttons : cases) EXPECT_EQ(PadButtonsDown(PadRecord(buttons, 0, 0)), buttons) << buttons;
  // The layout a pad has on DirectInput: A is button 0, Back 6, the
  // direction pad the first hat.
  const JoystickStateRecord r = PadRecord(PadBit(PadA) | PadBit(PadBack) | PadBit(PadDpRight), 2000, -2000);
  EXPECT_EQ(r.Buttons[0], 0x80);
  EXPECT_EQ(r.Buttons[6], 0x80);
  EXPECT_EQ(r.Pov[0], 9000u);
  EXPECT_EQ(r.X, PadAxisHighest);
  EXPECT_EQ(r.Y, PadAxisLowest);
  // A hat some drivers centre in the low word only, and angles between
  // the eight directions.
  JoystickStateRecord hat = PadRecord(0, 0, 0);
  hat.Pov[0] = 0xFFFF;
  EXPECT_EQ(PadButtonsDown(hat), 0u);
  hat.Pov[0] = 35999;
  EXPECT_EQ(PadButtonsDown(hat), PadBit(PadDpUp));
  hat.Pov[0] = 13000;
  EXPECT_EQ(PadButtonsDown(hat), PadBit(PadDpRight) | PadBit(PadDpDown));
  // Half a pull of a trigger is no press.
  EXPECT_EQ(PadButtonsDown(PadRecord(0, 0, 0, 0, 0, PadTriggerPressed - 1, 0)), 0u);
}

}  // namespace
