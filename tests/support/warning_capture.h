#pragma once
// Records every ShowWarning text while it is alive, so a test can check the
// exact reports and nothing blocks on a box.

#include <string>
#include <vector>

#include "platform/warning.h"

class WarningCapture {
 public:
  WarningCapture();
  ~WarningCapture();
  WarningCapture(const WarningCapture&) = delete;
  WarningCapture& operator=(const WarningCapture&) = delete;

  // Every text since construction or the last Clear(), oldest first. Only
  // the first KeptTexts are kept; Count() counts them all.
  const std::vector<std::string>& Texts() const;
  std::size_t Count() const;
  void Clear();

  static constexpr std::size_t KeptTexts = 1000;

 private:
  WarningSink previous_;
};
