/*
 * Binds keyboard keys and pad buttons to the game's controls and works out, frame by frame, which
 * controls are on. A ControlMap starts as one of the built-in layouts, and ApplyControlsText then
 * lays the lines of a controls file over it. ResolveControls reads the finished map together with
 * the key and pad state, and gives back a bit per control and a key table in the design keys.
 * FormatControls and WithVolumeLine go the other way, from settings to text that the same parser
 * reads. One index, the control's row in ControlTable, ties the maps, the names and the result
 * bits together.
 */
#include "runtime/controls.h"

#include <algorithm>
#include <cstdio>

#include "platform/input.h"
#include "platform/pad.h"

// The rows must stand in the order of Control, since a control's value is used as its row here,
// its row in a map and its bit in ResolveControls' result. A design key of 0 means that the
// control shows only as a bit. A required control may not end up without a binding, or
// ApplyControlsText refuses the map.
const ControlInfo ControlTable[ControlCount] = {
    // Name                Design key       Required
    {"STOP_A_BIG",         KeyNumpad4,      true},
    {"STOP_B_DOUBLE_UP",   KeyNumpad5,      true},
    {"STOP_C_SMALL",       KeyNumpad6,      true},
    {"STOP_A",             KeyNumpad1,      true},
    {"STOP_B",             KeyNumpad2,      true},
    {"STOP_C",             KeyNumpad3,      true},
    {"ALL_STOP",           KeyDecimal,      true},
    {"TAKE_SCORE",         KeyNumpad0,      true},
    {"START",              KeyNumpadEnter,  true},
    {"BET",                KeyAdd,          true},
    {"OPERATOR",           KeyF8,           true},
    {"KEY_IN",             KeyF9,           true},
    {"KEY_OUT",            KeyF12,          true},
    {"HELP",               KeyF1,           false},
    {"FRAME_PICTURE",      KeyF2,           false},
    {"QUIT",               KeyEscape,       true},
    {"VOLUME_DOWN",        0,               false},
    {"VOLUME_UP",          0,               false},
    {"MUTE",               0,               false},
    {"SCREENSHOT",         0,               false},
    {"CLICK",              0,               false},
};

// This runs during static initialisation. The layout lists stand further down, but they are
// constexpr and so hold their values before this runs.
ControlMap ControlsInForce = [] {
  ControlMap map;
  BuiltInControls("keypad", map);
  return map;
}();

namespace {

// Two names may share a code, as ESCAPE and ESC do. Reading accepts both, while InputName writes
// whichever comes first in the list.
struct NamedKey {
  const char* Name;
  uint8_t Code;
};

// The keys by the names of their DirectInput codes, without "DIK_".
constexpr NamedKey KeyNames[] = {
    {"ESCAPE", KeyEscape}, {"ESC", KeyEscape},
    {"1", Key1}, {"2", Key2}, {"3", Key3}, {"4", Key4}, {"5", Key5}, {"6", Key6},
    {"7", Key7}, {"8", Key8}, {"9", Key9}, {"0", Key0}, {"MINUS", KeyMinus}, {"EQUALS", KeyEquals},
    {"BACK", KeyBack}, {"TAB", KeyTab}, {"Q", KeyQ}, {"W", KeyW}, {"E", KeyE}, {"R", KeyR}, {"T", KeyT},
    {"Y", KeyY}, {"U", KeyU}, {"I", KeyI}, {"O", KeyO}, {"P", KeyP}, {"LBRACKET", KeyLBracket},
    {"RBRACKET", KeyRBracket}, {"RETURN", KeyReturn}, {"LCONTROL", KeyLControl}, {"A", KeyA}, {"S", KeyS},
    {"D", KeyD}, {"F", KeyF}, {"G", KeyG}, {"H", KeyH}, {"J", KeyJ}, {"K", KeyK}, {"L", KeyL},
    {"SEMICOLON", KeySemicolon}, {"APOSTROPHE", KeyApostrophe}, {"GRAVE", KeyGrave}, {"LSHIFT", KeyLShift},
    {"BACKSLASH", KeyBackslash}, {"Z", KeyZ}, {"X", KeyX}, {"C", KeyC}, {"V", KeyV}, {"B", KeyB},
    {"N", KeyN}, {"M", KeyM}, {"COMMA", KeyComma}, {"PERIOD", KeyPeriod}, {"SLASH", KeySlash},
    {"RSHIFT", KeyRShift}, {"MULTIPLY", KeyMultiply}, {"LMENU", KeyLMenu}, {"SPACE", KeySpace},
    {"CAPITAL", KeyCapital}, {"F1", KeyF1}, {"F2", KeyF2}, {"F3", KeyF3}, {"F4", KeyF4}, {"F5", KeyF5},
    {"F6", KeyF6}, {"F7", KeyF7}, {"F8", KeyF8}, {"F9", KeyF9}, {"F10", KeyF10}, {"NUMLOCK", KeyNumlock},
    {"SCROLL", KeyScroll}, {"NUMPAD7", KeyNumpad7}, {"NUMPAD8", KeyNumpad8}, {"NUMPAD9", KeyNumpad9},
    {"SUBTRACT", KeySubtract}, {"NUMPAD4", KeyNumpad4}, {"NUMPAD5", KeyNumpad5}, {"NUMPAD6", KeyNumpad6},
    {"ADD", KeyAdd}, {"NUMPAD1", KeyNumpad1}, {"NUMPAD2", KeyNumpad2}, {"NUMPAD3", KeyNumpad3},
    {"NUMPAD0", KeyNumpad0}, {"DECIMAL", KeyDecimal}, {"F11", KeyF11}, {"F12", KeyF12},
    {"NUMPADENTER", KeyNumpadEnter}, {"RCONTROL", KeyRControl}, {"DIVIDE", KeyDivide}, {"SYSRQ", KeySysRq},
    {"RMENU", KeyRMenu}, {"PAUSE", KeyPause}, {"HOME", KeyHome}, {"UP", KeyUpArrow}, {"PRIOR", KeyPrior},
    {"LEFT", KeyLeftArrow}, {"RIGHT", KeyRightArrow}, {"END", KeyEnd}, {"DOWN", KeyDownArrow}, {"NEXT", KeyNext},
    {"INSERT", KeyInsert}, {"DELETE", KeyDelete},
};

// SDL's game-controller button names, in PadButton order.
constexpr const char* PadNames[PadButtonCount] = {
    "A",          "B",           "X",           "Y",        "BACK",         "GUIDE",
    "START",      "LEFTSTICK",   "RIGHTSTICK",  "LEFTSHOULDER", "RIGHTSHOULDER", "DPUP",
    "DPDOWN",     "DPLEFT",      "DPRIGHT",     "MISC1",    "PADDLE1",      "PADDLE2",
    "PADDLE3",    "PADDLE4",     "TOUCHPAD",    "LEFTTRIGGER", "RIGHTTRIGGER",
};

// A pad button's code is PadInputBase plus its number, and that number is also its bit in the pad
// state, so ResolveControls gets the bit back by subtracting the base.
constexpr InputCode Pad(PadButton b) { return static_cast<InputCode>(PadInputBase + b); }

// Held is 0 for a single input; otherwise it is the input that has to be down together with Press.
struct DefaultBinding {
  Control What;
  Binding With;
};

// The game pad, the same in both built-in mappings: X, Y, B are the three
// stops left to right as they sit under the right thumb, A is TAKE SCORE,
// the shoulders BET and ALL STOP, Start is START; the direction pad holds
// the latched stops. Back is the operator key, and with a shoulder Key In
// or Key Out, with Start the end of the program.
constexpr DefaultBinding PadLayout[] = {
    {Control::StopABig, {0, Pad(PadX)}},
    {Control::StopBDoubleUp, {0, Pad(PadY)}},
    {Control::StopCSmall, {0, Pad(PadB)}},
    {Control::StopA, {0, Pad(PadDpLeft)}},
    {Control::StopB, {0, Pad(PadDpUp)}},
    {Control::StopC, {0, Pad(PadDpRight)}},
    {Control::AllStop, {0, Pad(PadRightShoulder)}},
    {Control::TakeScore, {0, Pad(PadA)}},
    {Control::Start, {0, Pad(PadStart)}},
    {Control::Bet, {0, Pad(PadLeftShoulder)}},
    {Control::Operator, {0, Pad(PadBack)}},
    {Control::KeyIn, {Pad(PadBack), Pad(PadLeftShoulder)}},
    {Control::KeyOut, {Pad(PadBack), Pad(PadRightShoulder)}},
    {Control::Quit, {Pad(PadBack), Pad(PadStart)}},
    {Control::Click, {0, Pad(PadA)}},
};

// The keys both keyboards share: the function keys of the key table's
// program, and the volume and screenshot keys, which it does not use.
constexpr DefaultBinding CommonKeys[] = {
    {Control::Operator, {0, KeyF8}},      {Control::KeyIn, {0, KeyF9}},       {Control::KeyOut, {0, KeyF12}},
    {Control::Help, {0, KeyF1}},          {Control::FramePicture, {0, KeyF2}}, {Control::Quit, {0, KeyEscape}},
    {Control::VolumeDown, {0, KeyF6}},    {Control::VolumeUp, {0, KeyF7}},    {Control::Mute, {0, KeyF5}},
    {Control::Screenshot, {0, KeyF11}},   {Control::Screenshot, {0, KeySysRq}},
};

// These are the design keys of ControlTable themselves, so with this layout a pressed key comes
// out of ResolveControls under its own code.
constexpr DefaultBinding KeypadKeys[] = {
    {Control::StopABig, {0, KeyNumpad4}},   {Control::StopBDoubleUp, {0, KeyNumpad5}},
    {Control::StopCSmall, {0, KeyNumpad6}}, {Control::StopA, {0, KeyNumpad1}},
    {Control::StopB, {0, KeyNumpad2}},      {Control::StopC, {0, KeyNumpad3}},
    {Control::AllStop, {0, KeyDecimal}},    {Control::TakeScore, {0, KeyNumpad0}},
    {Control::Start, {0, KeyNumpadEnter}},  {Control::Bet, {0, KeyAdd}},
};

// The keypad's keys on the main keyboard's keys of the same signs: the
// number row's 1-6 and 0, the full stop, Enter, and = (the + key).
constexpr DefaultBinding LaptopKeys[] = {
    {Control::StopABig, {0, Key4}},   {Control::StopBDoubleUp, {0, Key5}}, {Control::StopCSmall, {0, Key6}},
    {Control::StopA, {0, Key1}},      {Control::StopB, {0, Key2}},         {Control::StopC, {0, Key3}},
    {Control::AllStop, {0, KeyPeriod}}, {Control::TakeScore, {0, Key0}},   {Control::Start, {0, KeyReturn}},
    {Control::Bet, {0, KeyEquals}},
};

// Appends a binding to a control's row. One that is there already is not added twice, and a full
// row stays as it is.
void Add(ControlMap& map, Control c, Binding b) {
  const int i = static_cast<int>(c);
  for (int k = 0; k < map.Count[i]; ++k)
    if (map.Bindings[i][k] == b) return;
  if (map.Count[i] < MaxBindings) map.Bindings[i][map.Count[i]++] = b;
}

// N is deduced from the array, so lists of different lengths go through the same loop. Their order
// is kept and becomes the order in which FormatControls writes the bindings.
template <size_t N>
void AddAll(ControlMap& map, const DefaultBinding (&list)[N]) {
  for (const DefaultBinding& d : list) Add(map, d.What, d.With);
}

// The result is a view into the caller's text, not a copy, so that text has to outlive it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Gives the row in ControlTable, or -1 for an unknown name. The table's names are in capitals, so
// raising the given name makes the match ignore case.
int ControlNamed(std::string_view name) {
  const std::string upper = Upper(name);
  for (int i = 0; i < ControlCount; ++i)
    if (upper == ControlTable[i].Name) return i;
  return -1;
}

// A section header's name ("[controls]" gives "controls"), or nothing.
bool SectionHeader(std::string_view line, std::string& name) {
  // The length test comes first because front and back need a character, and it keeps a lone "["
  // from passing. "[]" is a header with an empty name.
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
  // The name comes out in capitals, so callers compare it with "CONTROLS"; "[ Controls ]" matches
  // as well.
  name = Upper(Trim(line.substr(1, line.size() - 2)));
  return true;
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  for (size_t at = 0; at < text.size();) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    const size_t first = at;
    while (at < text.size() && !IsBlank(text[at])) ++at;
    // Blanks at the end of the text leave at equal to first, and no empty word is stored for them.
    if (at > first) words.push_back(text.substr(first, at - first));
  }
  return words;
}

// The lines of `text`, each without its line end and comment, with what
// counts: those outside [sections] and in [controls].
template <typename Each>
void ForEachControlsLine(std::string_view text, Each each) {
  // True before the first header, so a file without sections is read in full.
  bool counts = true;
  size_t number = 0;
  for (size_t start = 0; start < text.size();) {
    // Counted from 1 and for skipped lines too, so that a message names the line an editor shows.
    ++number;
    const size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    start = end == std::string_view::npos ? text.size() : end + 1;
    // The comment is cut before the line is trimmed and tested, so "[controls] # mine" is still a
    // header. Trimming afterwards also removes the carriage return of a CRLF line end.
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    std::string section;
    if (SectionHeader(line, section)) {
      counts = section == "CONTROLS";
      continue;
    }
    if (counts && !line.empty()) each(number, line);
  }
}

// Takes one to three digits and nothing else, so a sign is refused and the sum cannot overflow.
// "100" passes and "101" does not; on failure volume keeps its value.
bool ParseVolume(std::string_view text, int& volume) {
  if (text.empty() || text.size() > 3) return false;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > 100) return false;
  volume = value;
  return true;
}

}  // namespace

// The line feed is left out, as the text is already split at it. The carriage return is in, which
// lets CRLF files read like the others.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Changes only a to z, whatever the locale; other bytes pass through as they are.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// Makes file text fit to show in a message: a tab, for instance, becomes \x09. The five characters
// of the buffer are the backslash, the x, two digits and the terminator.
std::string PrintableText(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    // Where char is signed, a byte such as 0xE9 would be negative, and would print as more than
    // two digits without this conversion.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    }
  }
  return shown;
}


// An unknown name returns false and leaves map alone. A known one replaces the whole map, keyboard
// bindings first and the pad's after them.
bool BuiltInControls(std::string_view name, ControlMap& map) {
  const std::string upper = Upper(name);
  if (upper != "KEYPAD" && upper != "LAPTOP") return false;
  map = ControlMap{};
  if (upper == "KEYPAD")
    AddAll(map, KeypadKeys);
  else
    AddAll(map, LaptopKeys);
  AddAll(map, CommonKeys);
  AddAll(map, PadLayout);
  return true;
}

const char* BuiltInControlNames() { return "keypad, laptop"; }

// Returns 0 for a name it does not know, which is why 0 can stand for "no input" in a binding.
// Case does not matter, and the DIK_ prefix may be left off a key.
InputCode InputNamed(std::string_view name) {
  std::string upper = Upper(name);
  if (upper.rfind("PAD_", 0) == 0) {
    for (int b = 0; b < PadButtonCount; ++b)
      if (upper.compare(4, std::string::npos, PadNames[b]) == 0) return Pad(static_cast<PadButton>(b));
    return 0;
  }
  if (upper.rfind("DIK_", 0) == 0) upper.erase(0, 4);
  // Names are tried before numbers, so "1" is the key marked 1 and not key code 1. A code has to
  // be written with 0x.
  for (const NamedKey& k : KeyNames)
    if (upper == k.Name) return k.Code;
  // A key code in hexadecimal, 0x01..0xFF.
  if (upper.size() >= 3 && upper.size() <= 4 && upper.rfind("0X", 0) == 0) {
    // Two digits at most get here, so the value stays within 255: "0x1E" gives 1 * 16 + 14 = 30.
    // "0x00" falls through to the 0 of an unknown input.
    unsigned code = 0;
    for (size_t i = 2; i < upper.size(); ++i) {
      const char c = upper[i];
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) return 0;
      code = code * 16 + static_cast<unsigned>(digit);
    }
    if (code >= 1 && code <= 255) return static_cast<InputCode>(code);
  }
  return 0;
}

// The reverse of InputNamed: what it writes for a valid input reads back as the same code. A key
// without a name is written in hexadecimal, code 5 as "0x05" if it had none.
std::string InputName(InputCode input) {
  if (input >= PadInputBase && input < PadInputBase + PadButtonCount)
    return std::string("PAD_") + PadNames[input - PadInputBase];
  for (const NamedKey& k : KeyNames)
    if (k.Code == input) return k.Name;
  char code[8];
  std::snprintf(code, sizeof code, "0x%02X", input & 0xFF);
  return code;
}

// Lays a file's lines over map. A line replaces all the bindings of its control, the built-in pad
// button included, and a control not mentioned keeps what it had. A bad line adds a message and
// changes nothing, while the others still apply, so true can come back with messages. On false map
// is unchanged, but a volume the file gave is taken all the same.
bool ApplyControlsText(std::string_view text, std::string_view name, ControlMap& map, int& volume,
                       std::vector<std::string>& messages) {
  ControlMap result = map;
  int newVolume = volume;
  ForEachControlsLine(text, [&](size_t number, std::string_view line) {
    // Returns nothing, so "return bad(...)" reports the line and leaves it in one step; reading
    // goes on with the next line.
    auto bad = [&](const std::string& why) {
      messages.push_back(std::string(name) + ':' + std::to_string(number) + ": " + why);
    };
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return bad("expected BUTTON = KEY ..., not " + PrintableText(line));
    const std::string_view left = Trim(line.substr(0, eq));
    const std::string_view right = Trim(line.substr(eq + 1));
    // Tested before the buttons, as VOLUME takes a number and has no row in ControlTable.
    if (Upper(left) == "VOLUME") {
      if (!ParseVolume(right, newVolume)) bad("the volume is a whole number 0..100, not " + PrintableText(right));
      return;
    }
    const int control = ControlNamed(left);
    if (control < 0)
      return bad("unknown button " + PrintableText(left) + " (the buttons are those --print-controls lists)");
    // The bindings are collected here first. An error at a later word then leaves the control's
    // row in result as it was, not half replaced.
    Binding bindings[MaxBindings];
    int count = 0;
    for (const std::string_view word : Words(right)) {
      Binding b{};
      const size_t plus = word.find('+', 1);  // a lone "+" is no combination
      if (plus != std::string_view::npos) {
        // "PAD_BACK+PAD_START" has its plus at 8, which gives PAD_BACK as the held input and
        // PAD_START as the pressed one. With nothing after the plus, second is empty and is
        // reported as unknown.
        const std::string_view first = word.substr(0, plus), second = word.substr(plus + 1);
        if (second.find('+') != std::string_view::npos)
          return bad("at most two inputs are held together: " + PrintableText(word));
        b.Held = InputNamed(first);
        b.Press = InputNamed(second);
        if (!b.Held) return bad("unknown key or pad button " + PrintableText(first));
        if (!b.Press) return bad("unknown key or pad button " + PrintableText(second));
        // Codes are compared, not spellings, so "ESC+ESCAPE" is refused too.
        if (b.Held == b.Press) return bad("an input held together with itself: " + PrintableText(word));
      } else {
        b.Press = InputNamed(word);
        if (!b.Press) return bad("unknown key or pad button " + PrintableText(word));
      }
      // Repeats are dropped before the limit is tested, so naming a key twice does not use up a
      // place.
      if (std::find(bindings, bindings + count, b) != bindings + count) continue;
      if (count == MaxBindings)
        return bad(std::string(ControlTable[control].Name) + " has more than " + std::to_string(MaxBindings) +
                   " keys and pad buttons");
      bindings[count++] = b;
    }
    // With nothing after the equals sign count is 0, and this clears the control; that is how a
    // file unbinds one.
    std::copy(bindings, bindings + count, result.Bindings[control]);
    result.Count[control] = static_cast<uint8_t>(count);
  });
  volume = newVolume;
  // Checked only once all lines are in, since a control emptied by one line may be bound again by
  // a later one.
  for (int i = 0; i < ControlCount; ++i) {
    if (ControlTable[i].Required && result.Count[i] == 0) {
      messages.push_back(std::string(name) + ": " + ControlTable[i].Name +
                         " has no key or pad button left, so the file's controls are not used");
      return false;
    }
  }
  map = result;
  return true;
}

// Writes a line per control in table order, in the form ApplyControlsText reads, such as "KEY_IN =
// F9 PAD_BACK+PAD_LEFTSHOULDER". A control without bindings still gets its "NAME =", which reads
// back as cleared.
std::string FormatControls(const ControlMap& map) {
  std::string text;
  for (int i = 0; i < ControlCount; ++i) {
    text += ControlTable[i].Name;
    text += " =";
    for (int k = 0; k < map.Count[i]; ++k) {
      const Binding& b = map.Bindings[i][k];
      text += ' ';
      if (b.Held) text += InputName(b.Held) + '+';
      text += InputName(b.Press);
    }
    text += '\n';
  }
  return text;
}

// Returns text with the volume set and the other lines kept, comments included. The new line
// replaces a VOLUME line that counts, or else goes to the end of [controls], into a new [controls]
// section, or to the end of a file without sections.
std::string WithVolumeLine(std::string_view text, int volume, bool sections) {
  const std::string line = "VOLUME = " + std::to_string(volume);
  std::string out;
  // Lines before the first header count as controls, as they do in ForEachControlsLine, but they
  // are not inside [controls], so the two flags start out different.
  bool counts = true, inControls = false, done = false, sawSections = false;
  size_t controlsEnd = std::string::npos;  // where the [controls] section's last line ends in `out`
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    const std::string_view raw =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    start = end == std::string_view::npos ? text.size() : end + 1;
    // Only this copy of the view is cut and trimmed to recognise the line; raw is what gets
    // written back.
    std::string_view content = raw;
    if (const size_t hash = content.find('#'); hash != std::string_view::npos) content = content.substr(0, hash);
    content = Trim(content);
    std::string section;
    if (SectionHeader(content, section)) {
      sawSections = true;
      counts = inControls = section == "CONTROLS";
    } else if (counts && !done && Upper(Trim(content.substr(0, content.find('=')))) == "VOLUME" &&
               content.find('=') != std::string_view::npos) {
      out += line;
      // raw still has the carriage return of a CRLF file, and the new line gets one to match.
      if (!raw.empty() && raw.back() == '\r') out += '\r';
      out += '\n';
      done = true;
      continue;
    }
    out += raw;
    out += '\n';
    if (inControls) controlsEnd = out.size();
  }
  if (done) return out;
  // At the end of the text the line could land in another section and not count. For "[controls]",
  // "BET = B" and "[video]" on three lines, controlsEnd is 11 + 8 = 19, just ahead of "[video]".
  if (controlsEnd != std::string::npos) {
    out.insert(controlsEnd, line + '\n');
  } else if (sections || sawSections) {
    if (!out.empty() && out.back() != '\n') out += '\n';
    out += "[controls]\n" + line + '\n';
  } else {
    out += line + '\n';
  }
  return out;
}

// keys holds 256 bytes with 0x80 set for a key that is down, and pad a bit per button. Bit i of
// the result is the control in row i of ControlTable. The 256 bytes of designKeys are rewritten,
// with 0x80 at the design key of each active control that has one.
uint32_t ResolveControls(const ControlMap& map, const uint8_t* keys, uint32_t pad, uint8_t* designKeys) {
  auto down = [&](InputCode input) {
    // The range test comes before the shift because shifting a 32-bit value by 32 or more is
    // undefined.
    if (input >= PadInputBase) return input < PadInputBase + 32 && (pad >> (input - PadInputBase) & 1) != 0;
    return (keys[input & 0xFF] & 0x80) != 0;
  };
  // A second part held with its first counts for that combination only:
  // the inputs so taken this frame, keys by code and pad buttons by bit.
  uint32_t takenKeys[8] = {};
  uint32_t takenPad = 0;
  // This pass has to finish before any control is decided. BET comes before KEY_IN in the table,
  // so in a single pass Back with the left shoulder would turn BET on before the combination was
  // seen.
  for (int i = 0; i < ControlCount; ++i)
    for (int k = 0; k < map.Count[i]; ++k) {
      const Binding& b = map.Bindings[i][k];
      // The held input alone is enough to take the other one, and it is not taken itself: with
      // Back down, OPERATOR stays on while the shoulder stops meaning BET.
      if (!b.Held || !down(b.Held)) continue;
      // The upper three bits of a key code choose one of the eight words and the lower five the
      // bit in it: code 0x43 is word 2, bit 3.
      if (b.Press >= PadInputBase)
        takenPad |= b.Press < PadInputBase + 32 ? uint32_t{1} << (b.Press - PadInputBase) : 0;
      else
        takenKeys[(b.Press & 0xFF) >> 5] |= uint32_t{1} << (b.Press & 31);
    }
  auto taken = [&](InputCode input) {
    if (input >= PadInputBase) return input < PadInputBase + 32 && (takenPad >> (input - PadInputBase) & 1) != 0;
    return (takenKeys[(input & 0xFF) >> 5] >> (input & 31) & 1) != 0;
  };
  // designKeys must not be the same array as keys, which the loop below still reads.
  std::fill(designKeys, designKeys + 256, uint8_t{0});
  uint32_t active = 0;
  for (int i = 0; i < ControlCount; ++i) {
    for (int k = 0; k < map.Count[i]; ++k) {
      const Binding& b = map.Bindings[i][k];
      // A combination ignores the taken marks, as its own second input carries one. A single input
      // counts only when no combination has taken it.
      const bool on = b.Held ? down(b.Held) && down(b.Press) : down(b.Press) && !taken(b.Press);
      if (!on) continue;
      active |= uint32_t{1} << i;
      if (ControlTable[i].DesignKey) designKeys[ControlTable[i].DesignKey] = 0x80;
      // One binding is enough to turn the control on, so the rest of its row need not be looked
      // at. The same input may still turn on other controls, as the pad's A does for TAKE_SCORE
      // and CLICK.
      break;
    }
  }
  return active;
}
