// Arbitrary bytes as the headless runner's input script. The parser must
// not crash; a refusal must name a line the text has, in a message of
// printable characters of bounded length; every event it gives must be in
// range; and the events, written out again as a script, must parse back to
// the same events.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pad.h"
#include "runtime/controls.h"
#include "shell/input_script.h"

namespace {

using Kind = HeadlessInputEvent::Kind;

[[noreturn]] void Fail(const char* what, const std::string& detail = "") {
  std::fprintf(stderr, "fuzz_input_script: %s %s\n", what, detail.c_str());
  std::abort();
}

size_t LineCount(std::string_view text) {
  size_t lines = 0;
  for (const char c : text) lines += c == '\n';
  return lines + (!text.empty() && text.back() != '\n');
}

bool InRange(const HeadlessInputEvent& e) {
  switch (e.What) {
    case Kind::KeyDown:
    case Kind::KeyUp:
      return e.A >= 1 && e.A <= 255 && e.B == 0;
    case Kind::MouseMove:
      return e.A >= -1000000 && e.A <= 1000000 && e.B >= -1000000 && e.B <= 1000000;
    case Kind::ButtonDown:
    case Kind::ButtonUp:
      return e.A >= 0 && e.A <= 3 && e.B == 0;
    case Kind::PadDown:
    case Kind::PadUp:
      return e.A >= 0 && e.A < PadButtonCount && e.B == 0;
    case Kind::PadStick:
      return e.A >= PadAxisLowest && e.A <= PadAxisHighest && e.B >= PadAxisLowest && e.B <= PadAxisHighest;
  }
  return false;
}

// One script line for the event, the key as a code, the pad button by name.
std::string Line(const HeadlessInputEvent& e) {
  const std::string frame = std::to_string(e.Frame);
  switch (e.What) {
    case Kind::KeyDown:
      return frame + " down " + std::to_string(e.A);
    case Kind::KeyUp:
      return frame + " up " + std::to_string(e.A);
    case Kind::MouseMove:
      return frame + " move " + std::to_string(e.A) + " " + std::to_string(e.B);
    case Kind::ButtonDown:
      return frame + " button down " + std::to_string(e.A);
    case Kind::ButtonUp:
      return frame + " button up " + std::to_string(e.A);
    case Kind::PadDown:
      return frame + " down " + InputName(static_cast<InputCode>(PadInputBase + e.A));
    case Kind::PadUp:
      return frame + " up " + InputName(static_cast<InputCode>(PadInputBase + e.A));
    case Kind::PadStick:
      return frame + " stick " + std::to_string(e.A) + " " + std::to_string(e.B);
  }
  return {};
}

bool Same(const HeadlessInputEvent& a, const HeadlessInputEvent& b) {
  return a.Frame == b.Frame && a.What == b.What && a.A == b.A && a.B == b.B;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<HeadlessInputEvent> events;
  InputScriptError error;
  if (!ParseInputScript(text, "fuzz.txt", events, error)) {
    if (error.Line == 0 || error.Line > LineCount(text)) Fail("the refusal names no line of the text:", error.Message);
    if (error.Message.rfind("fuzz.txt:" + std::to_string(error.Line) + ": ", 0) != 0)
      Fail("the refusal does not start with the file and line:", error.Message);
    // Every byte of a line may show as \xHH.
    if (error.Message.size() > 4 * InputScriptLongestLine + 200) Fail("the refusal is too long");
    for (const char c : error.Message)
      if (c < 0x20 || c > 0x7E) Fail("the refusal holds a byte that does not print");
  }

  std::string again;
  for (const HeadlessInputEvent& e : events) {
    if (!InRange(e)) Fail("an event out of range:", Line(e));
    again += Line(e);
    again += '\n';
  }
  std::vector<HeadlessInputEvent> reread;
  if (!ParseInputScript(again, "again.txt", reread, error))
    Fail("written out, the events do not parse:", error.Message);
  if (reread.size() != events.size()) Fail("written out, the events parse to a different number");
  for (size_t i = 0; i < events.size(); ++i)
    if (!Same(events[i], reread[i])) Fail("written out, an event parses differently:", Line(events[i]));
  return 0;
}
