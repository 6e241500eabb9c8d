#pragma once
// The web backend of the platform layer: the game in a browser tab, whose
// page owns the loop and calls in once per frame (page_api.h).
//
// Display and sound device: the software devices (platform/software). The
// clock is virtual, as the headless backend's is: it starts at 0 and moves
// only when the display waits, every flip and every wait for the vertical
// blank advancing it to the next refresh of a 60 Hz display, so the tick
// count, the sound schedule and the refresh measurement follow the frames
// the page runs. The sound device's buffers play as the page's player
// consumes samples: the play cursor is the page's player, and what they
// play waits in a queue for the page.
//
// Input: the keyboard, the mouse and the game pad are what the page has
// handed in. A
// key or button that went down since the previous read of its device reads
// as down once, even if it came up again meanwhile.
//
// There are no threads: SystemStartThread fails, and the page runs the
// frame loop itself. SystemPostExitCommand does nothing: the page learns
// of the run's end from the frame that ended it.

#include <cstddef>
#include <cstdint>

namespace web {

// Forgets every object of the layer, the clock, the input and the sound
// waiting for the page.
void Reset();

// --- input (input.cpp) ---------------------------------------------------------
// The row of the key names' table for a KeyboardEvent.code (either
// mapping), -1 for a key the game has no use for; and that name down or up.
int KeyNameIndex(const char* code);
void KeyNameDown(int index);
void KeyNameUp(int index);
void MouseMove(int32_t dx, int32_t dy);
void MouseButton(int button, bool down);
// A cabinet button (page_api.h's numbering) down or up.
void CabinetButton(int button, bool down);
// The page's game pad now (selvarinth_gamepad): the standard gamepad's
// buttons 0..16 as bits, the left and right stick's X and Y and the two
// triggers' pulls, in thousandths.
void GamePad(bool connected, uint32_t buttons, const int32_t axes[4], const int32_t triggers[2]);
void ReleaseAll();
uint32_t KeyboardReads();  // frames so far: every read of the keyboard is one
void ResetInput();

// --- sound for the page (sound_queue.cpp) ---------------------------------------
// The page's player played `count` samples: the device plays as many.
void SoundConsumed(uint32_t count);
// Drops what waits and queues the player's lead of silence.
void SoundRestartQueue();
const int16_t* SoundWaiting();
size_t SoundWaitingCount();
void SoundTaken(size_t count);
void ResetSoundQueue();

// --- the picture (picture.cpp) ------------------------------------------------------
// Brings the RGBA picture up to date with the screen; cheap when nothing changed.
void UpdatePicture();
const uint8_t* Picture();
int PictureWidth();
int PictureHeight();
uint32_t PictureSerial();

}  // namespace web
