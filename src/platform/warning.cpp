/*
 * Formats warnings into a fixed buffer for one replaceable sink, while detail lines bypass it and
 * go straight to stderr.
 */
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
  // The text lives in this call's stack frame, so a sink that keeps it must copy it.
  CurrentSink(text);
}

void LogDetail(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fprintf(stderr, "%s\n", text);
  std::fflush(stderr);
}

WarningSink SetWarningSink(WarningSink sink) {
  WarningSink previous = CurrentSink;
  // CurrentSink is never null, so ShowWarning calls it unchecked.
  CurrentSink = sink ? sink : StderrSink;
  return previous;
}
