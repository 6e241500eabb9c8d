// The page's entry into the game (page_api.h): the start-up, the frame
// loop one frame a call, and what goes between the page and the backend.
//
// Start-up, in this order (as the native start-up runs it, without the
// window, the dialogs and the thread): the game image and the NVRAM file
// into the module's file system, the language and the operation method,
// CreateInput, CreateSound, LoadGameImage, SetUpDisplay, MachineReset,
// RunFlag = 1, EmulationStart. A page has no shutdown: the page stores the
// book-keeping whenever it changes, so nothing is saved at an end.

#include "platform/web/page_api.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "board/memory.h"
#include "data/data_file.h"
#include "data/game_image.h"
#include "data/nvram.h"
#include "platform/files.h"
#include "platform/language.h"
#include "platform/warning.h"
#include "platform/web/web.h"
#include "platform/web/web_host.h"
#include "runtime/emulation.h"
#include "runtime/input.h"
#include "runtime/sound_output.h"
#include "shell/shell_state.h"
#include "video/display.h"
#include "video/key_help.h"

namespace {

bool Started = false;   // start-up went through
bool Running = false;   // and the run has not ended
bool Stopping = false;  // the run's end is fading the picture out, a step a frame

// The messages of the start or load under way, and of the run.
bool Collecting = false;
std::string ErrorText;
uint32_t WarningCount = 0;
std::string LatestWarning;

// The battery RAM as the last frame left it, and as the file stores it
// (made when the page asks: the game may write there every frame).
uint8_t NvramSeen[NvramSize];
uint8_t NvramFile[NvramSize];
bool NvramFileStale = false;
uint32_t NvramChanges = 0;

// The key table's toggles as the program starts with them: a new start
// is a new run.
KeyRecord InitialKeyTable[KeyTableRows + 1];
bool KeyTableKept = false;

// The image the game runs now, put back in place of one that failed.
std::vector<uint8_t> CurrentImage;

void PageSink(const char* text) {
  ++WarningCount;
  LatestWarning = text;
  if (Collecting) {
    if (!ErrorText.empty()) ErrorText += '\n';
    ErrorText += text;
  }
  std::fprintf(stderr, "WARNING: %s\n", text);
}

std::string DataPath(const char* name) { return std::string(PageDataFolder) + name; }

bool PutFile(const char* name, const uint8_t* bytes, size_t size) {
  FileStatus status;
  const std::string path = DataPath(name);
  if (FileReplace(path.c_str(), size ? bytes : reinterpret_cast<const uint8_t*>(""), size, &status) == size)
    return true;
  ShowWarning("%s: cannot be written: %s", path.c_str(), FileErrorText(status.Error));
  return false;
}

void EncodeNvram() {
  std::memcpy(NvramSeen, &Memory[NvramBase], NvramSize);
  for (size_t i = 0; i < NvramSize; ++i) NvramFile[i] = NvramSaveTable[NvramSeen[i]];
  NvramFileStale = false;
}

// Word by word: the library's memcmp goes a byte at a time here, and this
// runs after every frame.
bool NvramUnchanged() {
  for (size_t i = 0; i < NvramSize; i += 8) {
    uint64_t seen, now;
    std::memcpy(&seen, NvramSeen + i, 8);
    std::memcpy(&now, &Memory[NvramBase + i], 8);
    if (seen != now) return false;
  }
  return true;
}

void LookAtNvram() {
  if (NvramUnchanged()) return;
  std::memcpy(NvramSeen, &Memory[NvramBase], NvramSize);
  NvramFileStale = true;
  ++NvramChanges;
}

const uint8_t* StoredNvram() {
  if (NvramFileStale) {
    for (size_t i = 0; i < NvramSize; ++i) NvramFile[i] = NvramSaveTable[NvramSeen[i]];
    NvramFileStale = false;
  }
  return NvramFile;
}

// Releases what the run made, as the native shutdown does but without
// saving: the page has stored the book-keeping already.
void EndRun() {
  FrameLoop.KeyHelpShown = false;
  ShutDownDisplay();
  ReleaseSound();
  ReleaseInput();
  RunFlag.store(0);
  Started = Running = Stopping = false;
}

const char* ImagePath() {
  static char path[DataPathSize];
  DataFilePath(GameImageName, path, sizeof path);
  return path;
}

void LoadFailed() { ShowWarning("Can Not Load The Game Data From %s", ImagePath()); }

int32_t StartUp(const uint8_t* image, uint32_t imageSize, const uint8_t* nvram, uint32_t nvramSize,
                int32_t method, int32_t language) {
  if (!KeyTableKept) {
    std::memcpy(InitialKeyTable, KeyTable, sizeof KeyTable);
    KeyTableKept = true;
  }
  std::memcpy(KeyTable, InitialKeyTable, sizeof KeyTable);
  web::Reset();
  EscHold = KeyHold = HelpHold = 0;
  FrameShown = 1;
  F2WasDown = 0;
  FrameRedrawCount = 6;

  PageLanguageId = language == SelvarinthChinese ? 1028 : 1033;
  SetLanguage(SystemLanguageId());
  ControlMode = method == SelvarinthMouse ? 1 : 0;
  ControlModeChosen = 1;

  mkdir(PageDataFolder, 0700);
  std::memcpy(ExeDir, PageDataFolder, sizeof PageDataFolder);
  NvramDir[0] = '\0';
  NvramLoaded = 0;
  if (!PutFile(GameImageName, image, imageSize)) return 0;
  if (nvram && nvramSize > 0) {
    if (!PutFile(NvramName, nvram, nvramSize)) return 0;
  } else {
    unlink(DataPath(NvramName).c_str());
  }
  CurrentImage.assign(image, image + imageSize);

  if (!CreateInput() || !CreateSound()) return 0;
  if (!LoadGameImage()) {
    LoadFailed();
    return 0;
  }
  if (!SetUpDisplay() || !MachineReset()) return 0;
  EncodeNvram();
  RunFlag.store(1);
  EmulationStart();
  web::SoundRestartQueue();
  Started = Running = true;
  return 1;
}

}  // namespace

uint8_t* selvarinth_alloc(uint32_t size) { return static_cast<uint8_t*>(std::malloc(size ? size : 1)); }

void selvarinth_free(uint8_t* bytes) { std::free(bytes); }

int32_t selvarinth_start(const uint8_t* image, uint32_t imageSize, const uint8_t* nvram, uint32_t nvramSize,
                         int32_t method, int32_t language) {
  SetWarningSink(PageSink);
  if (Started) EndRun();
  ErrorText.clear();
  Collecting = true;
  int32_t ok = 0;
  if (image || imageSize == 0)
    ok = StartUp(image, imageSize, nvram, nvramSize, method, language);
  else
    ErrorText = "No bytes of the game image were handed in.";
  Collecting = false;
  if (!ok) EndRun();
  return ok;
}

int32_t selvarinth_frame(void) {
  if (!Running) return 0;
  if (Stopping) {
    if (!EmulationStopFrame()) {
      EmulationStopEnd();
      Running = Stopping = false;
    }
    return Running ? 1 : 0;
  }
  if (!EmulationRunFrame()) {
    EmulationStopStart();
    Stopping = true;
  }
  LookAtNvram();
  return 1;
}

uint32_t selvarinth_run_frames(uint32_t count) {
  uint32_t run = 0;
  while (run < count && Running) {
    selvarinth_frame();
    ++run;
  }
  return run;
}

int32_t selvarinth_running(void) { return Running && !Stopping ? 1 : 0; }

uint32_t selvarinth_frame_count(void) { return web::KeyboardReads(); }

// The picture is made when the page asks for it, not every frame: a page
// stepping many frames between two pictures pays for one.
const uint8_t* selvarinth_picture(void) {
  web::UpdatePicture();
  return web::Picture();
}
int32_t selvarinth_picture_width(void) {
  web::UpdatePicture();
  return web::PictureWidth();
}
int32_t selvarinth_picture_height(void) {
  web::UpdatePicture();
  return web::PictureHeight();
}
uint32_t selvarinth_picture_serial(void) { return web::PictureSerial(); }

int32_t selvarinth_key_down(const char* code) {
  const int index = web::KeyNameIndex(code);
  web::KeyNameDown(index);
  return index >= 0 ? 1 : 0;
}

int32_t selvarinth_key_up(const char* code) {
  const int index = web::KeyNameIndex(code);
  web::KeyNameUp(index);
  return index >= 0 ? 1 : 0;
}

void selvarinth_release_all(void) { web::ReleaseAll(); }

void selvarinth_mouse_move(int32_t dx, int32_t dy) { web::MouseMove(dx, dy); }

void selvarinth_mouse_button(int32_t button, int32_t down) { web::MouseButton(button, down != 0); }

void selvarinth_button(int32_t button, int32_t down) { web::CabinetButton(button, down != 0); }

void selvarinth_gamepad(int32_t connected, uint32_t buttons, int32_t leftX, int32_t leftY, int32_t rightX,
                        int32_t rightY, int32_t leftTrigger, int32_t rightTrigger) {
  const int32_t axes[4] = {leftX, leftY, rightX, rightY};
  const int32_t triggers[2] = {leftTrigger, rightTrigger};
  web::GamePad(connected != 0, buttons, axes, triggers);
}

uint32_t selvarinth_sound_available(void) { return static_cast<uint32_t>(web::SoundWaitingCount()); }

const int16_t* selvarinth_sound_samples(void) { return web::SoundWaiting(); }

void selvarinth_sound_taken(uint32_t count) { web::SoundTaken(count); }

void selvarinth_sound_consumed(uint32_t count) {
  if (Started) web::SoundConsumed(count);
}

void selvarinth_sound_drop_backlog(void) {
  if (!Running || Stopping) return;
  // As around the key help screen: the stream starts again with the writer
  // ahead of the play cursor, and the sound schedule from now.
  PauseSound(true);
  PauseSound(false);
  web::SoundRestartQueue();
}

uint32_t selvarinth_nvram_changes(void) { return NvramChanges; }

const uint8_t* selvarinth_nvram(void) { return Started ? StoredNvram() : nullptr; }

uint32_t selvarinth_nvram_size(void) { return NvramSize; }

int32_t selvarinth_load_image(const uint8_t* image, uint32_t size) {
  ErrorText.clear();
  if (!Running || Stopping) {
    ErrorText = "No game runs to load the game image into.";
    return 0;
  }
  if (!image && size > 0) {
    ErrorText = "No bytes of the game image were handed in.";
    return 0;
  }
  // What the load may overwrite before it finds a fault, kept to be put back.
  std::vector<uint8_t> memory(Memory, Memory + sizeof Memory);
  std::vector<uint8_t> reels(ReelGraphics, ReelGraphics + ReelGraphicsSize);
  std::vector<uint8_t> tiles(TileGraphics, TileGraphics + TileGraphicsSize);
  Collecting = true;
  // The new board starts from the book-keeping as it is now.
  LookAtNvram();
  bool ok = PutFile(NvramName, StoredNvram(), NvramSize) && PutFile(GameImageName, image, size);
  if (ok && !LoadGameImage()) {
    LoadFailed();
    ok = false;
  }
  Collecting = false;
  if (!ok) {
    std::memcpy(Memory, memory.data(), memory.size());
    std::memcpy(ReelGraphics, reels.data(), reels.size());
    std::memcpy(TileGraphics, tiles.data(), tiles.size());
    ++GraphicsGeneration;
    NvramLoaded = 1;
    const std::string saved = ErrorText;
    PutFile(GameImageName, CurrentImage.data(), CurrentImage.size());
    ErrorText = saved;
    return 0;
  }
  CurrentImage.assign(image, image + size);
  if (FrameLoop.KeyHelpShown) EndKeyHelp();
  MachineReset();
  EmulationStart();
  web::SoundRestartQueue();
  EncodeNvram();
  return 1;
}

const char* selvarinth_error_text(void) { return ErrorText.c_str(); }

const char* selvarinth_image_path(void) { return ImagePath(); }

uint32_t selvarinth_warning_count(void) { return WarningCount; }

const char* selvarinth_latest_warning(void) { return LatestWarning.c_str(); }

const uint8_t* selvarinth_memory(void) { return Memory; }
