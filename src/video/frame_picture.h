#pragma once
// The 640 x 480 frame picture around the viewport of the framed mode,
// built at every display set-up.

#include "platform/display.h"

inline Surface* lpFrame;

// Creates *frame (index 0 transparent) holding the frame picture. 1, or 0
// after "Can Not Create lpFrame Surface".
int BuildFramePicture(DisplayObject* display, Surface** frame);
// Releases lpFrame and what it holds, if it exists.
void ReleaseFramePicture();
