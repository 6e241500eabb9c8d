#include "video/frame_picture.h"

#include <cstring>
#include <memory>

#include "data/packed_block.h"
#include "platform/warning.h"
#include "shell/shell_state.h"
#include "video/frame_layout.h"
#include "video/images.h"

int BuildFramePicture(DisplayObject* display, Surface** frame) {
  *frame = nullptr;
  BlockCursor cursor{FramePicture, FramePicture + FramePictureSize};
  std::unique_ptr<uint8_t[]> unpacked;
  if (!UnpackBlockNew(cursor, unpacked, FrameBytes) || cursor.Length != FrameBytes) return 0;
  uint8_t* pixels = unpacked.get() + FrameHeaderBytes;
  FinishFramePicture(pixels, FramePictureWidth, FramePictureHeight, UseChinese);

  // Our display layer keys index 0 only on surfaces of their own memory, so
  // the finished picture is copied into one rather than lent to it.
  if (!SurfaceCreateOffscreen(display, FramePictureWidth, FramePictureHeight, true, frame)) {
    *frame = nullptr;
    ShowWarning("%s", "Can Not Create lpFrame Surface");
    return 0;
  }
  uint8_t* surface = nullptr;
  int pitch = 0;
  if (SurfaceLock(*frame, &surface, &pitch)) {
    for (int y = 0; y < FramePictureHeight; ++y)
      std::memcpy(surface + y * pitch, pixels + y * FramePictureWidth, FramePictureWidth);
    SurfaceUnlock(*frame);
  }
  return 1;
}

void ReleaseFramePicture() {
  if (!lpFrame) return;
  SurfaceRelease(lpFrame);
  lpFrame = nullptr;
}
