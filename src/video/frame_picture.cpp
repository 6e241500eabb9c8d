// STAND-IN frame picture: the stand-in pixels of video/images.h copied into
// a surface of its own. The assets work replaces this with the stored,
// packed picture, its labels and its colour remapping.
#include "video/frame_picture.h"

#include <cstring>

#include "platform/warning.h"
#include "video/images.h"

int BuildFramePicture(DisplayObject* display, Surface** frame) {
  if (!SurfaceCreateOffscreen(display, FramePictureWidth, FramePictureHeight, true, frame)) {
    *frame = nullptr;
    ShowWarning("%s", "Can Not Create lpFrame Surface");
    return 0;
  }
  uint8_t* pixels = nullptr;
  int pitch = 0;
  if (SurfaceLock(*frame, &pixels, &pitch)) {
    for (int y = 0; y < FramePictureHeight; ++y)
      std::memcpy(pixels + y * pitch, FramePicturePixels + y * FramePictureWidth, FramePictureWidth);
    SurfaceUnlock(*frame);
  }
  return 1;
}

void ReleaseFramePicture() {
  if (!lpFrame) return;
  SurfaceRelease(lpFrame);
  lpFrame = nullptr;
}
