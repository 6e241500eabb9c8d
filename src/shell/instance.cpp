#include "shell/instance.h"

#include <cstring>

#include "data/data_file.h"
#include "data/nvram.h"
#include "platform/instance.h"
#include "platform/warning.h"
#include "shell/running_copy.h"
#include "shell/shell_state.h"

namespace {

// 正在執行中
constexpr char RunningChinese[] = "\xA5\xBF\xA6" "b\xB0\xF5\xA6\xE6\xA4\xA4";

// Length of the longest start of `text` within `limit` bytes that does not
// split a double-byte character.
size_t WholeCharacters(const char* text, size_t limit) {
  size_t n = 0;
  while (text[n]) {
    const auto c = static_cast<unsigned char>(text[n]);
    const size_t width = c >= 0x81 && c <= 0xFE && text[n + 1] ? 2 : 1;
    if (n + width > limit) break;
    n += width;
  }
  return n;
}

}  // namespace

std::string RunningInstanceMessage(const char* title, int useChinese) {
  const std::string before = "\"";
  const std::string after = useChinese
                                ? std::string("\" ") + RunningChinese + "\n\nApplication is running"
                                : std::string("\" is running");
  const size_t room = WarningTextSize - 1 - before.size() - after.size();
  return before + std::string(title, WholeCharacters(title, room)) + after;
}

int FindRunningInstance() {
  std::string why;
  char lock[DataPathSize];
  if (NvramLockPath(lock, sizeof lock) == 0) lock[0] = '\0';
  switch (InstanceClaim(lock, TitleText, RunningTitle, RunningTitleSize, why)) {
    case InstanceFound::Alone:
      return 1;
    case InstanceFound::OtherRunning:
      RunningTitle[std::strcspn(RunningTitle, "\r\n")] = '\0';
      TellOfRunningCopy(RunningTitle);
      return 0;
    case InstanceFound::CannotTell:
      break;
  }
  // Whatever keeps the check from being made stops this copy too: going on
  // could let two copies play on one NVRAM file.
  ShowWarning("Cannot tell whether another copy is running: %s", why.c_str());
  return 0;
}

void ReleaseInstanceLock() { InstanceRelease(); }
