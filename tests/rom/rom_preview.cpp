// Plays a short scripted session of the demo game on the board core and
// writes a picture of each stage into the given folder.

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
  auto shot = [&](const char* name) {
    const std::string path = dir + "/" + name + ".png";
    if (!m.WritePng(path)) std::fprintf(stderr, "rom_preview: cannot write %s\n", path.c_str());
  };
  m.Frames(120);
  shot("attract");
  m.Press(KeyIn);
  m.Frames(60);
  shot("game");
  m.Press(Bet);
  m.Press(Start);
  m.Frames(20);
  shot("spin");
  m.Frames(300);
  shot("stopped");
  m.Press(Take, 3);
  m.Press(Bet, 3);
  m.Frames(2);
  m.Frames(60);
  shot("books");
  return 0;
}
