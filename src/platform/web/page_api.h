#pragma once
// What the web page calls: the game in a browser tab, one frame per call.
//
// The page owns the loop. It calls selvarinth_start once, then
// selvarinth_frame once per 1/60 s (from requestAnimationFrame, stepping by
// elapsed time on displays faster than 60 Hz), and between frames it hands
// in the player's keys, mouse motion, touch buttons and game pad, takes the
// picture and the sound out, and stores the book-keeping when it changes.
// Nothing here blocks, starts a thread or asks for anything outside the
// page.
//
// Time inside the game is the frame count: every frame moves the game's
// clock by one refresh of a 60 Hz display, exactly as the headless runner's
// virtual display does, so the same inputs at the same frames give the same
// memory and the same pictures as `selvarinth-headless`. Frame n is the
// n-th read of the keyboard (while the key help screen is up, each of its
// polls is a frame of its own).
//
// Memory handed in (image bytes, NVRAM bytes, key names) is the caller's:
// these functions copy what they keep. Pointers handed out point into the
// module's memory; they stay valid until the next call of any function
// here, and a typed array over them must be made again after the memory
// grows (make it again each frame).
//
// Results: 1 for success and 0 for failure, as everywhere in the program.
//
// Loading: scripts/build-web.sh puts selvarinth.js and selvarinth.wasm in
// build/web, beside the demo game image SLVR52_F.EXP and everything of the
// tree's web/ folder. selvarinth.js defines the factory createSelvarinth
// (in a page as a global, under node as the module's export); it returns a
// promise of the module, on which each function below is
// `_selvarinth_...` (module._selvarinth_frame()), the memory is the views
// HEAPU8 and HEAP16, and stringToUTF8, UTF8ToString and lengthBytesUTF8
// pass texts. The module fetches selvarinth.wasm from beside itself.

#include <cstdint>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#define SELVARINTH_PAGE_API extern "C" EMSCRIPTEN_KEEPALIVE
#else
#define SELVARINTH_PAGE_API extern "C"
#endif

// --- memory for what the page hands in -----------------------------------

// `size` bytes of the module's memory for the page to fill (the game image,
// the NVRAM file, a key name); null if there is no room. Free with
// selvarinth_free.
SELVARINTH_PAGE_API uint8_t* selvarinth_alloc(uint32_t size);
SELVARINTH_PAGE_API void selvarinth_free(uint8_t* bytes);

// --- start and frames ---------------------------------------------------

// Operation methods for selvarinth_start.
enum : int32_t {
  SelvarinthKeyboard = 0,  // the keypad (and the second mapping below)
  SelvarinthMouse = 1,     // the strip of ten buttons under the picture, relative motion
  SelvarinthTouch = 2,     // the page's own buttons (selvarinth_button); the game as in keyboard mode
};
// Languages for selvarinth_start.
enum : int32_t {
  SelvarinthEnglish = 0,
  SelvarinthChinese = 1,  // Traditional Chinese
};

// Starts the game: the game image `image` (`imageSize` bytes of a
// SLVR52_F.EXP file), the book-keeping `nvram` (`nvramSize` bytes of a
// SLVR52_F.DAT file as selvarinth_nvram gives it; null or 0 bytes for a
// blank one, as a missing file is), the operation method and the language.
// The frame picture's labels and the boxes' texts follow the language.
// Returns 1 when the game runs; 0 after a failure, whose text (the same the
// native programs show in their box) is in selvarinth_error_text. Called
// again, it ends the run there is (its book-keeping stays what the page
// last stored) and starts afresh.
SELVARINTH_PAGE_API int32_t selvarinth_start(const uint8_t* image, uint32_t imageSize, const uint8_t* nvram,
                                             uint32_t nvramSize, int32_t method, int32_t language);

// Runs one frame: the CPU's cycles of one 60 Hz frame with the sound
// schedule between its slices, then the input step (the keys, buttons and
// motion handed in since the last frame), the NMI and the picture. Returns
// 1 while the game runs, 0 once it has ended (Escape held for four frames;
// the frames after that fade the picture out, 32 of them, before the 0;
// selvarinth_start starts again) or before a start.
SELVARINTH_PAGE_API int32_t selvarinth_frame(void);

// Runs up to `count` frames as selvarinth_frame does, stopping early if the
// game ends; returns the frames run. For benchmarks and tests.
SELVARINTH_PAGE_API uint32_t selvarinth_run_frames(uint32_t count);

// 1 while the game runs (started, and not ended or fading out at its end).
SELVARINTH_PAGE_API int32_t selvarinth_running(void);

// Frames run since the start (the keyboard reads, as above).
SELVARINTH_PAGE_API uint32_t selvarinth_frame_count(void);

// --- the picture ----------------------------------------------------------

// The screen as the display shows it now, through the current palette:
// width x height pixels of 4 bytes R, G, B, A (A always 255), rows top to
// bottom with no gap, ready for an ImageData. 640 x 480 with the frame
// picture, 512 x 384 without (F2 switches), with the fades, the button
// strip and the cursor as composed. Null (and 0 x 0) before a start.
SELVARINTH_PAGE_API const uint8_t* selvarinth_picture(void);
SELVARINTH_PAGE_API int32_t selvarinth_picture_width(void);
SELVARINTH_PAGE_API int32_t selvarinth_picture_height(void);
// Changes whenever the picture or its size changes: the page puts the
// picture into the canvas only when this moved.
SELVARINTH_PAGE_API uint32_t selvarinth_picture_serial(void);

// --- keys, mouse and buttons ----------------------------------------------
//
// Keys are named as KeyboardEvent.code names them. A key that goes down
// counts at the next frame's input step even when it comes up again before
// that frame: presses are latched until a frame has read them.
//
//   Numpad4 / Numpad5 / Numpad6   STOP A / BIG, STOP B / DOUBLE UP, STOP C / SMALL
//   Numpad1 / Numpad2 / Numpad3   STOP A, STOP B, STOP C (latched by the game)
//   NumpadDecimal                 ALL STOP
//   Numpad0                       TAKE SCORE
//   NumpadEnter                   START
//   NumpadAdd                     BET
//   NumpadSubtract, Numpad7..9    as on the keypad of the native program
//   F8 held, then F9 / F12        Key In / Key Out
//   F1 held                       key help (keyboard method)
//   F2                            frame picture on or off
//   Escape held                   ends the game
//
// The second mapping, for keyboards without a keypad (both work at once):
//
//   Digit0..Digit9                Numpad0..Numpad9
//   Period                        NumpadDecimal
//   Equal                         NumpadAdd
//   Minus                         NumpadSubtract
//   Enter                         NumpadEnter
//   KeyH                          F1      KeyV   F2
//   KeyO                          F8      KeyI   F9      KeyP   F12

// Returns 1 when `code` (a NUL-terminated KeyboardEvent.code) is one of the
// game's keys (the page then keeps the browser from acting on it), else 0.
SELVARINTH_PAGE_API int32_t selvarinth_key_down(const char* code);
SELVARINTH_PAGE_API int32_t selvarinth_key_up(const char* code);
// Every key, mouse button and page button up, at once (the page lost the
// focus, or the tab was hidden). Presses not yet read still count once.
SELVARINTH_PAGE_API void selvarinth_release_all(void);

// Mouse motion since the last call, in screen pixels (movementX and
// movementY while the pointer is locked); it adds up until the next
// frame's input step reads it. The game moves its own cursor by it, in the
// mouse method only.
SELVARINTH_PAGE_API void selvarinth_mouse_move(int32_t dx, int32_t dy);
// Mouse button 0 (left), 1 (right), 2 (middle) down (1) or up (0).
SELVARINTH_PAGE_API void selvarinth_mouse_button(int32_t button, int32_t down);

// The cabinet's buttons, for the page's touch buttons. They press the same
// keys as the keyboard does, through the same input step. Key In and Key
// Out hold the operator key for the four frames the game asks before it
// takes them, so a short tap gives one credit step; every button, however
// short the tap, is held for at least SelvarinthButtonFrames frames.
enum : int32_t {
  SelvarinthStopA = 0,      // STOP A / BIG
  SelvarinthStopB = 1,      // STOP B / DOUBLE UP
  SelvarinthStopC = 2,      // STOP C / SMALL
  SelvarinthAllStop = 3,    // ALL STOP
  SelvarinthTakeScore = 4,  // TAKE SCORE
  SelvarinthStart = 5,      // START
  SelvarinthBet = 6,        // BET
  SelvarinthKeyIn = 7,      // Key In (credits)
  SelvarinthKeyOut = 8,     // Key Out (pay out)
  SelvarinthButtons = 9,
};
inline constexpr uint32_t SelvarinthButtonFrames = 3;
// `button` down (1) or up (0); an unknown button does nothing.
SELVARINTH_PAGE_API void selvarinth_button(int32_t button, int32_t down);

// --- the game pad ------------------------------------------------------------
//
// The page's game pad, handed in once per animation frame before the frames
// run: the first connected pad of navigator.getGamepads() in the standard
// mapping, as it is, or `connected` 0 when there is none (a pad unplugged
// is let go at once). `buttons` has bit n set while the standard layout's
// button n (0..16) is pressed; the sticks' axes (axes 0..3: left X, Y,
// right X, Y; right and down positive) and the triggers' pulls (the values
// of buttons 6 and 7) are in thousandths, -1000..1000 and 0..1000. The
// game reads it as the native programs read a pad, through the same
// controls and the same pad layout; a button that went down and up
// between two frames still counts at the next one.
SELVARINTH_PAGE_API void selvarinth_gamepad(int32_t connected, uint32_t buttons, int32_t leftX, int32_t leftY,
                                            int32_t rightX, int32_t rightY, int32_t leftTrigger,
                                            int32_t rightTrigger);

// --- sound --------------------------------------------------------------------
//
// 16-bit mono samples at 44100 Hz: the game's sound stream and the operator
// key's sound, mixed. The page's player (an AudioWorklet) plays what the
// page takes out and tells the page how many of those samples it has
// played; selvarinth_sound_consumed passes that on, and the sound device
// plays exactly as many new samples from the game's ring: its play cursor
// is the page's player. After a start and after a drop the page is first
// given SelvarinthSoundLead samples of silence, the player's cushion, so the
// sound reaches the speaker about 85 ms after the game made it (the lead and
// the game's own 40 to 50 ms ahead of its play cursor).

inline constexpr uint32_t SelvarinthSoundRate = 44100;
inline constexpr uint32_t SelvarinthSoundLead = 1536;  // samples, about 35 ms
// Samples waiting for the page, and where they are (contiguous, oldest
// first).
SELVARINTH_PAGE_API uint32_t selvarinth_sound_available(void);
SELVARINTH_PAGE_API const int16_t* selvarinth_sound_samples(void);
// The page has copied the first `count` waiting samples out: they go.
SELVARINTH_PAGE_API void selvarinth_sound_taken(uint32_t count);
// The page's player has played `count` more of the samples it was given
// (underrun silence not counted).
SELVARINTH_PAGE_API void selvarinth_sound_consumed(uint32_t count);
// Forgets every sample not yet played, here and (the page's part) in the
// player, and starts the game's sound stream again just ahead of its play
// cursor, as the native program does after its key help screen. The page
// calls it when its player starts (the first gesture) and when the tab
// comes back into view: a backlog is never replayed.
SELVARINTH_PAGE_API void selvarinth_sound_drop_backlog(void);

// --- the book-keeping -------------------------------------------------------

// Counts the changes of the battery-backed RAM, looked at after every
// frame: when it moved, the page stores selvarinth_nvram's bytes.
SELVARINTH_PAGE_API uint32_t selvarinth_nvram_changes(void);
// The 2048 bytes of the battery-backed RAM as the file SLVR52_F.DAT holds
// them (what selvarinth_start takes back). Null before a start.
SELVARINTH_PAGE_API const uint8_t* selvarinth_nvram(void);
SELVARINTH_PAGE_API uint32_t selvarinth_nvram_size(void);

// --- another game image -------------------------------------------------------

// Loads another game image (`size` bytes of a SLVR52_F.EXP file) into the
// running game and starts the board afresh on it, with the book-keeping it
// has. A bad image is refused with the native programs' message, in
// selvarinth_error_text, and the game that ran runs on untouched. 1 or 0.
SELVARINTH_PAGE_API int32_t selvarinth_load_image(const uint8_t* image, uint32_t size);

// The messages of the last selvarinth_start or selvarinth_load_image that
// failed, one a line, in the program's code page for the language (Big5
// for Chinese texts); empty when it succeeded.
SELVARINTH_PAGE_API const char* selvarinth_error_text(void);

// Where the module keeps the game image it loads, as the messages above
// name it (plain ASCII): a page puts the name of the player's own file in
// its place.
SELVARINTH_PAGE_API const char* selvarinth_image_path(void);

// Reports the game made while it ran (an undecoded port or memory access),
// which the native program shows in a box: how many so far, and the latest.
SELVARINTH_PAGE_API uint32_t selvarinth_warning_count(void);
SELVARINTH_PAGE_API const char* selvarinth_latest_warning(void);

// --- for tests ------------------------------------------------------------------

// The board's 64 KB address space, as selvarinth-headless --dump-memory writes it.
SELVARINTH_PAGE_API const uint8_t* selvarinth_memory(void);
