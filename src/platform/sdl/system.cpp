// Clock, thread start and the exit command on SDL hosts.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/sdl/host.h"
#include "platform/system.h"

namespace sdl {
namespace {

// The threads SystemStartThread started that still run, for a lost
// display's wait. Never destroyed, like the presenter's hand-over: the
// process may end while a thread still counts here.
std::mutex& ThreadsLock = *new std::mutex;
std::condition_variable& ThreadEnded = *new std::condition_variable;
int RunningThreads = 0;
thread_local bool StartedHere = false;  // this thread counts in RunningThreads

void ThreadDone() {
  {
    std::lock_guard<std::mutex> lock(ThreadsLock);
    --RunningThreads;
  }
  ThreadEnded.notify_all();
}

}  // namespace

uint64_t NowMs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

bool WaitForStartedThreads(int ms) {
  std::unique_lock<std::mutex> lock(ThreadsLock);
  const int self = StartedHere ? 1 : 0;
  return ThreadEnded.wait_for(lock, std::chrono::milliseconds(ms), [self] { return RunningThreads <= self; });
}

void LeaveStartedThreads() {
  if (!StartedHere) return;
  StartedHere = false;
  ThreadDone();
}

}  // namespace sdl

uint32_t SystemTickCount() { return static_cast<uint32_t>(sdl::NowMs()); }

bool SystemStartThread(void (*entry)()) {
  {
    std::lock_guard<std::mutex> lock(sdl::ThreadsLock);
    ++sdl::RunningThreads;
  }
  try {
    std::thread([entry] {
      sdl::StartedHere = true;
      entry();
      sdl::LeaveStartedThreads();
    }).detach();
    return true;
  } catch (const std::system_error&) {
    sdl::ThreadDone();
    return false;
  }
}

void SystemPostExitCommand() { sdl::PostExitToMainThread(); }
