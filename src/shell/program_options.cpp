#include "shell/program_options.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr char UsageText[] = R"(Usage: selvarinth [OPTION]...
Plays the SELVARINTH game board on this computer's display.

Operation (the last one given wins):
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

The game image SLVR52_F.EXP is read from the program's folder, or from
share/selvarinth beside an installed program's bin folder. The book-keeping
SLVR52_F.DAT is kept beside the program, or for an installed program in
$XDG_DATA_HOME/selvarinth (else ~/.local/share/selvarinth).

Exit status: 0 after a normal end (also when another copy runs or the
operation-method question is left), 1 when start-up fails or the display
goes away, 2 for a wrong option.
)";

bool Is(const char* argument, const char* name) { return std::strcmp(argument, name) == 0; }

// The value of option `name` at argv[i]: after '=' in the same argument or
// the next argument (then i moves on). Null when the argument is not that
// option; `missing` set when it is but has no value.
const char* ValueOf(const char* name, int argc, const char* const* argv, int& i, bool& missing) {
  const size_t n = std::strlen(name);
  const char* argument = argv[i];
  if (std::strncmp(argument, name, n) != 0) return nullptr;
  if (argument[n] == '=') return argument + n + 1;
  if (argument[n] != '\0') return nullptr;
  if (i + 1 >= argc) {
    missing = true;
    return "";
  }
  return argv[++i];
}

}  // namespace

bool ReadProgramOptions(int argc, const char* const* argv, ProgramOptions& options, std::string& error) {
  options = ProgramOptions{};
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    bool missing = false;
    if (Is(argument, "--help")) {
      options.Help = true;
    } else if (Is(argument, "--version")) {
      options.Version = true;
    } else if (Is(argument, "--print-controls")) {
      options.PrintControls = true;
    } else if (const char* file = ValueOf("--controls", argc, argv, i, missing)) {
      if (missing || !*file) {
        error = "--controls needs a file";
        return false;
      }
      options.Controls.File = file;
    } else if (const char* keys = ValueOf("--keys", argc, argv, i, missing)) {
      if (!Is(keys, "keypad") && !Is(keys, "laptop")) {
        error = missing ? "--keys needs a value: keypad or laptop"
                        : std::string("--keys ") + keys + ": not keypad or laptop";
        return false;
      }
      options.Controls.Keys = keys;
    } else if (const char* volume = ValueOf("--volume", argc, argv, i, missing)) {
      char* end = nullptr;
      const long level = std::strtol(volume, &end, 10);
      if (missing || !*volume || *end != '\0' || level < 0 || level > 100) {
        error = missing ? "--volume needs a value 0..100"
                        : std::string("--volume ") + volume + ": not a whole number 0..100";
        return false;
      }
      options.Controls.Volume = static_cast<int>(level);
    } else if (Is(argument, "-w") || Is(argument, "--window")) {
      options.Display.Windowed = true;
    } else if (const char* scale = ValueOf("--scale", argc, argv, i, missing)) {
      if (Is(scale, "whole")) {
        options.Display.Scale = WindowScale::Whole;
      } else if (Is(scale, "fit")) {
        options.Display.Scale = WindowScale::Fit;
      } else {
        error = missing ? "--scale needs a value: whole or fit"
                        : std::string("--scale ") + scale + ": not whole or fit";
        return false;
      }
    } else if (const char* renderer = ValueOf("--renderer", argc, argv, i, missing)) {
      if (Is(renderer, "auto")) {
        options.Display.Renderer = WindowRenderer::Auto;
      } else if (Is(renderer, "gpu")) {
        options.Display.Renderer = WindowRenderer::Gpu;
      } else if (Is(renderer, "surface")) {
        options.Display.Renderer = WindowRenderer::Surface;
      } else {
        error = missing ? "--renderer needs a value: auto, gpu or surface"
                        : std::string("--renderer ") + renderer + ": not auto, gpu or surface";
        return false;
      }
    } else {
      if (!options.ArgumentText.empty()) options.ArgumentText += ' ';
      options.ArgumentText += argument;
    }
  }
  return true;
}

const char* ProgramUsageText() { return UsageText; }

bool TakeControlsOptions(const char* argumentText, ControlsOptions& options, std::string& rest, std::string& error) {
  // Words, and each word without its quotes.
  std::vector<std::string> words, values;
  for (const char* p = argumentText ? argumentText : ""; *p;) {
    while (*p == ' ' || *p == '\t') ++p;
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
      argv.push_back(values[i].c_str());
      if (withValue && i + 1 < words.size()) argv.push_back(values[++i].c_str());
      continue;
    }
    if (!rest.empty()) rest += ' ';
    rest += words[i];
  }
  ProgramOptions read;
  if (!ReadProgramOptions(static_cast<int>(argv.size()), argv.data(), read, error)) return false;
  options = read.Controls;
  return true;
}
