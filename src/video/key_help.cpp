// STAND-IN key help screen: a cleared viewport while F1 is held. The
// assets work adds the help texts; the pause, the wait for F1's release
// and the resume are the real behaviour.
#include "video/key_help.h"

#include "platform/display.h"
#include "platform/input.h"
#include "runtime/input.h"
#include "runtime/sound_output.h"
#include "video/display.h"

void ShowKeyHelp() {
  PauseSound(true);
  if (lpDDSBack) SurfaceFill(lpDDSBack, &ViewportRect, 0);
  if (lpDDSPrimary) SurfaceFlip(lpDDSPrimary);
  for (;;) {
    // Results are not examined: an unreadable keyboard keeps the last state.
    InputAcquire(lpDIDKeyboard);
    InputGetDeviceState(lpDIDKeyboard, sizeof KeyState, KeyState);
    if ((KeyState[KeyF1] & 0x80) == 0) break;
    DisplayWaitForVerticalBlank(lpDD);
  }
  ClearDisplay(&ViewportRect);
  PauseSound(false);
}
