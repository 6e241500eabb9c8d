/*
 * Sets the flag by which StartUp turns a failed instance check into a normal exit, then logs the
 * message or, failing to raise the other window, shows it.
 */
#include "shell/running_copy.h"

#include <string>

#include "platform/warning.h"
#include "shell/instance.h"
#include "shell/shell_state.h"
#include "shell/window.h"
#include "video/text.h"

void TellOfRunningCopy(const char* title) {
  AnotherCopyRuns = 1;
  const std::string message = RunningInstanceMessage(title, UseChinese);
  if (WindowBringRunningCopyForward()) {
    LogDetail("%s (brought to the front)", TextToUtf8(message.c_str()).c_str());
    return;
  }
  ShowWarning("%s", message.c_str());
}
