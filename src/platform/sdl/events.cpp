// The event pump of the main thread: window events become the main
// window's messages, keys and mouse go to the input state, and pictures
// handed over by the emulation thread are presented.

#include "platform/sdl/host.h"

namespace sdl {
namespace {

WindowProcedure Procedure = nullptr;
std::atomic<uint32_t> UserType{0};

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
      if (UserType != 0 && e.type == UserType) {
        if (e.user.code == ExitCommandCode) Dispatch({WindowMessage::Command, ExitCommand});
        else ServicePresent();
      }
      break;
  }
}

}  // namespace

uint32_t UserEventType() {
  if (UserType == 0) UserType = SDL_RegisterEvents(1);
  return UserType;
}

void SetProcedure(WindowProcedure procedure) { Procedure = procedure; }

void Dispatch(const WindowEvent& event) {
  if (Procedure) Procedure(event);
}

void WakeMainThread() {
  SDL_Event event{};
  event.type = UserEventType();
  event.user.code = WakeCode;
  SDL_PushEvent(&event);
}

void PumpEvents(int waitMs) {
  SDL_Event e;
  if (waitMs > 0 && SDL_WaitEventTimeout(&e, waitMs)) Handle(e);
  while (SDL_PollEvent(&e)) Handle(e);
  ServicePresent();
}

}  // namespace sdl
