// The event pump of the main thread: window events become the main
// window's messages, keys and mouse go to the input state, and pictures
// handed over by the emulation thread are presented.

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

// While it waits for mail the main thread looks at SDL's queue this often;
// the game reads its input once a frame, every 16 ms or so.
constexpr int EventLookMs = 2;

// A focus change this soon after one of our boxes closed still belongs to it.
constexpr uint64_t BoxFocusGraceMs = 500;

bool FocusTakenByOwnBox() {
  return OwnBoxesOpen.load() > 0 || NowMs() - LastOwnBoxClosedMs.load() < BoxFocusGraceMs;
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
          Dispatch({WindowMessage::Activate});
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          ReleaseAllInput();
          if (!FocusTakenByOwnBox()) Dispatch({WindowMessage::Deactivate});
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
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
    default:
      break;
  }
}

}  // namespace

void SetProcedure(WindowProcedure procedure) { Procedure = procedure; }

bool Dispatch(const WindowEvent& event) {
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
}

void PostExitToMainThread() {
  {
    std::lock_guard<std::mutex> lock(Mail().Lock);
    Mail().Exit = true;
  }
  Mail().Signal.notify_one();
}

void CatchHangUp() { std::signal(SIGHUP, OnHangUp); }

void PumpEvents(int waitMs) {
  if (DisplayIsLost()) {
    // The thread that noticed ends the process; SDL has nothing more to give.
    if (waitMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(std::min(waitMs, EventLookMs)));
    return;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
  if (HangUpSeen) {
    HangUpSeen = 0;
    Dispatch({WindowMessage::Close});
  }
  bool exit = false;
  {
    std::unique_lock<std::mutex> lock(Mail().Lock);
    if (waitMs > 0)
      Mail().Signal.wait_for(lock, std::chrono::milliseconds(std::min(waitMs, EventLookMs)),
                             [] { return Mail().Picture || Mail().Exit; });
    Mail().Picture = false;
    std::swap(exit, Mail().Exit);
  }
  ServicePresent();
  if (exit) Dispatch({WindowMessage::Command, ExitCommand});
}

}  // namespace sdl
