// Plays a short scripted session of the demo game on the board core and
// writes a picture of each stage into the given folder.

#include <algorithm>
#include <cstdio>
#include <string>

#include "rom_machine.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: rom_preview DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  RomMachine m;
  if (!m.Loaded()) {
    std::fprintf(stderr, "rom_preview: the game's ROM parts were not found\n");
    return 1;
  }
  m.PowerOn();
  // Average share of the frame the program works, over `frames` frames.
  auto busy = [&](const char* stage, int frames, uint16_t held = 0) {
    long work = 0;
    int worst = 0;
    for (int i = 0; i < frames; ++i) {
      m.Frame(held);
      const int w = m.LastFrameCycles() - m.LastIdleCycles();
      work += w;
      worst = std::max(worst, w);
    }
    std::printf("%-10s busy %5.1f%% of %d cycles a frame, worst frame %d\n", stage,
                100.0 * static_cast<double>(work) / frames / RomMachine::FrameCycles, RomMachine::FrameCycles, worst);
  };
  auto shot = [&](const char* name) {
    const std::string path = dir + "/" + name + ".png";
    if (!m.WritePng(path)) std::fprintf(stderr, "rom_preview: cannot write %s\n", path.c_str());
  };
  m.Frames(60);
  busy("attract", 60);
  shot("attract");
  m.Press(KeyIn);
  m.Frames(60);
  busy("idle", 60);
  shot("game");
  m.Press(Bet);
  m.Press(Start);
  busy("spin", 20);
  shot("spin");
  m.Frames(300);
  shot("stopped");
  m.Frames(2, Take);  // the book-keeping: BET while TAKE SCORE is held
  m.Press(Take | Bet, 3);
  m.Frames(60);
  shot("books");
  return 0;
}
