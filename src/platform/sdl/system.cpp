// Clock, thread start and the exit command on SDL hosts.

#include <chrono>
#include <system_error>
#include <thread>

#include "platform/sdl/host.h"
#include "platform/system.h"

namespace sdl {

uint64_t NowMs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

}  // namespace sdl

uint32_t SystemTickCount() { return static_cast<uint32_t>(sdl::NowMs()); }

bool SystemStartThread(void (*entry)()) {
  try {
    std::thread(entry).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

void SystemPostExitCommand() { sdl::PostExitToMainThread(); }
