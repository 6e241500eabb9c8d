#include "video/key_help.h"

#include <cstring>

#include "platform/display.h"
#include "platform/input.h"
#include "runtime/emulation.h"
#include "runtime/input.h"
#include "runtime/sound_output.h"
#include "shell/shell_state.h"
#include "video/display.h"
#include "video/key_help_screen.h"

void BeginKeyHelp() {
  PauseSound(true);
  if (lpDDSBack) {
    SurfaceFill(lpDDSBack, &ViewportRect, 0);
    uint8_t* pixels = nullptr;
    int pitch = 0;
    if (SurfaceLock(lpDDSBack, &pixels, &pitch)) {
      HelpText texts[HelpTextLimit];
      const int n =
          LayOutKeyHelp(UseChinese, ViewportRect.Left, ViewportRect.Top, CurrentMode.Width, texts);
      DrawKeyHelp(PixelTarget{pixels, CurrentMode.Width, CurrentMode.Height, pitch}, texts, n);
      SurfaceUnlock(lpDDSBack);
    }
  }
  if (lpDDSPrimary) SurfaceFlip(lpDDSPrimary);
}

bool KeyHelpPoll() {
  // An unreadable keyboard holds no key, F1 neither: the help ends.
  InputAcquire(lpDIDKeyboard);
  ReadControls();
  if ((ControlKeys[KeyF1] & 0x80) == 0) return false;
  // The run ending (the program lost the focus, or is asked to close)
  // ends the screen too.
  if (RunFlag.load(std::memory_order_relaxed) == 0) return false;
  DisplayWaitForVerticalBlank(lpDD);
  return true;
}

void EndKeyHelp() {
  ClearDisplay(&ViewportRect);
  PauseSound(false);
}

void ShowKeyHelp() {
  BeginKeyHelp();
  while (KeyHelpPoll()) {
  }
  EndKeyHelp();
}
