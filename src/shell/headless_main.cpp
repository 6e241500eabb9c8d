// selvarinth-headless: runs the game board without a screen, through the
// headless backend of the platform layer, as fast as the host allows, and
// writes out its pictures, its sound and its memory.
//
// Start-up, in this order (a short stand-in for the shell's StartUp):
// HeadlessReset; ExeDir (or --dir); the NVRAM file's lock; CreateInput;
// CreateSound; LoadGameImage; SetUpDisplay; MachineReset; RunFlag = 1; the
// emulation thread. The run ends as every run of the program does: the
// thread fades out, clears the display and posts the exit; then the
// shutdown here releases display, sound and input and saves the NVRAM if
// it was loaded. A failing start-up step has already shown its message;
// the same shutdown follows and the exit status is 1. SIGINT, SIGTERM and
// SIGHUP end the run the same way, as a close request ends the program's.

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "board/memory.h"
#include "data/data_file.h"
#include "data/game_image.h"
#include "data/nvram.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/instance.h"
#include "platform/system.h"
#include "runtime/emulation.h"
#include "runtime/input.h"
#include "runtime/sound_output.h"
#include "runtime/volume.h"
#include "shell/input_script.h"
#include "shell/shell_state.h"
#include "video/display.h"

namespace {

constexpr char Program[] = "selvarinth-headless";

// Exit statuses.
constexpr int ExitNormal = 0;
constexpr int ExitFailure = 1;  // start-up failed, or an output could not be written
constexpr int ExitUsage = 2;    // the command line or the input script is wrong
// A run ended by a signal: 128 + the signal's number, as a shell reports it.
constexpr int ExitSignalBase = 128;

// The sound recorded besides the frames of --frames: the refresh
// measurement's flips before frame 1 and the fade-out after the last one,
// with room to spare (frames of 1/HZ s each).
constexpr uint32_t WavFramesBesideTheRun = 128 + 64;

// The most --frames for which the WAV file of the run fits its format.
uint32_t MostFramesForWav(double refreshHz) {
  const double samplesPerFrame = 44100.0 / refreshHz;
  const double frames = static_cast<double>(WavMostSamples) / samplesPerFrame - WavFramesBesideTheRun;
  return frames < 1.0 ? 0 : static_cast<uint32_t>(frames);
}

constexpr char HelpText[] = R"(Usage: selvarinth-headless [OPTION]...
Runs the SELVARINTH game board without a screen, at full speed on a virtual
display, and writes out what it showed and played.

Options:
  --dir DIR            folder of the game image SLVR52_F.EXP and the NVRAM
                       file SLVR52_F.DAT (default: the executable's folder;
                       for an installed runner the image where the
                       install put it and the NVRAM in the user's data
                       folder)
  --mode keyboard|mouse
                       how the player operates the game (default keyboard)
  --frames N           end the run after frame N (1 to 4294967295), as a
                       lost activation does: the picture fades out, the
                       display is cleared and the NVRAM is saved. Without
                       it the run ends when Escape is held for four frames
                       or on SIGINT, SIGTERM or SIGHUP. With --wav, N is at
                       most what a WAV file (4 GB) holds: 2921554 frames at
                       60 Hz, about 13.5 hours.
  --input FILE         the input script (below)
  --png FRAME:FILE     write the visible screen after frame FRAME's picture
                       as an 8-bit indexed PNG with the current palette;
                       repeatable
  --wav FILE           write all sound the device played (16-bit mono,
                       44100 Hz) as a WAV file, written while it plays and
                       taking its name at the end; a run that fills the
                       format's 4 GB stops there
  --dump-memory FILE   write the 64 KB address space (Memory) at the end
  --lang ID            system language identifier: 1028 (Chinese, Taiwan),
                       2052 (Chinese, PRC) or any other (default 1033)
  --refresh HZ         refresh rate of the virtual display (default 60)
  --volume 0..100      play (and record) at this volume, as the program's
                       --volume does (default: the board's output as it is)
  --help               show this text and exit

An option's value may also follow it after '=' (--frames=300).

Frames: frame n is the n-th read of the keyboard, that is the n-th frame's
input step (the polls of the key help screen count too). Its picture is the
first flip after that read. Virtual time moves one refresh per flip.

Input script: a regular file of at most 16 MB, one event per line of at
most 4096 bytes; blank lines and text after '#' are ignored. Each event
takes effect at the input step of its frame and stays in force (a key
stays down until its "up"):
  FRAME down KEY        key KEY goes down
  FRAME up KEY          key KEY comes up
  FRAME move DX DY      the mouse moves by DX, DY (read at that frame's
                        mouse read, in mouse mode)
  FRAME button down [B] mouse button B (0..3, default 0) goes down
  FRAME button up [B]   and up
  FRAME stick X Y       the game pad's left stick goes to X, Y (-1000..1000)
Keys: ESCAPE F1 F2 F8 F9 F12 NUMPAD0 .. NUMPAD9 SUBTRACT ADD DECIMAL
NUMPADENTER, A .. Z, DIK_0 .. DIK_9, RETURN, SPACE, ... (DirectInput's key
names; any case, "DIK_" in front allowed), or a key code such as 0x4F; the
game pad's buttons as PAD_A PAD_B PAD_X PAD_Y PAD_BACK PAD_START
PAD_LEFTSHOULDER PAD_RIGHTSHOULDER PAD_DPUP PAD_DPDOWN PAD_DPLEFT PAD_DPRIGHT
PAD_LEFTTRIGGER PAD_RIGHTTRIGGER ...
Example:
  120 down NUMPAD1
  125 up NUMPAD1
  200 move 10 -5
  210 button down
  214 button up

Every output is checked before the run: its name must be free or a regular
file (not a folder, FIFO, device or link), in a folder where files can be
made. An output replaces its file whole, through a temporary file beside it
(NAME.new-...); one that cannot be written during the run is reported at
once and stops the run. Temporary files that a killed run left beside an
output or the NVRAM file are removed at the next start.

The NVRAM file is written by one copy at a time: a runner on a data folder
that another copy (a runner or the game) uses, its SLVR52_F.DAT.lock being
held, says so and ends with 1.

Reports go to standard error as they happen (the run ends with their
count). SIGINT, SIGTERM and SIGHUP end the run as a normal end does, the
outputs written up to that point and the NVRAM saved. Exit status: 0 after
a normal end, 1 when start-up failed (with the failure's text), the data
folder is in use or an output could not be written, 2 for a wrong command
line or input script, 128 + the signal's number after a signal.
)";

struct Options {
  std::string Dir;
  int Mode = 0;
  uint32_t Frames = 0;  // 0: no limit
  std::string InputScript;
  std::multimap<uint32_t, std::string> Pngs;
  std::string Wav;
  std::string MemoryDump;
  uint32_t Language = 1033;
  double RefreshHz = 60.0;
  int Volume = 100;
};

// Returns ExitNormal to go on, or the status to exit with.
int ParseOptions(int argc, char** argv, Options& options, bool& help) {
  help = false;
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    std::optional<std::string> value;
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.erase(eq);
    }
    if (name == "--help" || name == "-h") {
      help = true;
      return ExitNormal;
    }
    auto usage = [&](const std::string& why) {
      std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", Program, why.c_str(), Program);
      return ExitUsage;
    };
    static const char* const WithValue[] = {"--dir",  "--mode", "--frames",      "--input", "--png",
                                            "--wav",  "--lang", "--dump-memory", "--refresh", "--volume"};
    bool known = false;
    for (const char* option : WithValue) known = known || name == option;
    if (!known) return usage("unknown option " + name);
    if (!value) {
      if (i + 1 >= argc) return usage(name + " needs a value");
      value = argv[++i];
    }
    long long number = 0;
    if (name == "--dir") {
      options.Dir = *value;
    } else if (name == "--mode") {
      if (*value == "keyboard")
        options.Mode = 0;
      else if (*value == "mouse")
        options.Mode = 1;
      else
        return usage("--mode is keyboard or mouse, not " + *value);
    } else if (name == "--frames") {
      if (!ParseInteger(*value, 1, 0xFFFFFFFFll, number))
        return usage("--frames wants a number of frames from 1 to 4294967295, not " + *value);
      options.Frames = static_cast<uint32_t>(number);
    } else if (name == "--input") {
      options.InputScript = *value;
    } else if (name == "--png") {
      const auto colon = value->find(':');
      if (colon == std::string::npos || colon + 1 >= value->size() ||
          !ParseInteger(value->substr(0, colon), 1, 0xFFFFFFFFll, number))
        return usage("--png wants FRAME:FILE with a frame from 1 to 4294967295, not " + *value);
      options.Pngs.emplace(static_cast<uint32_t>(number), value->substr(colon + 1));
    } else if (name == "--wav") {
      options.Wav = *value;
    } else if (name == "--dump-memory") {
      options.MemoryDump = *value;
    } else if (name == "--lang") {
      if (!ParseInteger(*value, 0, 0xFFFF, number)) return usage("--lang wants a language identifier 0..65535");
      options.Language = static_cast<uint32_t>(number);
    } else if (name == "--volume") {
      if (!ParseInteger(*value, 0, 100, number)) return usage("--volume wants a whole number 0..100");
      options.Volume = static_cast<int>(number);
    } else if (name == "--refresh") {
      char* end = nullptr;
      const double hz = std::strtod(value->c_str(), &end);
      if (value->empty() || *end != '\0' || !(hz >= 1.0 && hz <= 1000.0))
        return usage("--refresh wants a rate in Hz between 1 and 1000");
      options.RefreshHz = hz;
    }
  }
  if (const uint32_t most = MostFramesForWav(options.RefreshHz); !options.Wav.empty() && options.Frames > most) {
    char why[200];
    std::snprintf(why, sizeof why,
                  "--frames %u with --wav: the sound of so many frames does not fit a WAV file (4 GB); at %g Hz "
                  "at most %u frames",
                  options.Frames, options.RefreshHz, most);
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", Program, why, Program);
    return ExitUsage;
  }
  return ExitNormal;
}

// What the frame hook needs; it runs on the emulation thread, the rest of
// the program waits meanwhile.
Options Run;
uint32_t LastFrame = 0;
int PngFailures = 0;
// Set by the output failure hook, from the writer or the emulation thread.
std::atomic<bool> OutputFailed{false};
// The signal that ended the run, 0 if none.
volatile std::sig_atomic_t StopSignal = 0;
// Host time at the pictures of frame 1 and of the last frame: the run's
// speed without the start-up and the stop.
std::chrono::steady_clock::time_point FirstFrameAt, LastFrameAt;

void OnFrame(uint32_t frame) {
  LastFrame = frame;
  LastFrameAt = std::chrono::steady_clock::now();
  if (frame == 1) FirstFrameAt = LastFrameAt;
  const auto [first, last] = Run.Pngs.equal_range(frame);
  // Encoded now, written behind the run (reported once it has ended).
  for (auto it = first; it != last; ++it) {
    std::string error;
    if (!HeadlessQueuePng(it->second, frame, &error)) {
      std::fprintf(stderr, "%s: frame %u: %s\n", Program, frame, error.c_str());
      ++PngFailures;
    }
  }
  // At or after: the frame the run was to end on may be one whose hook
  // came late (see HeadlessSetFrameHook), and nothing may keep it going.
  if (Run.Frames != 0 && frame >= Run.Frames) RunFlag.store(0);
}

// An output failed during the run: said at once, and the run stops as a
// lost activation stops it (the NVRAM is saved, the other outputs written).
void OnOutputFailure(const std::string& error) {
  std::fprintf(stderr, "%s: %s; the run stops\n", Program, error.c_str());
  OutputFailed = true;
  RunFlag.store(0);
}

// A signal to end: the run ends at the end of its frame, as at a close
// request; a second one of the same kind ends the process at once.
extern "C" void OnStopSignal(int signal) {
  StopSignal = signal;
  RunFlag.store(0);
  std::signal(signal, SIG_DFL);
}

void CatchStopSignals() {
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
#ifdef SIGHUP
  std::signal(SIGHUP, OnStopSignal);
#endif
}

// The NVRAM file is written by one copy at a time: this runner holds its
// lock file from here to its end, or ends. None where the NVRAM has no
// folder (and so is not saved).
bool ClaimTheNvram() {
  char lock[DataPathSize];
  if (NvramLockPath(lock, sizeof lock) == 0) return true;
  char holder[256];
  std::string why;
  switch (DataLockClaim(lock, Program, holder, sizeof holder, why)) {
    case InstanceFound::Alone:
      return true;
    case InstanceFound::OtherRunning:
      std::fprintf(stderr, "%s: the data folder is in use: another copy (%s) runs on its book-keeping (%s is held)\n",
                   Program, holder[0] ? holder : "unnamed", lock);
      return false;
    case InstanceFound::CannotTell:
      break;
  }
  std::fprintf(stderr, "%s: cannot tell whether another copy uses the book-keeping: %s\n", Program, why.c_str());
  return false;
}

bool SetDataFolder(const std::string& dir) {
  FindExeDir();  // also clears NvramLoaded
  if (dir.empty()) return true;
  std::string folder = dir;
  if (folder.back() != PathSeparator) folder += PathSeparator;
  if (folder.size() + 1 > DataPathSize) {
    std::fprintf(stderr, "%s: the folder name is too long: %s\n", Program, dir.c_str());
    return false;
  }
  std::memcpy(ExeDir, folder.c_str(), folder.size() + 1);
  NvramDir[0] = '\0';  // both files in the folder given, also for an installed runner
  return true;
}

bool WriteMemory(const std::string& path) {
  std::string error;
  if (!HeadlessWriteFile(path, Memory, sizeof Memory, &error)) {
    std::fprintf(stderr, "%s: %s\n", Program, error.c_str());
    return false;
  }
  std::fprintf(stderr, "%s: wrote %s\n", Program, path.c_str());
  return true;
}

// Every output can be written: checked before the run, so that a wrong
// path is found at once and not after all its frames.
bool OutputsCanBeWritten(const Options& options) {
  std::vector<std::string> outputs;
  for (const auto& [frame, file] : options.Pngs) outputs.push_back(file);
  if (!options.Wav.empty()) outputs.push_back(options.Wav);
  if (!options.MemoryDump.empty()) outputs.push_back(options.MemoryDump);
  bool ok = true;
  for (const std::string& path : outputs) {
    FileRemoveLeftTemporaries(path.c_str());
    FileStatus status;
    if (!FileCanReplace(path.c_str(), &status)) {
      std::fprintf(stderr, "%s: %s cannot be written: %s\n", Program, path.c_str(), FileErrorText(status.Error));
      ok = false;
    }
  }
  return ok;
}

// Releases whatever exists, as the window procedure's shutdown does, and
// saves the NVRAM if it was loaded. False if the save failed.
bool ShutDown() {
  ShutDownDisplay();
  ReleaseSound();
  ReleaseInput();
  if (NvramLoaded) return SaveNvram() == 1;
  return true;
}

int StartUpFailed(const char* step) {
  const std::string warning = HeadlessLatestWarning();
  std::fprintf(stderr, "%s: start-up failed at %s%s%s\n", Program, step, warning.empty() ? "" : ": ",
               warning.c_str());
  ShutDown();
  HeadlessAbandonWav();
  return ExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  bool help = false;
  if (const int status = ParseOptions(argc, argv, Run, help); status != ExitNormal) return status;
  if (help) {
    std::fputs(HelpText, stdout);
    return ExitNormal;
  }
  if (!OutputsCanBeWritten(Run)) return ExitFailure;
  std::vector<HeadlessInputEvent> script;
  if (InputScriptError error; !Run.InputScript.empty() && !LoadInputScript(Run.InputScript, script, error)) {
    std::fprintf(stderr, "%s: %s\n", Program, error.Message.c_str());
    return ExitUsage;
  }

  HeadlessConfig config;
  config.RefreshHz = Run.RefreshHz;
  config.RecordSound = false;  // the WAV file is written as the sound plays
  HeadlessReset(config);
  if (std::string error; !Run.Wav.empty() && !HeadlessStartWav(Run.Wav, &error)) {
    std::fprintf(stderr, "%s: %s\n", Program, error.c_str());
    return ExitFailure;
  }
  HeadlessSetInputScript(std::move(script));
  HeadlessSetFrameHook(OnFrame);
  HeadlessSetOutputFailureHook(OnOutputFailure);
  CatchStopSignals();
  SetLanguage(Run.Language);
  ControlMode = Run.Mode;
  Volume = Run.Volume;

  if (!SetDataFolder(Run.Dir)) return StartUpFailed("the data folder");
  if (!ClaimTheNvram()) {
    HeadlessAbandonWav();
    return ExitFailure;
  }
  std::fprintf(stderr, "%s: data folder %s, %s mode, language %u, %g Hz\n", Program,
               ExeDir[0] ? ExeDir : "(current folder)", ControlMode ? "mouse" : "keyboard", Run.Language,
               Run.RefreshHz);
  if (!CreateInput()) return StartUpFailed("CreateInput");
  if (!CreateSound()) return StartUpFailed("CreateSound");
  if (!LoadGameImage()) return StartUpFailed("LoadGameImage");
  if (!SetUpDisplay()) return StartUpFailed("SetUpDisplay");
  std::fprintf(stderr, "%s: display %dx%d, frame period %.6f ms\n", Program, HeadlessScreenWidth(),
               HeadlessScreenHeight(), FramePeriodMs);
  MachineReset();
  RunFlag.store(1);
  if (StopSignal || OutputFailed) RunFlag.store(0);  // they came during the start-up
  if (!SystemStartThread(EmulationThread)) return StartUpFailed("the emulation thread's start");

  // The main thread only waits for the exit post, the thread's last act.
  HeadlessJoinThreads();
  // A picture that failed was reported when it did.
  for (const HeadlessPngResult& png : HeadlessFinishPngs()) {
    if (png.Error.empty())
      std::fprintf(stderr, "%s: frame %u: wrote %s\n", Program, png.Tag, png.Path.c_str());
    else
      ++PngFailures;
  }
  int status = ExitNormal;
  if (!HeadlessExitPosted()) {
    std::fprintf(stderr, "%s: the emulation thread ended without posting the exit\n", Program);
    status = ExitFailure;
  }
  std::fprintf(stderr, "%s: ran %u frames, %.3f ms of virtual time\n", Program, LastFrame,
               static_cast<double>(HeadlessNowMicroseconds()) / 1000.0);
  if (LastFrame > 1) {
    const double hostMs = std::chrono::duration<double, std::milli>(LastFrameAt - FirstFrameAt).count();
    const double playedMs = (LastFrame - 1) * FramePeriodMs;
    std::fprintf(stderr, "%s: frames 1 to %u took %.1f ms of host time, %.0f times real time\n", Program,
                 LastFrame, hostMs, hostMs > 0 ? playedMs / hostMs : 0.0);
  }
  if (const uint64_t reports = HeadlessWarningCount(); reports > 0)
    std::fprintf(stderr, "%s: %llu reports in all\n", Program, static_cast<unsigned long long>(reports));
  if (!ShutDown()) status = ExitFailure;

  for (const auto& [frame, file] : Run.Pngs) {
    if (frame > LastFrame) {
      std::fprintf(stderr, "%s: frame %u was never shown: %s not written\n", Program, frame, file.c_str());
      status = ExitFailure;
    }
  }
  if (PngFailures) status = ExitFailure;
  if (!Run.Wav.empty()) {
    std::string error;
    uint64_t samples = 0;
    if (HeadlessFinishWav(&error, &samples)) {
      std::fprintf(stderr, "%s: wrote %s (%llu samples)\n", Program, Run.Wav.c_str(),
                   static_cast<unsigned long long>(samples));
    } else {
      std::fprintf(stderr, "%s: %s\n", Program, error.c_str());
      status = ExitFailure;
    }
  }
  if (!Run.MemoryDump.empty() && !WriteMemory(Run.MemoryDump)) status = ExitFailure;
  if (OutputFailed) status = ExitFailure;
  if (StopSignal) {
    std::fprintf(stderr, "%s: ended by signal %d after frame %u\n", Program, static_cast<int>(StopSignal), LastFrame);
    status = ExitSignalBase + StopSignal;
  }
  return status;
}
