// The event pump of the main thread: window events become the main
// window's messages, keys and mouse go to the input state, and pictures
// handed over by the emulation thread are presented.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/sdl/host.h"

namespace sdl {
namespace {

WindowProcedure Procedure = nullptr;

// Mail from the other threads to the main thread: a picture to present and
// the exit command. It is kept off SDL's event queue, so that no thread but
// the main one ever calls into SDL's video side. Never destroyed, like the
// presenter's hand-over: a thread may still wait on it while the process
// ends.
struct Mailbox {
  std::mutex Lock;
  std::condition_variable Signal;
  bool Picture = false;
  bool Exit = false;
  // A box another thread asks for, and its answer once the main thread
  // has run it.
  const BoxLayout* Box = nullptr;
  int BoxAnswer = 0;
  bool BoxAnswered = false;
  std::condition_variable Answered;
};
Mailbox& Mail() {
  static Mailbox* const box = new Mailbox;
  return *box;
}

// A hang-up (the terminal or the session going away) is a close request
// like SIGTERM, which SDL itself turns into a quit; the handler only marks
// it, the pump passes it on.
volatile std::sig_atomic_t HangUpSeen = 0;
extern "C" void OnHangUp(int) { HangUpSeen = 1; }

// Where the display connection's descriptor is not known (another driver
// than x11), the main thread looks at SDL's queue this often while it
// waits for mail; the game reads its input once a frame, every 16 ms or so.
constexpr int EventLookMs = 2;

// The main thread sleeps in poll() on the X connection and on this pipe,
// which mail wakes with a byte: no polling while nothing happens. Made
// once, never closed (a thread may post while the process ends).
int WakePipe[2] = {-1, -1};

void MakeWakePipe() {
  if (WakePipe[0] >= 0) return;
  if (pipe2(WakePipe, O_NONBLOCK | O_CLOEXEC) != 0) WakePipe[0] = WakePipe[1] = -1;
}

void WakeUp() {
  if (WakePipe[1] < 0) return;
  const char byte = 1;
  // A full pipe wakes as well as one more byte would.
  ssize_t written = write(WakePipe[1], &byte, 1);
  (void)written;
}

bool MailWaiting() { return Mail().Picture || Mail().Exit || Mail().Box; }

// Waits up to `ms` for mail or for the display to send something.
void WaitForWork(int ms) {
  const int x = X11ConnectionFd();
  if (x < 0 || WakePipe[0] < 0) {
    std::unique_lock<std::mutex> lock(Mail().Lock);
    Mail().Signal.wait_for(lock, std::chrono::milliseconds(std::min(ms, EventLookMs)), MailWaiting);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(Mail().Lock);
    if (MailWaiting()) return;
  }
  pollfd fds[2] = {{x, POLLIN, 0}, {WakePipe[0], POLLIN, 0}};
  if (poll(fds, 2, ms) > 0 && (fds[1].revents & POLLIN)) {
    char drain[64];
    while (read(WakePipe[0], drain, sizeof drain) > 0) {
    }
  }
}

// A focus change this soon after one of our boxes closed, or after the
// window changed between full screen and a window, still belongs to it.
constexpr uint64_t FocusGraceMs = 500;

bool FocusTakenByOwnChange() {
  return OwnBoxesOpen.load() > 0 || NowMs() - LastOwnBoxClosedMs.load() < FocusGraceMs;
}

// A focus loss seen during such a change: once the change is over, the
// window is asked whether it has the focus back.
bool FocusLossPending = false;

void CheckPendingFocusLoss() {
  if (!FocusLossPending || FocusTakenByOwnChange()) return;
  FocusLossPending = false;
  SDL_Window* window = MainWindow();
  if (window && !(SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS)) Dispatch({WindowMessage::Deactivate});
}

void RunMailedBox() {
  const BoxLayout* box = nullptr;
  {
    std::lock_guard<std::mutex> lock(Mail().Lock);
    box = Mail().Box;
  }
  if (!box) return;
  const int answer = RunBoxHere(*box);
  {
    std::lock_guard<std::mutex> lock(Mail().Lock);
    Mail().Box = nullptr;
    Mail().BoxAnswer = answer;
    Mail().BoxAnswered = true;
  }
  Mail().Answered.notify_all();
}

void Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:  // the last window closed, SIGINT, SIGTERM
    case SDL_APP_TERMINATING:
      Dispatch({WindowMessage::Close});
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          Dispatch({WindowMessage::Close});
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          FocusLossPending = false;
          Dispatch({WindowMessage::Activate});
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          ReleaseAllInput();
          if (FocusTakenByOwnChange())
            FocusLossPending = true;
          else
            Dispatch({WindowMessage::Deactivate});
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          ShowAgain();
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      if (e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
        // Alt+Enter is the window's: the game does not see that Enter.
        if (!e.key.repeat) ToggleFullScreen();
        Dispatch({WindowMessage::Key});
        break;
      }
      [[fallthrough]];
    case SDL_KEYUP:
      KeyEvent(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
      Dispatch({WindowMessage::Key});
      break;
    case SDL_TEXTINPUT:
      Dispatch({WindowMessage::Key});
      break;
    case SDL_MOUSEMOTION:
      MouseMotion(e.motion.xrel, e.motion.yrel);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      MouseButton(e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      GamePadEvent(e);
      break;
    default:
      break;
  }
}

}  // namespace

void SetProcedure(WindowProcedure procedure) { Procedure = procedure; }

bool Dispatch(const WindowEvent& event) {
  if (event.Message == WindowMessage::Close) CloseWasRequested = true;
  if (!Procedure) return false;
  Procedure(event);
  return true;
}

void WakeMainThread() {
  {
    std::lock_guard<std::mutex> lock(Mail().Lock);
    Mail().Picture = true;
  }
  Mail().Signal.notify_one();
  WakeUp();
}

void PostExitToMainThread() {
  {
    std::lock_guard<std::mutex> lock(Mail().Lock);
    Mail().Exit = true;
  }
  Mail().Signal.notify_one();
  WakeUp();
}

void CatchHangUp() {
  MakeWakePipe();
  std::signal(SIGHUP, OnHangUp);
}

void HoldFocusLoss() { LastOwnBoxClosedMs = NowMs(); }

int RunBoxOnMainThread(const BoxLayout& box) {
  if (OnMainThread()) return RunBoxHere(box);
  if (DisplayIsLost()) return BoxNotShown;
  std::unique_lock<std::mutex> lock(Mail().Lock);
  // One box at a time; a second asker waits for the first's answer.
  // Looked at every 100 ms as well: a lost display tells nobody.
  constexpr auto Look = std::chrono::milliseconds(100);
  while (!Mail().Answered.wait_for(lock, Look, [] { return Mail().Box == nullptr || DisplayIsLost(); })) {
  }
  Mail().Box = &box;
  Mail().BoxAnswered = false;
  lock.unlock();
  Mail().Signal.notify_one();
  WakeUp();
  lock.lock();
  while (!Mail().Answered.wait_for(lock, Look, [] { return Mail().BoxAnswered || DisplayIsLost(); })) {
  }
  if (!Mail().BoxAnswered) return BoxNotShown;
  Mail().BoxAnswered = false;
  return Mail().BoxAnswer;
}

void PumpEvents(int waitMs) {
  if (DisplayIsLost()) {
    // The thread that noticed ends the process; SDL has nothing more to give.
    if (waitMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(std::min(waitMs, EventLookMs)));
    return;
  }
  ServiceTestPad();
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
  if (waitMs > 0) {
    // Nothing touches the display between the drain above and the wait,
    // so no event can sit unseen in the X library's queue meanwhile.
    WaitForWork(waitMs);
    while (SDL_PollEvent(&e)) Handle(e);
  }
  if (HangUpSeen) {
    HangUpSeen = 0;
    Dispatch({WindowMessage::Close});
  }
  bool exit = false;
  {
    std::lock_guard<std::mutex> lock(Mail().Lock);
    Mail().Picture = false;
    std::swap(exit, Mail().Exit);
  }
  CheckPendingFocusLoss();
  RunMailedBox();
  ServicePresent();
  if (exit) Dispatch({WindowMessage::Command, ExitCommand});
}

}  // namespace sdl
