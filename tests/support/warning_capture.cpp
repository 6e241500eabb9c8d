/*
 * Swaps in a sink that gathers warnings in file-wide storage while a capture lives, and puts the
 * previous sink back afterwards. All captures share that storage, so constructing another one
 * empties it.
 */
#include "support/warning_capture.h"

namespace {

std::vector<std::string> CapturedTexts;
std::size_t CapturedCount = 0;

void CaptureSink(const char* text) {
  if (CapturedTexts.size() < WarningCapture::KeptTexts) CapturedTexts.emplace_back(text);
  ++CapturedCount;
}

}  // namespace

WarningCapture::WarningCapture() : previous_(SetWarningSink(CaptureSink)) { Clear(); }

WarningCapture::~WarningCapture() { SetWarningSink(previous_); }

const std::vector<std::string>& WarningCapture::Texts() const { return CapturedTexts; }

std::size_t WarningCapture::Count() const { return CapturedCount; }

void WarningCapture::Clear() {
  CapturedTexts.clear();
  CapturedCount = 0;
}
