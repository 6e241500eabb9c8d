#pragma once
// The player's controls: which keyboard keys and game-pad buttons work each
// cabinet button and program key. Every frame the input step resolves the
// keys and pad buttons that are down into the keys the key table and the
// function keys are read by, so that a pad button or a key of the player's
// choosing reaches the board exactly as its keypad key does.
//
// A binding is one input, or two held together ("PAD_BACK+PAD_LEFTSHOULDER"):
// the second counts while the first is held, and while both are down the
// second counts for that combination only, not for its own bindings; the
// first keeps its own meaning (Back held is the operator key, so
// Back+shoulder is the operator key and a credit key, as F8+F9 is).
//
// The controls file is lines of `BUTTON = INPUT INPUT ...`; `#` starts a
// comment; a line `VOLUME = 0..100` keeps the volume; where the file has
// `[sections]` (selvarinth.ini on Windows) only those in `[controls]` count.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Cabinet buttons (the key table's rows, in its order) and program keys.
enum class Control : uint8_t {
  StopABig,
  StopBDoubleUp,
  StopCSmall,
  StopA,
  StopB,
  StopC,
  AllStop,
  TakeScore,
  Start,
  Bet,
  Operator,
  KeyIn,
  KeyOut,
  Help,
  FramePicture,
  Quit,
  VolumeDown,
  VolumeUp,
  Mute,
  Screenshot,
  Click,
  Count
};
inline constexpr int ControlCount = static_cast<int>(Control::Count);

struct ControlInfo {
  const char* Name;   // in the file
  uint8_t DesignKey;  // the key the input step reads it as; 0: a control of its own
  bool Required;      // a mapping must reach it
};
extern const ControlInfo ControlTable[ControlCount];

// An input: a key code 1..255, or PadInputBase + a PadButton.
using InputCode = uint16_t;
inline constexpr InputCode PadInputBase = 0x100;

struct Binding {
  InputCode Held;   // 0 for a single input
  InputCode Press;
  bool operator==(const Binding&) const = default;
};

inline constexpr int MaxBindings = 8;  // a control's bindings

struct ControlMap {
  Binding Bindings[ControlCount][MaxBindings] = {};
  uint8_t Count[ControlCount] = {};
};

// The built-in mappings by name: "keypad" (the default) and "laptop" (the
// number row and letters, for keyboards without a keypad); both with the
// game-pad layout. False for another name.
bool BuiltInControls(std::string_view name, ControlMap& map);
// "keypad, laptop", for messages and help.
const char* BuiltInControlNames();

// The name of an input as the file and the input script write it: a key
// name (NUMPAD4, F8, A, 1, RETURN, ...) or PAD_ and a game-controller
// button name (PAD_A, PAD_LEFTSHOULDER, ...). Any case; "DIK_" in front of
// a key allowed. 0 for an unknown name.
InputCode InputNamed(std::string_view name);
// The name InputNamed reads back; "0x.." for a key code without a name.
std::string InputName(InputCode input);
// The words of the controls file and of the input script: blanks whatever
// the locale, names in any case (compared in ASCII upper case).
bool IsBlank(char c);
std::string Upper(std::string_view text);
// A word or line of a file as a message can show it: bytes that are not
// printable ASCII as \xHH.
std::string PrintableText(std::string_view text);

// Applies the file's text over `map`: a control's line replaces its
// bindings. A bad line is skipped with a message "NAME:LINE: ..." in
// `messages`; the rest still applies. `volume` gets a VOLUME line's value
// (it is left as it is without one). If the result would leave a required
// control without a binding, `map` is left as it was (the volume still
// applies), a message says why, and the result is false.
bool ApplyControlsText(std::string_view text, std::string_view name, ControlMap& map, int& volume,
                       std::vector<std::string>& messages);

// The mapping in the file's own format: one line per control, in table order.
std::string FormatControls(const ControlMap& map);

// `text` (a controls file, or empty) with its VOLUME line set to `volume`:
// the line replaced in place, or added (in the [controls] section, where
// the file has sections; the section made where it has none).
std::string WithVolumeLine(std::string_view text, int volume, bool sections);

// The mapping in force; the built-in keypad one until start-up applies another.
extern ControlMap ControlsInForce;

// Resolves the inputs down now. `keys`: 256 key bytes (bit 7 down);
// `pad`: PadButton bits. `designKeys` (256 bytes) gets bit 7 set for the
// design key of every control with a binding down (others 0); the result
// has bit n set for every Control n with a binding down.
uint32_t ResolveControls(const ControlMap& map, const uint8_t* keys, uint32_t pad, uint8_t* designKeys);
