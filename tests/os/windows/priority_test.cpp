#include <gtest/gtest.h>

#include <windows.h>

#include "platform/priority.h"

namespace {

DWORD WINAPI ReadOwnPriority(void* result) {
  *static_cast<int*>(result) = GetThreadPriority(GetCurrentThread());
  return 0;
}

// A high-priority process whose main thread is time-critical; a thread
// started afterwards runs at the normal priority of that class.
TEST(SystemRaisePriority, HighClassAndATimeCriticalMainThread) {
  SystemRaisePriority();
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(HIGH_PRIORITY_CLASS));
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_TIME_CRITICAL);
  int other = -100;
  const HANDLE thread = CreateThread(nullptr, 0, ReadOwnPriority, &other, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  EXPECT_EQ(other, THREAD_PRIORITY_NORMAL);
}

// The shutdown's step back: the main thread normal, the class still high.
TEST(SystemRaisePriority, ShutdownReturnsTheMainThreadToNormalInTheHighClass) {
  SystemRaisePriority();
  SystemNormalMainThreadPriority();
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(HIGH_PRIORITY_CLASS));
}

}  // namespace
