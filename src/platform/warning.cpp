#include "platform/warning.h"

#include <cstdarg>
#include <cstdio>

namespace {

void StderrSink(const char* text) {
  std::fprintf(stderr, "WARNING: %s\n", text);
}

WarningSink CurrentSink = StderrSink;

}  // namespace

void ShowWarning(const char* format, ...) {
  char text[WarningTextSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  CurrentSink(text);
}

WarningSink SetWarningSink(WarningSink sink) {
  WarningSink previous = CurrentSink;
  CurrentSink = sink ? sink : StderrSink;
  return previous;
}
