// ShowWarning as a modal message box without owner window, caption
// "WARNING", error icon, OK. It blocks the calling thread only: SDL shows
// the box from a helper of its own, so the main thread keeps serving the
// window meanwhile. The text also goes to stderr, for logs and where no
// box can be shown; once the display is lost it goes only there.

#include <cstdio>

#include "platform/sdl/host.h"
#include "platform/warning.h"

namespace {

void BoxSink(const char* text) {
  const std::string shown = sdl::Utf8(text);
  std::fprintf(stderr, "WARNING: %s\n", shown.c_str());
  std::fflush(stderr);
  if (sdl::DisplayIsLost()) return;  // no box can be shown, stderr is all there is
  ++sdl::OwnBoxesOpen;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "WARNING", shown.c_str(), nullptr);
  sdl::LastOwnBoxClosedMs = sdl::NowMs();
  --sdl::OwnBoxesOpen;
}

}  // namespace

void WindowUseWarningBoxes() { SetWarningSink(BoxSink); }
