/*
 * Turns a text script of timed input into HeadlessInputEvent records, in two stages that
 * LoadInputScript joins: the file is read whole under a size cap, then split into lines and words,
 * one event per line. The first fault ends the work with false and a filled InputScriptError,
 * whose Line is counted from 1 for a bad line and is 0 for a fault of the file. ParseInteger also
 * serves the runner's command line, so both accept the same numbers.
 */
#include "shell/input_script.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/files.h"
#include "platform/input.h"
#include "platform/pad.h"
#include "runtime/controls.h"

namespace {

// A key or pad button by its name (runtime/controls.h), or a key code 1..255.
InputCode ParseInput(std::string_view word) {
  // 0 means "no such input" to the caller. "0x4F" gives 79 at the first test; "256" fails it,
  // passes the second and gives 0.
  long long code = 0;
  if (ParseInteger(word, 1, 255, code)) return static_cast<InputCode>(code);
  // Any other number is a code out of range, not the name of a digit key.
  if (ParseInteger(word, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(), code))
    return 0;
  return InputNamed(word);
}

// Returns false in every case, so that a caller can report and leave in one statement.
bool FileFault(InputScriptError& error, std::string message) {
  error.Line = 0;
  error.Message = std::move(message);
  return false;
}

}  // namespace

// The whole text must be one number within low..high. `value` may be overwritten even when the
// result is false, so use it only after true.
bool ParseInteger(std::string_view text, long long low, long long high, long long& value) {
  // strtoll skips leading white space by itself and would let " 5" through.
  if (text.empty() || IsBlank(text.front()) || text.front() == '\n') return false;
  // A string_view need not end in a NUL, which strtoll relies on.
  const std::string terminated(text);
  // Decimal whatever its leading zeros (a frame 010 is frame 10), or
  // hexadecimal after 0x; never octal.
  const size_t sign = terminated[0] == '-' || terminated[0] == '+' ? 1 : 0;
  // The sign may precede the prefix: "-0x10" is -16. A bare "0x" is refused below, because strtoll
  // stops at the 'x'.
  const bool hex = terminated.size() > sign + 1 && terminated[sign] == '0' &&
                   (terminated[sign + 1] == 'x' || terminated[sign + 1] == 'X');
  errno = 0;
  char* end = nullptr;
  value = std::strtoll(terminated.c_str(), &end, hex ? 16 : 10);
  // errno catches a number too big for long long; the end test catches "12a" and a lone sign.
  return errno == 0 && end == terminated.c_str() + terminated.size() && value >= low && value <= high;
}

// Events are appended in the order of the lines, whatever their frames. After a false return those
// of the lines before the bad one are still in `events`.
bool ParseInputScript(std::string_view text, std::string_view name, std::vector<HeadlessInputEvent>& events,
                      InputScriptError& error) {
  size_t number = 0;
  for (size_t start = 0; start < text.size();) {
    ++number;
    const size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Moved on before the line is looked at, so that the `continue` for a blank line cannot repeat
    // it.
    start = end == std::string_view::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    auto bad = [&](const std::string& why) {
      error.Line = number;
      error.Message = std::string(name) + ':' + std::to_string(number) + ": " + why;
      return false;
    };
    // Measured before the '#' text is cut off, so a comment counts towards the limit, but the '\r'
    // of a CRLF ending does not.
    if (line.size() > InputScriptLongestLine)
      return bad("the line is " + std::to_string(line.size()) + " bytes long, more than the " +
                 std::to_string(InputScriptLongestLine) + " a line may have");
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);

    std::vector<std::string_view> words;
    for (size_t at = 0; at < line.size();) {
      while (at < line.size() && IsBlank(line[at])) ++at;
      const size_t first = at;
      while (at < line.size() && !IsBlank(line[at])) ++at;
      if (at > first) words.push_back(line.substr(first, at - first));
    }
    if (words.empty()) continue;
    auto badLine = [&](const char* why) { return bad(std::string(why) + ": " + PrintableText(line)); };

    long long frame = 0;
    if (!ParseInteger(words[0], 0, 0xFFFFFFFFll, frame)) return badLine("the line must start with a frame number");
    // KeyDown is only a start value; every branch that reaches push_back sets What itself.
    HeadlessInputEvent e{static_cast<uint32_t>(frame), HeadlessInputEvent::Kind::KeyDown};
    const std::string what = words.size() > 1 ? Upper(words[1]) : "";
    // The word count is part of each test, so a missing or surplus word ends in the last branch
    // with the full syntax.
    if ((what == "DOWN" || what == "UP") && words.size() == 3) {
      const InputCode input = ParseInput(words[2]);
      if (!input) return badLine(Upper(words[2]).rfind("PAD_", 0) == 0 ? "unknown pad button" : "unknown key");
      const bool down = what == "DOWN";
      // Pad buttons share one code range with the keys, above them; the event carries the button's
      // number counted from PadInputBase.
      if (input >= PadInputBase) {
        e.What = down ? HeadlessInputEvent::Kind::PadDown : HeadlessInputEvent::Kind::PadUp;
        e.A = input - PadInputBase;
      } else {
        e.What = down ? HeadlessInputEvent::Kind::KeyDown : HeadlessInputEvent::Kind::KeyUp;
        e.A = input;
      }
    } else if (what == "MOVE" && words.size() == 4) {
      long long dx = 0, dy = 0;
      if (!ParseInteger(words[2], -1000000, 1000000, dx) || !ParseInteger(words[3], -1000000, 1000000, dy))
        return badLine("the motion must be two integers");
      e.What = HeadlessInputEvent::Kind::MouseMove;
      e.A = static_cast<int32_t>(dx);
      e.B = static_cast<int32_t>(dy);
    } else if (what == "STICK" && words.size() == 4) {
      long long x = 0, y = 0;
      if (!ParseInteger(words[2], PadAxisLowest, PadAxisHighest, x) ||
          !ParseInteger(words[3], PadAxisLowest, PadAxisHighest, y))
        return badLine("the stick's place is two integers -1000..1000");
      e.What = HeadlessInputEvent::Kind::PadStick;
      e.A = static_cast<int32_t>(x);
      e.B = static_cast<int32_t>(y);
    } else if (what == "BUTTON" && (words.size() == 3 || words.size() == 4)) {
      const std::string state = Upper(words[2]);
      if (state != "DOWN" && state != "UP") return badLine("a button goes down or up");
      long long button = 0;
      // With three words the button stays 0.
      if (words.size() == 4 && !ParseInteger(words[3], 0, 3, button)) return badLine("the button must be 0..3");
      e.What = state == "DOWN" ? HeadlessInputEvent::Kind::ButtonDown : HeadlessInputEvent::Kind::ButtonUp;
      e.A = static_cast<int32_t>(button);
    } else {
      return badLine("expected FRAME down|up KEY, FRAME move DX DY, FRAME button down|up [B] or FRAME stick X Y");
    }
    events.push_back(e);
  }
  return true;
}

// `text` is empty after every false return.
bool ReadScriptFile(const std::string& path, std::string& text, InputScriptError& error) {
  text.clear();
  const std::string what = "the input script " + path;
  // The file's size first (nothing is read), then the file whole; the
  // platform's read refuses what is not a regular file without waiting on it.
  FileStatus status;
  auto fault = [&]() {
    text.clear();
    if (status.Error == FileNotRegular || status.Error == EISDIR)
      return FileFault(error, what + " is not a regular file but " + FileKindText(path.c_str()));
    return FileFault(error, "cannot read " + what + ": " + FileErrorText(status.Error));
  };
  FileRead(path.c_str(), nullptr, 0, &status);
  if (!status.Opened || status.Error != 0) return fault();
  const std::string limit = "the " + std::to_string(InputScriptLargest) + " bytes a script may have";
  if (status.FileSize > InputScriptLargest)
    return FileFault(error, what + " is " + std::to_string(status.FileSize) + " bytes long, more than " + limit);

  // Room for one byte past the size, so that a file that grew since is
  // seen, and read again with more room up to one byte past the cap.
  size_t room = static_cast<size_t>(status.FileSize) + 1;
  // A full buffer cannot tell "just fits" from "more to come", so only a short read ends the loop.
  // A file of 100 bytes gets room 101 and is done at 100; had it grown to 150, the next pass would
  // read it from the start with room 202.
  for (;;) {
    text.resize(room);
    const size_t done = FileRead(path.c_str(), text.data(), room, &status);
    if (!status.Opened || status.Error != 0) return fault();
    if (done < room) {
      text.resize(done);
      return true;
    }
    // Room is then the cap plus one and was filled, so the file is over the cap. The min below
    // never lets room go higher, which bounds the loop.
    if (room > InputScriptLargest) {
      text.clear();
      return FileFault(error, what + " grew past " + limit + " while it was read");
    }
    room = std::min(room * 2, InputScriptLargest + 1);
  }
}

bool LoadInputScript(const std::string& path, std::vector<HeadlessInputEvent>& events, InputScriptError& error) {
  std::string text;
  return ReadScriptFile(path, text, error) && ParseInputScript(text, path, events, error);
}
