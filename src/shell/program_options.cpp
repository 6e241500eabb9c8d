/*
 * Turns command lines into ProgramOptions through one table that pairs each accepted spelling with
 * a function that stores or refuses its value. ReadProgramOptions walks argv against that table
 * and stops at the first fault. TakeControlsOptions starts from a single text instead: it splits
 * it into words, picks out the controls options and hands just those to ReadProgramOptions, so
 * both routes judge values by the same rules. The operation options are not interpreted here, only
 * collected in their order for a later walk in which the last one wins.
 */
#include "shell/program_options.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Printed exactly as it stands, line breaks included. Nothing ties it to the Options table below,
// so an added option or a changed default has to be entered in both places.
constexpr char UsageText[] = R"(Usage: selvarinth [OPTION]...
Plays the SELVARINTH game board on this computer's display.

Operation (the last one given wins; -K, /k and /K are -k too, and so on):
  -k                   play with the keyboard's numeric keypad
  -m                   play with the mouse (the button strip under the picture)
  -c                   ask at start (the default)

Display:
  -w, --window         start in a window instead of full screen; Alt+Enter
                       switches between the two at any time
  --scale whole|fit    whole: the largest whole multiple of the picture that
                       fits, crisp (default); fit: as large as fits, aspect
                       kept
  --renderer auto|gpu|surface
                       gpu: scale on the graphics card; surface: in the
                       processor, into the window; auto (default): gpu
                       where a hardware renderer exists

Controls and sound:
  --keys keypad|laptop the keyboard's built-in keys: the numeric keypad
                       (default), or the number row, full stop, = and Enter
                       for a keyboard without a keypad
  --controls FILE      read the controls from FILE instead of
                       $XDG_CONFIG_HOME/selvarinth/controls.conf (else
                       ~/.config/selvarinth/controls.conf)
  --print-controls     print the controls in force in that file's format and
                       exit
  --volume 0..100      the sound's volume (default: the controls file's, else
                       100); F6 and F7 lower and raise it, F5 mutes

F11 or Print Screen saves the screen as a PNG in $XDG_PICTURES_DIR/selvarinth
(else ~/Pictures/selvarinth).

  --help               show this text and exit
  --version            show the version and exit

The game image SLVR52_F.EXP is read from the program's folder, or for an
installed program from share/games/selvarinth beside its games folder
(/usr/share/games/selvarinth). The book-keeping SLVR52_F.DAT is kept beside
the program, or for an installed program in $XDG_DATA_HOME/selvarinth (else
~/.local/share/selvarinth).

Exit status: 0 after a normal end (also when another copy runs or the
operation-method question is left), 1 when start-up fails or the display
goes away, 2 for a wrong option or any other argument.
)";

bool Is(const char* argument, const char* name) { return std::strcmp(argument, name) == 0; }

// What an option does with its value (null for an option without one);
// false with the reason in `error` for a value it does not take.
using OptionAction = bool (*)(const char* name, const char* value, ProgramOptions& options, std::string& error);

// The operation options are passed on to the start-up's own walk, as given.
bool ForTheWalk(const char* name, const char*, ProgramOptions& options, std::string&) {
  // The order is kept and other options leave no trace: "-k -w /M" gives "-k /M".
  if (!options.ArgumentText.empty()) options.ArgumentText += ' ';
  options.ArgumentText += name;
  return true;
}

bool SetHelp(const char*, const char*, ProgramOptions& options, std::string&) {
  // Only a flag is set and the walk goes on, so a wrong argument after --help still makes the
  // whole command line fail.
  options.Help = true;
  return true;
}

bool SetVersion(const char*, const char*, ProgramOptions& options, std::string&) {
  options.Version = true;
  return true;
}

bool SetWindowed(const char*, const char*, ProgramOptions& options, std::string&) {
  options.Display.Windowed = true;
  return true;
}

// The match is exact, so "Fit" is refused. When the option is repeated, the last value stands.
bool SetScale(const char*, const char* value, ProgramOptions& options, std::string& error) {
  if (Is(value, "whole")) {
    options.Display.Scale = WindowScale::Whole;
  } else if (Is(value, "fit")) {
    options.Display.Scale = WindowScale::Fit;
  } else {
    error = std::string("--scale ") + value + ": not whole or fit";
    return false;
  }
  return true;
}

bool SetRenderer(const char*, const char* value, ProgramOptions& options, std::string& error) {
  if (Is(value, "auto")) {
    options.Display.Renderer = WindowRenderer::Auto;
  } else if (Is(value, "gpu")) {
    options.Display.Renderer = WindowRenderer::Gpu;
  } else if (Is(value, "surface")) {
    options.Display.Renderer = WindowRenderer::Surface;
  } else {
    error = std::string("--renderer ") + value + ": not auto, gpu or surface";
    return false;
  }
  return true;
}

bool SetPrintControls(const char*, const char*, ProgramOptions& options, std::string&) {
  options.PrintControls = true;
  return true;
}

bool SetControlsFile(const char*, const char* value, ProgramOptions& options, std::string& error) {
  // "--controls=" arrives here as an empty value. It has to be refused, because LoadPlayerSettings
  // takes an empty File to mean that the option was not given.
  if (!*value) {
    error = "--controls needs a file";
    return false;
  }
  options.Controls.File = value;
  return true;
}

bool SetKeys(const char*, const char* value, ProgramOptions& options, std::string& error) {
  // LoadPlayerSettings checks the name again against the built-in mappings, so a new mapping must
  // be added here too or it can never be chosen.
  if (!Is(value, "keypad") && !Is(value, "laptop")) {
    error = std::string("--keys ") + value + ": not keypad or laptop";
    return false;
  }
  options.Controls.Keys = value;
  return true;
}

bool SetVolume(const char*, const char* value, ProgramOptions& options, std::string& error) {
  char* end = nullptr;
  const long level = std::strtol(value, &end, 10);
  // An empty value would otherwise pass as 0, since strtol stops at once on the terminator. "50x"
  // fails because `end` rests on the x, and a number too large for long is clamped to a value
  // outside the range. Refusing negatives also keeps -1 free to mean "not given".
  if (!*value || *end != '\0' || level < 0 || level > 100) {
    error = std::string("--volume ") + value + ": not a whole number 0..100";
    return false;
  }
  options.Controls.Volume = static_cast<int>(level);
  return true;
}

// A null Value makes ReadProgramOptions pass a null value to Act, so a row whose action reads its
// value must have a text here.
struct ProgramOption {
  const char* Name;
  const char* Value;  // what the value is, for the message when it is missing; null: the option takes none
  OptionAction Act;
};

// Every argument the program takes; anything else is a wrong command line.
// An option with a value takes it after '=' or as the next argument.
constexpr ProgramOption Options[] = {
    {"-k", nullptr, ForTheWalk},
    {"-K", nullptr, ForTheWalk},
    {"/k", nullptr, ForTheWalk},
    {"/K", nullptr, ForTheWalk},
    {"-m", nullptr, ForTheWalk},
    {"-M", nullptr, ForTheWalk},
    {"/m", nullptr, ForTheWalk},
    {"/M", nullptr, ForTheWalk},
    {"-c", nullptr, ForTheWalk},
    {"-C", nullptr, ForTheWalk},
    {"/c", nullptr, ForTheWalk},
    {"/C", nullptr, ForTheWalk},
    {"-w", nullptr, SetWindowed},
    {"--window", nullptr, SetWindowed},
    {"--scale", "whole or fit", SetScale},
    {"--renderer", "auto, gpu or surface", SetRenderer},
    {"--keys", "keypad or laptop", SetKeys},
    {"--controls", "a file", SetControlsFile},
    {"--print-controls", nullptr, SetPrintControls},
    {"--volume", "0..100", SetVolume},
    {"--help", nullptr, SetHelp},
    {"--version", nullptr, SetVersion},
};

}  // namespace

// The options are reset first, so nothing carries over from an earlier call. After a false return
// they hold whatever the arguments before the fault had set.
bool ReadProgramOptions(int argc, const char* const* argv, ProgramOptions& options, std::string& error) {
  options = ProgramOptions{};
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    // Only arguments with two dashes are split, and at the first '=': "--controls=a=b" names the
    // file a=b, while "-k=1" stays whole and is unknown.
    const char* equals = std::strncmp(argument, "--", 2) == 0 ? std::strchr(argument, '=') : nullptr;
    const std::string name = equals ? std::string(argument, static_cast<size_t>(equals - argument)) : argument;
    const ProgramOption* option = nullptr;
    for (const ProgramOption& o : Options)
      if (name == o.Name) option = &o;
    if (!option) {
      error = "unknown argument " + name;
      return false;
    }
    const char* value = nullptr;
    if (option->Value) {
      if (equals) {
        value = equals + 1;
      } else if (i + 1 < argc) {
        // The next argument is taken whatever it looks like, so "--controls -m" names a file
        // called -m. Advancing `i` keeps it from being read again as an option.
        value = argv[++i];
      } else {
        error = name + " needs a value: " + option->Value;
        return false;
      }
    } else if (equals) {
      error = name + " takes no value";
      return false;
    }
    if (!option->Act(option->Name, value, options, error)) return false;
  }
  return true;
}

const char* ProgramUsageText() { return UsageText; }

// `options` is assigned only on success, but `rest` is already filled when the values turn out to
// be wrong. A null text counts as empty.
bool TakeControlsOptions(const char* argumentText, ControlsOptions& options, std::string& rest, std::string& error) {
  // Words, and each word without its quotes.
  std::vector<std::string> words, values;
  // A quote may open or close anywhere in a word, and blanks between quotes do not end it:
  // --controls="my keys.conf" is one word. An unclosed quote runs to the end of the text.
  for (const char* p = argumentText ? argumentText : ""; *p;) {
    while (*p == ' ' || *p == '\t') ++p;
    // Without this, blanks at the end of the text would add an empty word.
    if (!*p) break;
    const char* start = p;
    std::string value;
    bool quoted = false;
    while (*p && (quoted || (*p != ' ' && *p != '\t'))) {
      if (*p == '"')
        quoted = !quoted;
      else
        value += *p;
      ++p;
    }
    // Both lists grow together, so one index serves both: the raw word goes to `rest` with its
    // quotes, the bare value is what gets compared and parsed.
    words.emplace_back(start, p);
    values.push_back(value);
  }
  // The same options, read as the SDL program reads them.
  std::vector<const char*> argv = {"selvarinth"};
  std::vector<bool> taken(words.size(), false);
  rest.clear();
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& v = values[i];
    const bool withValue = v == "--keys" || v == "--controls" || v == "--volume";
    const bool joined = v.rfind("--keys=", 0) == 0 || v.rfind("--controls=", 0) == 0 || v.rfind("--volume=", 0) == 0;
    if (withValue || joined) {
      // These pointers lead into the strings in `values`, so that list must not change until
      // ReadProgramOptions has returned.
      argv.push_back(values[i].c_str());
      // The value is consumed here and never reaches `rest`: "-k --volume 30 /M" leaves "-k /M".
      // An option name that is the last word goes in alone, and ReadProgramOptions then reports
      // the missing value.
      if (withValue && i + 1 < words.size()) argv.push_back(values[++i].c_str());
      continue;
    }
    if (!rest.empty()) rest += ' ';
    rest += words[i];
  }
  // Parsing into a separate object keeps the caller's options untouched on failure. Only its
  // Controls part can have been set, as no other options were passed in.
  ProgramOptions read;
  if (!ReadProgramOptions(static_cast<int>(argv.size()), argv.data(), read, error)) return false;
  options = read.Controls;
  return true;
}
