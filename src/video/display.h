#pragma once
// The display: an exclusive full-screen 8-bit mode, a chain of three
// buffers, the palette, the surface over FrameBuffer, the cursor surfaces
// and the frame picture; the viewport geometry; the refresh measurement;
// the F2 toggle between 640 x 480 with the frame picture and 512 x 384.

#include <cstdint>

#include "platform/display.h"

struct DisplayMode {
  int32_t Width;
  int32_t Height;
};

// Tried in order from index 1 (frame shown) or 0 (plain); 0 x 0 ends it.
inline constexpr DisplayMode ModeTable[] = {
    {512, 384},
    {640, 480},
    {800, 600},
    {1024, 768},
    {0, 0},
};

// The mode the last set-up obtained; 0 x 0 while none is set.
inline DisplayMode CurrentMode;

// 0: keyboard, 1: mouse. Chosen at start-up, fixed for the run.
inline int ControlMode;

// 1 while the frame picture is shown; each F2 press inverts it.
inline int FrameShown = 1;

// Where the composed picture goes on the screen, and which part of it.
inline Rect ViewportRect;
inline Rect SourceRect;
inline int32_t ViewportWidth;
inline int32_t ViewportHeight;

// Measured refresh period, milliseconds; never above one 60 Hz frame.
inline constexpr double LongestFramePeriodMs = 16.666666666666668;
inline double FramePeriodMs = LongestFramePeriodMs;

// Input polls still to copy the frame picture onto the visible buffer.
inline int32_t FrameRedrawCount = 6;
inline uint8_t F2WasDown;  // F2 state at the previous poll

inline DisplayObject* lpDD;
inline Surface* lpDDSPrimary;
inline Surface* lpDDSBack;
inline Palette* lpDDPalette;
inline Surface* lpDDSBuffer;
inline Surface* lpDDSCursor0;  // released
inline Surface* lpDDSCursor1;  // pressed

// Start-up, main thread. 1, or 0 after a reported failure.
int SetUpDisplay();
// Mode, surfaces, palette, frame picture, geometry, refresh period. 1 or 0.
int CreateDisplaySurfaces();
void ReleaseDisplaySurfaces();
// Shutdown, main thread, once nothing draws any more.
void ShutDownDisplay();
// Fills `rect` of every buffer of the chain (all of it when null) with index 0.
void ClearDisplay(const Rect* rect);
void MeasureFramePeriod();
// Called by every input poll with 0x80 while F2 is down, else 0.
void OnDisplayToggleKey(uint8_t state);

// The viewport geometry for a frame setting and control mode.
void ComputeViewport(int frameShown, int controlMode);
