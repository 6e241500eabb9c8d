#pragma once
// The headless runner's input script: one event per line, read from a file
// the person running it names.
//
//   FRAME down KEY        FRAME up KEY
//   FRAME move DX DY      FRAME button down [B]     FRAME button up [B]
//   FRAME stick X Y       (the pad's left stick, -1000..1000 each)
//
// Blank lines and text after '#' are ignored; a line may end in LF or CRLF.
// Keys are named (ESCAPE, F1, NUMPAD0 .. NUMPAD9, A, RETURN, ...; any case,
// "DIK_" in front allowed; DIK_1 for the number row's 1, since a bare
// number is a key code 1..255), pad buttons as PAD_A, PAD_BACK, ...

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless.h"

// Longest line in bytes, its line end not counted. A longer one is refused,
// so that a file of no line ends is not taken in as one endless line.
inline constexpr size_t InputScriptLongestLine = 4096;
// Largest script file in bytes; a larger one is refused before it is read.
inline constexpr size_t InputScriptLargest = size_t{16} << 20;

// The first fault found in a script or its file.
struct InputScriptError {
  size_t Line = 0;      // 1-based number of the line at fault; 0 when the fault is the file itself
  std::string Message;  // for a person: names the file, and the line when there is one
};

// Whole number `text` in [low, high]: decimal (leading zeros too) or 0x
// hexadecimal, with an optional sign, and nothing else (no spaces, no NUL
// bytes).
bool ParseInteger(std::string_view text, long long low, long long high, long long& value);

// Parses `text`, a whole script, into `events` in line order. On a bad line
// returns false with `error` naming `name` and the line, and `events` holding
// the events of the lines before it.
bool ParseInputScript(std::string_view text, std::string_view name, std::vector<HeadlessInputEvent>& events,
                      InputScriptError& error);

// Reads the script file at `path` into `text`. Refuses, without waiting on
// it, anything but a regular file (a folder, a FIFO, a device), and a file
// larger than InputScriptLargest. The one place that opens the file.
bool ReadScriptFile(const std::string& path, std::string& text, InputScriptError& error);

// ReadScriptFile, then ParseInputScript with the path as the name.
bool LoadInputScript(const std::string& path, std::vector<HeadlessInputEvent>& events, InputScriptError& error);
