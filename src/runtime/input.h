#pragma once
// Keyboard and mouse as the board's buttons. Once per frame the input step
// reads both devices and rebuilds the input latches the board's program
// reads, handles the function keys (Escape, F1 help, F2 display toggle,
// F8 operator key with F9 Key In and F12 Key Out) and, in mouse mode, the
// strip of ten on-screen buttons with its double-click toggles.

#include <cstdint>

#include "platform/input.h"

// One game button: its key, and the latch bits it clears while held.
struct KeyRecord {
  uint32_t Key;         // key code
  uint8_t* Latch;       // the latch this input clears bits of; null ends the table
  uint8_t PressMask;    // ANDed into *Latch while held
  uint8_t ToggleState;  // 0: cannot toggle; 0xFF: toggled off; else ANDed into *Latch every frame
  uint8_t ToggleBit;    // XORed into ToggleState by a double click on its strip button
};

// Active low, rebuilt every frame. StopLatch: bit 0 STOP A, 2 STOP B,
// 4 STOP C, 7 ALL STOP. HotkeyLatchA: bit 3 Key In, bit 5 Key Out requests.
// HotkeyLatchB: bit 6 F8 held, bit 7 Escape held.
inline uint8_t StopLatch = 0xFF;
inline uint8_t HotkeyLatchA = 0xFF;
inline uint8_t HotkeyLatchB = 0xFF;

// Ten rows (row number = strip button number) and the terminating row.
// Toggle states live for the whole run; nothing resets them.
inline constexpr int KeyTableRows = 10;
extern KeyRecord KeyTable[KeyTableRows + 1];

// Consecutive frames each key has been down; 0 on a frame it is up.
inline int32_t EscHold;
inline int32_t KeyHold;   // F8
inline int32_t HelpHold;  // F1

// The cursor's hot spot in viewport pixels, kept inside the viewport.
inline int32_t CursorX;
inline int32_t CursorY;
inline uint8_t PrevMouseButton;  // 0 or 0x80
inline int32_t ClickTimer;       // frames since the last first press, stops at 100
inline int32_t ClickCount;       // presses counted towards a double click
inline int32_t LastClickButton = -1;

inline uint8_t KeyState[256];        // a key is down while bit 7 of its byte is set
inline MouseStateRecord MouseState;  // read every frame in mouse mode
inline JoystickStateRecord JoystickState;  // the game pad, read every frame where one is attached
// The keys the step reads: those of the controls (runtime/controls.h) down
// now, under the key codes of the key table and the function keys.
inline uint8_t ControlKeys[256];
inline uint32_t ControlsDown;     // bit n: Control n down this frame
inline uint32_t ControlsPressed;  // bit n: Control n went down this frame

inline InputObject* lpDI;
inline InputDevice* lpDIDKeyboard;
inline InputDevice* lpDIDMouse;
inline InputDevice* lpDIDJoystick;  // none without a game pad

// Start-up, main thread: opens keyboard and mouse. False after a reported failure.
bool CreateInput();
// Shutdown: releases whatever exists, the mouse first.
void ReleaseInput();

// The frame end's input step. `frameCounter` is the frame's number, from 1;
// its lowest bit is the blink phase of a toggled ALL STOP.
void PollInput(int32_t frameCounter);
// The same in two parts, for a frame loop that returns while the key help
// screen is up: the device reads and the buttons, true when the key help
// is due (F1 held four frames, keyboard mode); then the hold counters, the
// operator key and the credit and stop latches.
bool PollInputStart();
void PollInputFinish(int32_t frameCounter);
void HandleFunctionKeys(const uint8_t* keyState);
// Reads the keyboard and the pad and resolves the controls into
// ControlKeys, ControlsDown and ControlsPressed: the key help screen's poll.
void ReadControls();
// Called on each frame's press of the volume, mute and screenshot controls
// (set by the program; nothing by default).
inline void (*OnProgramControl)(uint32_t pressed);

// The strip button under column `px` of the composed picture, -1 for none.
int StripButtonAt(int px);
