// The window system's own windows under a display: the dialogs as Windows
// makes them from the templates, the dialog manager's keys and clicks on
// them, and the single-instance check among real top-level windows. Every
// case is skipped where no window can be made (Wine without a display).

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/instance.h"
#include "platform/win32/host.h"
#include "shell/dialog_templates.h"
#include "shell/dialogs.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "shell/template_dialogs.h"
#include "video/display.h"

namespace {

// Tries once to make a small hidden popup of the system's own STATIC class and keeps the answer in
// a function static, so the tests that ask later in the same process get the same answer without
// another probe.
bool WindowsCanBeMade() {
  static const bool can = [] {
    HWND probe = CreateWindowExA(0, "STATIC", "probe", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    if (probe) DestroyWindow(probe);
    return probe != nullptr;
  }();
  return can;
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in: from a
// helper it would leave only the helper, and the test would run on.
#define SKIP_WITHOUT_DISPLAY() \
  if (!WindowsCanBeMade()) GTEST_SKIP() << "no window can be made here (no display)"

// Empties this thread's queue and returns as soon as nothing is left; it does not wait for
// messages still to come.
void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// Returns 1 for Open and 0 for the rest, so the procedure adds no behaviour of its own to the
// dialog under test.
int OpenOnly(const DialogEvent& event) { return event.Message == DialogMessage::Open ? 1 : 0; }

// One control as the template describes it. Units borrows RECT but holds a width and height in
// right and bottom, so the test adds left and top before it converts: {105, 31, 88, 72} ends at
// 193, 103.
struct Expected {
  int Id;
  const char* Class;
  RECT Units;  // x, y, width, height
  DWORD Style;
  const char* Text;
};

TEST(Win32Dialogs, WindowsMakesTheControlsOfTheTemplates) {
  SKIP_WITHOUT_DISPLAY();
  struct Case {
    const char* Name;
    const DialogTemplate* Template;
    SIZE Units;
    std::vector<Expected> Controls;
  };
  constexpr DWORD Button = BS_CENTER | BS_VCENTER | BS_MULTILINE | WS_TABSTOP | WS_VISIBLE | WS_CHILD;
  constexpr DWORD Label = SS_CENTER | SS_CENTERIMAGE | WS_VISIBLE | WS_CHILD;
  // The controls stand in template order, since the test pairs them with the dialog's children by
  // index.
  const Case cases[] = {
      {"operation method", &OperationMethodTemplate, {200, 110},
       {{1024, "Static", {7, 7, 186, 18}, Label | SS_SUNKEN, ""},
        {1026, "Button", {105, 31, 88, 72}, Button | BS_DEFPUSHBUTTON, ""},
        {1025, "Button", {7, 31, 88, 72}, Button, ""}}},
      {"please wait", &WaitTemplate, {166, 46},
       {{1024, "Static", {7, 5, 152, 16}, Label, ""},
        {0xFFFF, "Static", {7, 25, 152, 16}, Label, "Setup System, Please Wait......"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto dialog = static_cast<HWND>(WindowCreateDialog(*c.Template, OpenOnly));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(IsWindowVisible(dialog));
    const DWORD style = static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE));
    // WS_CAPTION is two bits, border and dialog frame. Masking and comparing with WS_POPUP alone
    // demands that both are clear, as well as the system menu.
    EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU), static_cast<DWORD>(WS_POPUP));
    RECT client{0, 0, c.Units.cx, c.Units.cy};
    // Dialog units depend on the dialog's font, so the expected pixels are worked out by the
    // dialog itself and not written as fixed numbers.
    MapDialogRect(dialog, &client);
    RECT got{};
    GetClientRect(dialog, &got);
    EXPECT_EQ(got.right, client.right);
    EXPECT_EQ(got.bottom, client.bottom);
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      children.push_back(child);
    // Must stop the test on a mismatch: the loop below indexes Controls by the number of children
    // found.
    ASSERT_EQ(children.size(), c.Controls.size());
    for (size_t i = 0; i < children.size(); ++i) {
      const Expected& e = c.Controls[i];
      SCOPED_TRACE(e.Id);
      HWND control = children[i];  // in template order
      EXPECT_EQ(GetDlgCtrlID(control), e.Id);
      char className[32] = "";
      GetClassNameA(control, className, sizeof className);
      EXPECT_STREQ(className, e.Class);
      // The mask drops bits 14 and 15 on both sides, so a difference there does not count.
      // SS_SUNKEN (0x1000) and BS_MULTILINE (0x2000) lie below them and are still compared.
      EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE)) & 0xFFFF3FFFu, e.Style & 0xFFFF3FFFu);
      RECT want{e.Units.left, e.Units.top, e.Units.left + e.Units.right, e.Units.top + e.Units.bottom};
      MapDialogRect(dialog, &want);
      RECT at{};
      GetWindowRect(control, &at);
      // From screen to dialog client coordinates; the count of 2 treats the RECT as its two corner
      // points.
      MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&at), 2);
      EXPECT_EQ(at.left, want.left);
      EXPECT_EQ(at.top, want.top);
      EXPECT_EQ(at.right, want.right);
      EXPECT_EQ(at.bottom, want.bottom);
      char text[64] = "";
      GetWindowTextA(control, text, sizeof text);
      EXPECT_STREQ(text, e.Text);
    }
    WindowDestroyDialog(dialog);
    EXPECT_FALSE(WindowDialogExists(dialog));
  }
}

// What the timer does once the dialog is up.
// Tab moves the focus; Space then goes, on the next tick, to where it went.
enum class Act { Enter, EscapeThenEnter, Close, ClickMouse, Tab, Space };
// A global because a timer procedure gets no argument of the caller's. The test sets it before
// each question, and Press itself turns Tab into Space.
Act Action;

// Knows the dialog by its MouseControl child, and passes over it while it is hidden, so no key is
// posted before the dialog is shown.
BOOL CALLBACK FindOperationDialog(HWND w, LPARAM p) {
  if (GetDlgItem(w, MouseControl) && IsWindowVisible(w)) *reinterpret_cast<HWND*>(p) = w;
  return TRUE;
}

// Looks only among this thread's windows; null when no such dialog is visible.
HWND OperationDialog() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindOperationDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Posted, not sent, so that the keys go through the message loop, where the dialog manager can see
// them. The key-up's lParam sets bits 30 and 31 (key was down, now released) over a repeat count
// of 1.
void PostKey(HWND to, WPARAM key) {
  PostMessageA(to, WM_KEYDOWN, key, 1);
  PostMessageA(to, WM_KEYUP, key, 0xC0000001);
}

// Runs from the message loop inside ChooseOperationMethod, when the timer's message is dispatched.
// Until the dialog is visible it leaves the timer running and tries again at the next tick.
void CALLBACK Press(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = OperationDialog();
  if (!dialog) return;
  HWND focus = GetFocus();
  if (Action == Act::Tab) {
    PostKey(focus ? focus : dialog, VK_TAB);
    // The posted Tab is handled only after this returns. A Space posted now would still be
    // addressed to the control that had the focus before.
    Action = Act::Space;
    return;
  }
  // From here the act is done once; a timer left running could post it again.
  KillTimer(nullptr, id);
  // GetFocus gives null when no window of this thread has the focus.
  if (!focus) focus = GetDlgItem(dialog, KeyboardControl);
  switch (Action) {
    case Act::Enter:
      PostKey(focus, VK_RETURN);
      break;
    case Act::EscapeThenEnter:
      PostKey(focus, VK_ESCAPE);
      // Already queued behind the Escape, before either is handled: it must not turn the ended
      // question into a choice.
      PostKey(focus, VK_RETURN);
      break;
    case Act::Close:
      PostMessageA(dialog, WM_CLOSE, 0, 0);
      break;
    case Act::Tab:
      break;
    case Act::Space:
      EXPECT_EQ(GetDlgCtrlID(focus), MouseControl);
      PostKey(focus, VK_SPACE);
      break;
    case Act::ClickMouse:
      PostMessageA(GetDlgItem(dialog, MouseControl), BM_CLICK, 0, 0);
      break;
  }
}

TEST(Win32Dialogs, TheDialogManagersKeysAndClicksChoose) {
  SKIP_WITHOUT_DISPLAY();
  // Mode alone does not tell the outcomes apart: 1 stands both for a question ended without a
  // choice and for the left button, so Chosen is checked with it.
  struct Case {
    const char* Name;
    Act What;
    bool Chosen;
    int Mode;
  };
  const Case cases[] = {
      {"Enter at once", Act::Enter, true, 0},
      {"Escape ends the question, Enter comes too late", Act::EscapeThenEnter, false, 1},
      {"the dialog's close ends it too", Act::Close, false, 1},
      {"Tab to the left button, Space", Act::Tab, true, 1},
      {"a click on the left button", Act::ClickMouse, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Action = c.What;
    ControlModeChosen = 0;
    CloseRequested = 0;
    // Neither of the expected modes, so the value checked below must have been written by the
    // call.
    ControlMode = -1;
    // The poll sleeps between messages; the timer's are among those that
    // wake it.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, Press);
    // Does not return until the question is over, which is why the timer is set beforehand.
    EXPECT_EQ(ChooseOperationMethod(), c.Chosen);
    KillTimer(nullptr, timer);
    EXPECT_EQ(ControlModeChosen, c.Chosen ? 1 : 0);
    EXPECT_EQ(ControlMode, c.Mode);
    EXPECT_EQ(OperationDialog(), nullptr);  // destroyed
    // Clears what the case left in the queue, such as the late Enter, before the next dialog
    // opens.
    Pump();
  }
}

// Pixels of `control` darker than its face: its text, where it is painted.
int InkedPixels(HWND control) {
  RECT r{};
  GetClientRect(control, &r);
  HDC dc = GetDC(control);
  int inked = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const COLORREF p = GetPixel(dc, x, y);
      // Dark means a channel sum below 288, an average under 96: black text sums to 0 and counts,
      // a face of 192, 192, 192 sums to 576 and does not.
      if (p != CLR_INVALID && GetRValue(p) + GetGValue(p) + GetBValue(p) < 3 * 96) ++inked;
    }
  ReleaseDC(control, dc);
  return inked;
}

// Nothing is pumped while the game data loads, and a box of a failed load
// comes over the panel: its lines must be painted when it is shown.
TEST(Win32Dialogs, TheWaitDialogIsPaintedWhenShownWithoutAPump) {
  SKIP_WITHOUT_DISPLAY();
  for (int chinese : {0, 1}) {
    SCOPED_TRACE(chinese);
    UseChinese = chinese;
    // No Pump between this and the pixel counts: it would deliver the paint messages and hide a
    // dialog that was not painted on showing.
    ASSERT_TRUE(ShowWaitDialog());
    const auto dialog = static_cast<HWND>(WaitDialog);
    HWND first = GetWindow(dialog, GW_CHILD);
    ASSERT_NE(first, nullptr);
    HWND second = GetWindow(first, GW_HWNDNEXT);
    ASSERT_NE(second, nullptr);
    EXPECT_GT(InkedPixels(second), 30) << "the English line is not painted";
    if (chinese) {
      EXPECT_GT(InkedPixels(first), 30) << "the Chinese line is not painted";
    }
    CloseWaitDialog();
    Pump();
  }
  UseChinese = 0;
}

TEST(Win32Dialogs, TheWaitDialogStandsCentredAndClosesOnOk) {
  SKIP_WITHOUT_DISPLAY();
  UseChinese = 0;
  ASSERT_TRUE(ShowWaitDialog());
  const auto dialog = static_cast<HWND>(WaitDialog);
  EXPECT_TRUE(IsWindowVisible(dialog));
  RECT r{};
  GetWindowRect(dialog, &r);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // Equal margins in whole pixels: a 333 wide dialog on a 1024 wide screen starts at 691 / 2 =
  // 345.
  EXPECT_EQ(r.left, (sw + 0 - (r.right - r.left)) / 2);
  EXPECT_EQ(r.top, (sh + 0 - (r.bottom - r.top)) / 2);
  CloseWaitDialog();
  EXPECT_FALSE(IsWindow(dialog));
  Pump();
}

// A top-level window of `className` (registered here) titled `title`.
HWND MakeWindow(const char* className, const char* title) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = className;
  // Fails harmlessly when the class is registered already, as for the second and third
  // OtherGameClass window; the first registration then serves.
  RegisterClassExA(&wc);
  // Made without WS_VISIBLE, so the check has to find windows that are not shown.
  return CreateWindowExA(0, className, title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
}

// The title of the last window, in the system's order, that the check is
// to match.
struct LastWalk {
  const std::vector<HWND>* Matching;
  std::string Last;
};

// Overwrites Last at each match and lets the walk go on to its end, so the last match remains.
BOOL CALLBACK NoteMatch(HWND w, LPARAM p) {
  auto& walk = *reinterpret_cast<LastWalk*>(p);
  for (HWND m : *walk.Matching)
    if (m == w) {
      char t[256] = "";
      GetWindowTextA(w, t, sizeof t);
      walk.Last = t;
    }
  return TRUE;
}

// Works out the expected title independently of the check, by the same system order; empty if no
// window matches.
std::string LastOf(const std::vector<HWND>& matching) {
  LastWalk walk{&matching, ""};
  EnumWindows(NoteMatch, reinterpret_cast<LPARAM>(&walk));
  return walk.Last;
}

TEST(Win32Instance, TheCheckFindsTheClassOrASiblingsTitleAndNamesTheLast) {
  SKIP_WITHOUT_DISPLAY();
  char title[256];
  std::string why;
  const auto check = [&] { return InstanceClaim("", "ours", title, sizeof title, why); };
  // The rest needs a desktop with no matching window, so a copy already running stops the test
  // here and is named.
  ASSERT_EQ(check(), InstanceFound::Alone) << "a window of the class exists already: " << title;

  std::vector<HWND> made;
  // Only the class counts for the class name: a title that is the class is
  // no match, nor a sibling's title in other letters.
  made.push_back(MakeWindow("OtherGameClass", "QEX-PC-GAME"));
  made.push_back(MakeWindow("OtherGameClass", "_quillmont_"));
  // Lacks the underscores of the title that matches further down and ends in a space.
  made.push_back(MakeWindow("OtherGameClass", "VESPERLOOM "));
  for (HWND w : made) ASSERT_NE(w, nullptr);
  EXPECT_EQ(check(), InstanceFound::Alone);

  HWND first = MakeWindow(InstanceWindowClass, "First copy");
  ASSERT_NE(first, nullptr);
  made.push_back(first);
  EXPECT_EQ(check(), InstanceFound::OtherRunning);
  EXPECT_STREQ(title, "First copy");

  HWND sibling = MakeWindow("SiblingClass", "_VESPERLOOM_");
  ASSERT_NE(sibling, nullptr);
  made.push_back(sibling);
  EXPECT_EQ(check(), InstanceFound::OtherRunning);
  // With two matches the answer depends on the window order, so it is asked of the system and not
  // assumed.
  EXPECT_EQ(title, LastOf({first, sibling}));

  // Bring the other one to the top of the order: the last one changes.
  SetWindowPos(sibling, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Both orders are tried in turn, so a check that favoured the class match or the title match
  // whatever the order would fail one of them.
  SetWindowPos(first, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(check(), InstanceFound::OtherRunning);
  EXPECT_EQ(title, LastOf({first, sibling}));
  SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(sibling, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(check(), InstanceFound::OtherRunning);
  EXPECT_EQ(title, LastOf({first, sibling}));

  for (HWND w : made) DestroyWindow(w);
  // Alone again: the answer follows the windows that exist now, not an earlier finding.
  EXPECT_EQ(check(), InstanceFound::Alone);
}

}  // namespace
