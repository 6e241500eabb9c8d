// Game pads on SDL: the game-controller API, with SDL's own mapping
// database, SDL_GAMECONTROLLERCONFIG and SDL_GAMECONTROLLERCONFIG_FILE as
// SDL reads them, and gamecontrollerdb.txt in the program's settings folder.
// Pads come and go while the program runs; the event pump (main thread)
// opens and closes them and keeps their state, and the layer's one
// joystick device reads all open pads together, in the record layout of
// platform/pad.h.

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/files.h"
#include "platform/input.h"
#include "platform/pad.h"
#include "platform/sdl/host.h"
#include "platform/user_data.h"

namespace {

constexpr int AxisCount = 6;  // SDL's axis order: left X, Y, right X, Y, triggers left, right

struct OpenPad {
  SDL_GameController* Controller;
  uint32_t Buttons = 0;  // PadButton bits, as the events left them
  int32_t Axes[AxisCount] = {};
};
std::map<SDL_JoystickID, OpenPad> Pads;  // main thread only

std::atomic<uint32_t> ButtonsDown{0};
std::atomic<uint32_t> ButtonsPressed{0};  // went down since the last read
std::atomic<int32_t> Axes[AxisCount];

int32_t Scaled(Sint16 axis) { return std::max<int32_t>(axis * PadAxisHighest / 32767, PadAxisLowest); }

// SDL's buttons (SDL_GameControllerButton order) are the PadButtons of the
// same names, up to the triggers, which are axes.
constexpr bool Same(SDL_GameControllerButton sdl, PadButton pad) { return static_cast<int>(sdl) == pad; }
static_assert(Same(SDL_CONTROLLER_BUTTON_A, PadA) && Same(SDL_CONTROLLER_BUTTON_BACK, PadBack) &&
              Same(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadLeftShoulder) &&
              Same(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadDpRight) && Same(SDL_CONTROLLER_BUTTON_TOUCHPAD, PadTouchpad));
static_assert(SDL_CONTROLLER_AXIS_TRIGGERRIGHT == AxisCount - 1);

// All open pads together: a button is down while it is on any of them,
// an axis is the one moved furthest.
void Gather() {
  uint32_t down = 0;
  int32_t axes[AxisCount] = {};
  for (const auto& [id, pad] : Pads) {
    down |= pad.Buttons;
    for (int a = 0; a < AxisCount; ++a)
      if (std::abs(pad.Axes[a]) > std::abs(axes[a])) axes[a] = pad.Axes[a];
  }
  if (axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] >= PadTriggerPressed) down |= PadBit(PadLeftTrigger);
  if (axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] >= PadTriggerPressed) down |= PadBit(PadRightTrigger);
  ButtonsPressed |= down & ~ButtonsDown.load();
  ButtonsDown = down;
  for (int a = 0; a < AxisCount; ++a) Axes[a] = axes[a];
}

}  // namespace

namespace sdl {

namespace {

// The test pad (ServiceTestPad).
SDL_Joystick* TestPad = nullptr;
std::string TestPadFile;
size_t TestPadRead = 0;  // bytes of the file already taken

void AttachTestPad() {
  const char* file = std::getenv("SELVARINTH_TEST_PAD");
  if (!file || !*file) return;
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, AxisCount,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0 || !(TestPad = SDL_JoystickOpen(index))) {
    std::fprintf(stderr, "selvarinth: no test pad: %s\n", SDL_GetError());
    return;
  }
  TestPadFile = file;
}

}  // namespace

void ServiceTestPad() {
  if (!TestPad) return;
  // A regular file only (the read refuses anything else without waiting),
  // and only what was added since.
  static char text[65536];
  FileStatus status;
  const size_t n = FileRead(TestPadFile.c_str(), text, sizeof text, &status);
  if (!status.Opened || n <= TestPadRead) return;
  size_t at = TestPadRead;
  for (;;) {
    const char* start = text + at;
    const void* newline = std::memchr(start, '\n', n - at);
    if (!newline) break;
    const std::string line(start, static_cast<const char*>(newline));
    at += line.size() + 1;
    char what[16] = {};
    int number = 0, value = 0;
    if (std::sscanf(line.c_str(), "%15s %d %d", what, &number, &value) != 3) continue;
    if (std::strcmp(what, "button") == 0)
      SDL_JoystickSetVirtualButton(TestPad, number, static_cast<Uint8>(value != 0));
    else if (std::strcmp(what, "axis") == 0)
      SDL_JoystickSetVirtualAxis(TestPad, number, static_cast<Sint16>(std::clamp(value, -32768, 32767)));
  }
  TestPadRead = at;
  SDL_JoystickUpdate();
}

void StartGamePads() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;  // no pads then, and no word
  AttachTestPad();
  const std::string file = UserSettingsFile("gamecontrollerdb.txt", "");
  if (!file.empty() && IsRegularFileAt(file.c_str()))
    SDL_GameControllerAddMappingsFromFile(file.c_str());
  // Pads already there come as added events too.
}

void GamePadEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which)) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (!Pads.emplace(id, OpenPad{controller}).second) SDL_GameControllerClose(controller);  // open already
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (const auto it = Pads.find(e.cdevice.which); it != Pads.end()) {
        SDL_GameControllerClose(it->second.Controller);
        Pads.erase(it);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const auto it = Pads.find(e.cbutton.which); it != Pads.end() && e.cbutton.button < PadLeftTrigger) {
        const uint32_t bit = PadBit(static_cast<PadButton>(e.cbutton.button));
        if (e.type == SDL_CONTROLLERBUTTONDOWN) {
          it->second.Buttons |= bit;
          ButtonsPressed |= bit;
        } else {
          it->second.Buttons &= ~bit;
        }
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (const auto it = Pads.find(e.caxis.which); it != Pads.end() && e.caxis.axis < AxisCount)
        it->second.Axes[e.caxis.axis] = Scaled(e.caxis.value);
      break;
    default:
      return;
  }
  Gather();
}

void ReleaseGamePadInput() {
  for (auto& [id, pad] : Pads) pad = OpenPad{pad.Controller};
  Gather();
  ButtonsPressed = 0;
}

void ReadGamePads(JoystickStateRecord& state) {
  // A press that came and went since the last read still reads as down once.
  state = PadRecord(ButtonsDown | ButtonsPressed.exchange(0), Axes[0], Axes[1], Axes[2], Axes[3], Axes[4], Axes[5]);
}

}  // namespace sdl
