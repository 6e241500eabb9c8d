#include "video/notice.h"

#include <cstdio>

#include "platform/display.h"
#include "video/display.h"
#include "video/frame_picture.h"
#include "video/images.h"
#include "video/text.h"

namespace {

// The address field of the frame picture, left of its drop-down arrow.
constexpr Rect NoticeField = {116, 63, 470, 81};
constexpr uint8_t FieldWhite = 252;
constexpr uint8_t TextBlack = 249;

}  // namespace

void ShowNotice(const char* text) {
  std::snprintf(NoticeText, sizeof NoticeText, "%s", text);
  NoticeFramesLeft = NoticeFrames;
}

void DrawNotice() {
  if (NoticeFramesLeft <= 0) return;
  if (--NoticeFramesLeft == 0) {
    // The frame picture's own field again, on all three buffers.
    if (FrameRedrawCount < 3) FrameRedrawCount = 3;
    return;
  }
  if (!FrameShown || !lpFrame || !lpDDSPrimary || CurrentMode.Width < FramePictureWidth ||
      CurrentMode.Height < FramePictureHeight)
    return;
  // The visible buffer; the rotation of the chain brings each of the three
  // under it in turn.
  SurfaceFill(lpDDSPrimary, &NoticeField, FieldWhite);
  uint8_t* pixels = nullptr;
  int pitch = 0;
  if (!SurfaceLock(lpDDSPrimary, &pixels, &pitch)) return;
  const PixelTarget field{pixels + NoticeField.Top * pitch + NoticeField.Left, NoticeField.Right - NoticeField.Left,
                          NoticeField.Bottom - NoticeField.Top, pitch};
  DrawText(field, 2, (field.Height - FontHeight) / 2, NoticeText, TextBlack, -1);
  SurfaceUnlock(lpDDSPrimary);
}
