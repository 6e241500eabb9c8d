// The clock, the thread start and the exit command on Win32.

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>

#include "hidden_window.h"
#include "platform/system.h"

namespace {

TEST(Win32System, TickCountCountsMilliseconds) {
  const uint32_t before = SystemTickCount();
  Sleep(100);
  const uint32_t elapsed = SystemTickCount() - before;  // unsigned: right across a wrap too
  // The tick may run in steps of the system timer (up to 16 ms).
  EXPECT_GE(elapsed, 80u);
  EXPECT_LT(elapsed, 10000u);
}

std::atomic<DWORD> EntryThread{0};
HANDLE EntryDone = nullptr;

void Entry() {
  EntryThread = GetCurrentThreadId();
  SetEvent(EntryDone);
}

TEST(Win32System, StartThreadRunsTheEntryOnAThreadOfItsOwn) {
  EntryDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(EntryDone, nullptr);
  ASSERT_TRUE(SystemStartThread(Entry));
  ASSERT_EQ(WaitForSingleObject(EntryDone, 10000), WAIT_OBJECT_0);
  EXPECT_NE(EntryThread.load(), 0u);
  EXPECT_NE(EntryThread.load(), GetCurrentThreadId());
  CloseHandle(EntryDone);
}

TEST(Win32System, StartThreadRefusesNoEntry) { EXPECT_FALSE(SystemStartThread(nullptr)); }

TEST(Win32System, ExitCommandIsCommand102PostedToTheMainWindow) {
  HiddenMainWindow window;
  ASSERT_NE(window.Handle(), nullptr);
  SystemPostExitCommand();
  MSG message{};
  ASSERT_TRUE(PeekMessageA(&message, window.Handle(), 0, 0, PM_REMOVE));
  EXPECT_EQ(message.hwnd, window.Handle());
  EXPECT_EQ(message.message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(message.wParam, 102u);
  EXPECT_EQ(message.lParam, 0);
  // Posted once, not sent again.
  EXPECT_FALSE(PeekMessageA(&message, window.Handle(), WM_COMMAND, WM_COMMAND, PM_REMOVE));
}

}  // namespace
